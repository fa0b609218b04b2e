#include "platform/d3d8/D3DWindow.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace
{
// A frame the window was asked to show but never painted (hidden, or covered) stops holding the loop back.
constexpr int kPaintTimeoutMs = 250;

QEvent::Type RenderEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
} // namespace

// The native window the frames are swapped into. It lies over the whole widget and lets every input event
// through to it; it only tells the widget when it must be drawn and when its surface goes.
class CD3DSurfaceWindow : public QWindow
{
public:
    explicit CD3DSurfaceWindow(CD3DWindow* pOwner) : m_pOwner(pOwner)
    {
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(CD3DWindow::RequiredFormat());
        setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed()) m_pOwner->RenderToSurface();
    }
    void resizeEvent(QResizeEvent*) override
    {
        // Shrinking exposes nothing, but the picture must follow the new size.
        m_pOwner->ScheduleRender();
    }
    bool event(QEvent* e) override
    {
        if (e->type() == RenderEventType())
        {
            m_pOwner->RenderQueued();
            return true;
        }
        if (e->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            m_pOwner->OnSurfaceGoing();
        return QWindow::event(e);
    }

private:
    CD3DWindow* m_pOwner;
};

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

CD3DWindow::CD3DWindow(QWidget* parent) : QWidget(parent)
{
    // The native window covers every pixel; the widget itself paints nothing on the screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_pSurface = new CD3DSurfaceWindow(this);
    m_pContainer = QWidget::createWindowContainer(m_pSurface, this);
    m_pContainer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pContainer->setFocusPolicy(Qt::NoFocus);
    m_pContainer->setGeometry(rect());
    m_paceTimer.setSingleShot(true);
    QObject::connect(&m_paceTimer, &QTimer::timeout, this, [this] { m_bFramePending = false; });
}

CD3DWindow::~CD3DWindow()
{
    if (m_pDevice) m_pDevice->DetachPresentTarget(this);
    ReleaseGLObjects();
    // The native window goes while this object can still hear of it, and before the context.
    delete m_pContainer.data();
}

bool CD3DWindow::MakeCurrent()
{
    if (m_bContextFailed) return false;
    if (!m_pContext)
    {
        m_pContext = std::make_unique<QOpenGLContext>();
        m_pContext->setFormat(RequiredFormat());
        if (!m_pContext->create())
        {
            m_pContext.reset();
            m_bContextFailed = true;
            return false;
        }
    }
    if (m_pSurface && m_pSurface->handle()) return m_pContext->makeCurrent(m_pSurface);
    // No native window yet (never shown) or any more: an offscreen surface serves for reading back and
    // for deleting GL objects.
    if (!m_pSpareSurface)
    {
        m_pSpareSurface = std::make_unique<QOffscreenSurface>();
        m_pSpareSurface->setFormat(m_pContext->format());
        m_pSpareSurface->create();
    }
    return m_pContext->makeCurrent(m_pSpareSurface.get());
}

void CD3DWindow::ReleaseGLObjects()
{
    if (!m_pContext || !MakeCurrent())
    {
        m_renderer.ReleaseGL();
        return;
    }
    m_renderer.ReleaseGL();
    m_pContext->doneCurrent();
}

void CD3DWindow::OnSurfaceGoing()
{
    if (m_pContext && QOpenGLContext::currentContext() == m_pContext.get() &&
        m_pContext->surface() == m_pSurface.data())
        m_pContext->doneCurrent();
}

void CD3DWindow::DrawFrame(const D3DFrame* pFrame, int width, int height)
{
    if (pFrame && m_renderer.Render(*pFrame, width, height)) return;
    QOpenGLFunctions* f = m_pContext->functions();
    f->glDisable(GL_SCISSOR_TEST);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CD3DWindow::RenderToSurface()
{
    m_bRenderQueued = false;
    if (!m_pSurface || !m_pSurface->isExposed() || !MakeCurrent()) return;
    if (m_pDevice) m_pFrame = m_pDevice->GetPresentedFrame();
    ++m_nFramesShown;
    m_bFramePending = false;
    m_paceTimer.stop();
    const qreal dpr = m_pSurface->devicePixelRatio();
    DrawFrame(m_pFrame.get(), std::max(1, int(m_pSurface->width() * dpr)),
              std::max(1, int(m_pSurface->height() * dpr)));
    m_pContext->swapBuffers(m_pSurface);
}

void CD3DWindow::RenderQueued()
{
    // A RenderNow since the request has shown the frame already.
    if (m_bRenderQueued) RenderToSurface();
}

void CD3DWindow::ScheduleRender()
{
    if (m_bRenderQueued || !m_pSurface) return;
    m_bRenderQueued = true;
    // Behind input, as a widget's repaint request is.
    QCoreApplication::postEvent(m_pSurface, new QEvent(RenderEventType()), Qt::LowEventPriority);
}

void CD3DWindow::RenderNow()
{
    RenderToSurface();
}

QImage CD3DWindow::grabFramebuffer()
{
    if (!MakeCurrent()) return {};
    UINT w = 0, h = 0;
    GetClientSize(&w, &h);
    QImage image;
    {
        QOpenGLFramebufferObject fbo(int(w), int(h), QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo.bind();
        const std::shared_ptr<const D3DFrame> pFrame = m_pDevice ? m_pDevice->GetPresentedFrame() : m_pFrame;
        DrawFrame(pFrame.get(), int(w), int(h));
        // The picture is opaque whatever the frame left in the alpha channel.
        image = QImage(int(w), int(h), QImage::Format_RGBX8888);
        m_pContext->functions()->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        m_pContext->functions()->glReadPixels(0, 0, int(w), int(h), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        fbo.release();
    }
    // Back on the window's own framebuffer for the next frame.
    if (m_pSurface && m_pSurface->handle()) m_pContext->makeCurrent(m_pSurface);
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}

void CD3DWindow::paintEvent(QPaintEvent*)
{
    // On the screen the native window shows the frames. Anything else asking the widget to paint itself
    // (QWidget::grab, render) gets the frame read back.
    QPoint offset;
    QBackingStore* pStore = backingStore();
    if (pStore && redirected(&offset) == pStore->paintDevice()) return;
    QPainter p(this);
    p.drawImage(rect(), grabFramebuffer());
}

void CD3DWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_pContainer) m_pContainer->setGeometry(rect());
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
    ++m_nNewFrames;
    m_paceTimer.start(kPaintTimeoutMs);
    ScheduleRender();
}

void CD3DWindow::EndUnchangedFrameWait()
{
    if (!m_bFramePending || m_bRenderQueued) return;
    m_paceTimer.stop();
    m_bFramePending = false;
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
