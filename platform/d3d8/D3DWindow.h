#pragma once
// The OpenGL view a device presents to: a QOpenGLWidget that replays the device's last presented frame. Give
// it to CreateDevice as the focus window (or as hDeviceWindow). Present schedules a repaint; RenderNow draws
// at once. When the device is released the view deletes its GL objects with its context current; when the
// view goes first, the device stops presenting to it.
//
// A presented frame identical to the one on the screen is not replayed: replaying is what costs, and a
// still scene would otherwise keep the processor busy. Damage to the window (exposure, resizing) repaints
// it from the last frame in any case. Each present leaves a frame pending until it is on the screen, or,
// for a frame not replayed, until the display's next refresh, so a loop that presents whenever nothing is
// pending runs at the display's pace.
#include "platform/d3d8/D3DGLRenderer.h"
#include "platform/d3d8/d3d8.h"

#include <QOpenGLWidget>
#include <QTimer>

#include <memory>

class CD3DWindow : public QOpenGLWidget, public ID3DPresentTarget
{
public:
    explicit CD3DWindow(QWidget* parent = nullptr);
    ~CD3DWindow() override;

    IDirect3DDevice8* GetDevice() const { return m_pDevice; }
    // Repaints now (the frame is drawn before this returns).
    void RenderNow();
    // The surface format the view asks for: OpenGL 2.1 compatibility with a depth and stencil buffer.
    static QSurfaceFormat RequiredFormat();
    // Frames replayed onto the screen since the window was made (repaints of damage included).
    unsigned long GetFramesShown() const { return m_nFramesShown; }
    // A frame was presented and is not on the screen yet (or, unchanged, the display has not refreshed).
    bool IsFramePending() const { return m_bFramePending; }

    // ID3DPresentTarget
    void OnDeviceAttached(IDirect3DDevice8* pDevice) override;
    void OnPresent(IDirect3DDevice8* pDevice) override;
    void OnDeviceReleased(IDirect3DDevice8* pDevice) override;
    void GetClientSize(UINT* pWidth, UINT* pHeight) override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void ReleaseGLObjects();
    int RefreshIntervalMs() const;

    IDirect3DDevice8* m_pDevice = nullptr;
    std::shared_ptr<const D3DFrame> m_pFrame;
    CD3DGLRenderer m_renderer;
    QMetaObject::Connection m_contextGone;
    unsigned long m_nFramesShown = 0;
    bool m_bFramePending = false;
    QTimer m_paceTimer; // ends a pending frame that never reaches the screen
};
