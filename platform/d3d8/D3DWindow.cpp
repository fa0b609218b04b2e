#include "platform/d3d8/D3DWindow.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

QSurfaceFormat CD3DWindow::RequiredFormat()
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(2, 1);
    f.setProfile(QSurfaceFormat::NoProfile);
    f.setDepthBufferSize(24);
    f.setStencilBufferSize(8);
    return f;
}

CD3DWindow::CD3DWindow(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(RequiredFormat());
    // Every frame repaints the whole view.
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
}

CD3DWindow::~CD3DWindow()
{
    if (m_pDevice) m_pDevice->DetachPresentTarget(this);
    // The base class destroys the context after this object is gone: release first, then stop listening.
    ReleaseGLObjects();
    QObject::disconnect(m_contextGone);
}

void CD3DWindow::ReleaseGLObjects()
{
    if (!context())
    {
        m_renderer.ReleaseGL();
        return;
    }
    makeCurrent();
    m_renderer.ReleaseGL();
    doneCurrent();
}

void CD3DWindow::initializeGL()
{
    // A new context (first show, or the widget moved to another window): the renderer uploads afresh.
    QObject::disconnect(m_contextGone);
    m_contextGone = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGLObjects(); },
        Qt::DirectConnection);
}

void CD3DWindow::paintGL()
{
    if (m_pDevice) m_pFrame = m_pDevice->GetPresentedFrame();
    const qreal dpr = devicePixelRatioF();
    if (!m_pFrame || !m_renderer.Render(*m_pFrame, int(width() * dpr), int(height() * dpr)))
    {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void CD3DWindow::RenderNow()
{
    repaint();
}

void CD3DWindow::OnDeviceAttached(IDirect3DDevice8* pDevice)
{
    m_pDevice = pDevice;
}

void CD3DWindow::OnPresent(IDirect3DDevice8* pDevice)
{
    if (pDevice == m_pDevice) update();
}

void CD3DWindow::OnDeviceReleased(IDirect3DDevice8* pDevice)
{
    if (pDevice != m_pDevice) return;
    m_pDevice = nullptr;
    m_pFrame.reset();
    ReleaseGLObjects();
}

void CD3DWindow::GetClientSize(UINT* pWidth, UINT* pHeight)
{
    const qreal dpr = devicePixelRatioF();
    *pWidth = UINT(std::max(1, int(width() * dpr)));
    *pHeight = UINT(std::max(1, int(height() * dpr)));
}
