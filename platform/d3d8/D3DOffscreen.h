#pragma once
// Replays frames into an offscreen framebuffer and reads the pixels back: for tests and benchmarks that need
// real OpenGL drawing without a window on screen. Needs a QGuiApplication (and a display for the GL driver).
#include "platform/d3d8/D3DGLRenderer.h"

#include <QImage>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

class CD3DOffscreenView
{
public:
    CD3DOffscreenView();
    ~CD3DOffscreenView();

    // False when no OpenGL 2.1 context could be made.
    bool IsValid() const { return m_bValid; }
    // Draws the frame at width by height pixels; with grab, returns the picture (else a null image).
    QImage Render(const D3DFrame& frame, int width, int height, bool grab = true);
    // Makes the context current and deletes the renderer's GL objects (as a device release does).
    void ReleaseGL();
    CD3DGLRenderer& Renderer() { return m_renderer; }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    CD3DGLRenderer m_renderer;
    bool m_bValid = false;
};
