/*
 * Replays frames through a CD3DGLRenderer into a framebuffer object on an offscreen surface that
 * has its own context. The constructor makes the surface and the context once. Each Render makes
 * the context current, keeps the framebuffer while the size stays the same, replays the frame and
 * then releases the context.
 */
#include "platform/d3d8/D3DOffscreen.h"
#include "platform/d3d8/D3DWindow.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

CD3DOffscreenView::CD3DOffscreenView()
{
    const QSurfaceFormat format = CD3DWindow::RequiredFormat();
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(format);
    m_surface->create();
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(format);
    // Every other method checks this flag before touching GL.
    m_bValid = m_surface->isValid() && m_context->create();
}

CD3DOffscreenView::~CD3DOffscreenView()
{
    if (m_bValid && m_context->makeCurrent(m_surface.get()))
    {
        m_renderer.ReleaseGL();
        m_fbo.reset();
        m_context->doneCurrent();
    }
}

void CD3DOffscreenView::ReleaseGL()
{
    if (m_bValid && m_context->makeCurrent(m_surface.get()))
    {
        m_renderer.ReleaseGL();
        m_context->doneCurrent();
    }
}

QImage CD3DOffscreenView::Render(const D3DFrame& frame, int width, int height, bool grab)
{
    if (!m_bValid || !m_context->makeCurrent(m_surface.get())) return {};
    // A size change replaces the framebuffer, and the old one is reset first so its GL objects go
    // before new ones are made.
    if (!m_fbo || m_fbo->width() != width || m_fbo->height() != height)
    {
        m_fbo.reset();
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height,
                                                           QOpenGLFramebufferObject::CombinedDepthStencil);
    }
    m_fbo->bind();
    QImage image;
    if (m_renderer.Render(frame, width, height))
    {
        if (grab)
            image = m_fbo->toImage();
        else
            m_context->functions()->glFinish();
    }
    m_fbo->release();
    m_context->doneCurrent();
    return image;
}
