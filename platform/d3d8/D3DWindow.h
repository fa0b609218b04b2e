#pragma once
// The OpenGL view a device presents to: a widget that replays the device's last presented frame. Give it to
// CreateDevice as the focus window (or as hDeviceWindow). Present schedules a repaint; RenderNow draws at
// once. When the device is released the view deletes its GL objects with its context current; when the
// view goes first, the device stops presenting to it.
//
// The frames go straight to a native GL window inside the widget, swapped by the view's own context: an
// OpenGL widget would draw into a texture and compose it with the rest of the top-level window through its
// backing store, which costs more than the board itself on a machine without a graphics card. The native
// window takes no input, so the mouse, the keys, the wheel and the focus stay with the widget as before,
// and a picture of the widget (grabFramebuffer, or QWidget::grab) is the frame replayed offscreen.
//
// A presented frame identical to the one on the screen is not replayed: replaying is what costs, and a
// still scene would otherwise keep the processor busy. Damage to the window (exposure, resizing) repaints
// it from the last frame in any case. Each present leaves a frame pending until it is on the screen, or,
// for a frame not replayed, until the display's next refresh, so a loop that presents whenever nothing is
// pending runs at the display's pace.
#include "platform/d3d8/D3DGLRenderer.h"
#include "platform/d3d8/d3d8.h"

#include <QImage>
#include <QPointer>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class CD3DSurfaceWindow;

class CD3DWindow : public QWidget, public ID3DPresentTarget
{
public:
    explicit CD3DWindow(QWidget* parent = nullptr);
    ~CD3DWindow() override;

    IDirect3DDevice8* GetDevice() const { return m_pDevice; }
    // Repaints now (the frame is on the screen before this returns, once the window is exposed).
    void RenderNow();
    // The surface format the view asks for: OpenGL 2.1 compatibility with a depth and stencil buffer.
    static QSurfaceFormat RequiredFormat();
    // Frames replayed onto the screen since the window was made (repaints of damage included).
    unsigned long GetFramesShown() const { return m_nFramesShown; }
    // A frame was presented and is not on the screen yet (or, unchanged, the display has not refreshed).
    bool IsFramePending() const { return m_bFramePending; }
    // Presents whose frame differed from the one on the screen before it (each is replayed, or on its way).
    unsigned long GetNewFramesPresented() const { return m_nNewFrames; }
    // Ends the wait for the display's refresh after a present that changed nothing: a loop that renders
    // only when something changed has no pace to keep, and the wait's timer would wake it for nothing.
    void EndUnchangedFrameWait();
    // The device's last presented frame (black without one) at the widget's size in device pixels, drawn
    // offscreen and read back; a null image without OpenGL. Shows nothing on the screen.
    QImage grabFramebuffer();

    // ID3DPresentTarget
    void OnDeviceAttached(IDirect3DDevice8* pDevice) override;
    void OnPresent(IDirect3DDevice8* pDevice) override;
    void OnDeviceReleased(IDirect3DDevice8* pDevice) override;
    void GetClientSize(UINT* pWidth, UINT* pHeight) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class CD3DSurfaceWindow;
    void ScheduleRender();
    void RenderQueued();
    void RenderToSurface();
    void OnSurfaceGoing();
    bool MakeCurrent();
    void DrawFrame(const D3DFrame* pFrame, int width, int height);
    void ReleaseGLObjects();
    int RefreshIntervalMs() const;

    IDirect3DDevice8* m_pDevice = nullptr;
    std::shared_ptr<const D3DFrame> m_pFrame;
    CD3DGLRenderer m_renderer;
    QPointer<CD3DSurfaceWindow> m_pSurface;
    QPointer<QWidget> m_pContainer;
    std::unique_ptr<QOpenGLContext> m_pContext;
    std::unique_ptr<QOffscreenSurface> m_pSpareSurface; // for GL work while there is no native window
    unsigned long m_nFramesShown = 0;
    unsigned long m_nNewFrames = 0;
    bool m_bFramePending = false;
    bool m_bRenderQueued = false;
    bool m_bContextFailed = false;
    QTimer m_paceTimer; // ends a pending frame that never reaches the screen
};
