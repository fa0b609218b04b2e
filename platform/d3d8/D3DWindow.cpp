#include "platform/d3d8/D3DWindow.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>

#include <algorithm>

namespace
{
// A frame the window was asked to show but never painted (hidden, or covered) stops holding the loop back.
constexpr int kPaintTimeoutMs = 250;
} // namespace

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
    m_paceTimer.setSingleShot(true);
    QObject::connect(&m_paceTimer, &QTimer::timeout, this, [this] { m_bFramePending = false; });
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
    ++m_nFramesShown;
    m_bFramePending = false;
    m_paceTimer.stop();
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

int CD3DWindow::RefreshIntervalMs() const
{
    const qreal hz = screen() ? screen()->refreshRate() : 60.0;
    return std::clamp(int(1000.0 / (hz > 1.0 ? hz : 60.0) + 0.5), 4, 42);
}

void CD3DWindow::OnPresent(IDirect3DDevice8* pDevice)
{
    if (pDevice != m_pDevice) return;
    m_bFramePending = true;
    const std::shared_ptr<const D3DFrame> pNext = pDevice->GetPresentedFrame();
    if (m_pFrame && pNext && D3DFramesEqual(*m_pFrame, *pNext))
    {
        // The screen already shows this picture: wait for the display's next refresh instead.
        m_paceTimer.start(RefreshIntervalMs());
        return;
    }
    m_paceTimer.start(kPaintTimeoutMs);
    update();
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
