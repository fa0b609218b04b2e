#pragma once
// Replays a recorded frame with OpenGL 2.1's fixed-function pipeline. The device's matrices are loaded as
// they are (the memory layouts agree), the projection is followed by a correction from depth 0..1 to GL's
// -1..1, front faces are clockwise, and a copy into the back buffer becomes a textured quad over the target.
//
// Every call needs the renderer's GL context current. Textures are uploaded lazily from the frame's pixel
// snapshots and kept by (image id, version); ReleaseGL deletes them all, and after a context was lost the
// next Render simply uploads again.
//
// The background a frame copies into the back buffer right after clearing it is drawn after the opaque
// draws that follow, only where none of them wrote (the stencil marks their pixels), instead of under them:
// the picture is the same, and a software renderer shades the screen-filling copy only where it shows.
#include "platform/d3d8/D3DFrame.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class QOpenGLFunctions_2_1;

class CD3DGLRenderer
{
public:
    CD3DGLRenderer();
    ~CD3DGLRenderer();
    CD3DGLRenderer(const CD3DGLRenderer&) = delete;
    CD3DGLRenderer& operator=(const CD3DGLRenderer&) = delete;

    // Draws the frame into the current framebuffer of targetWidth by targetHeight pixels; the back buffer is
    // stretched over it. Returns false when the context offers no OpenGL 2.1 compatibility functions.
    bool Render(const D3DFrame& frame, int targetWidth, int targetHeight);
    // Deletes every GL object made so far (context current).
    void ReleaseGL();
    // For tests: how many textures are held on the GL side.
    size_t GetTextureCount() const { return m_textures.size(); }

private:
    struct GLTexture
    {
        unsigned int name = 0;
        std::uint32_t version = 0;
        std::uint64_t lastUsed = 0;
        bool hasAlpha = false;
        bool hasMips = false; // the smaller levels were made with the last upload
    };

    // Binds the image's texture, uploading it when its pixels changed, with its smaller levels when a
    // sampler is to read them.
    unsigned int BindImage(const D3DImageSnapshot& image, bool bMipmaps);
    void DoClear(const D3DCmdClear& cmd);
    void DoCopy(const D3DCmdCopyToBackBuffer& cmd);
    void DrawCopyBehind();
    void DoDraw(const D3DCmdDraw& cmd);
    void ApplyViewport(const D3DVIEWPORT8& vp);
    void ApplyFixedFunction(const D3DDrawState& st, DWORD fvf);
    bool ApplyTextureStage(const D3DDrawState& st, DWORD stage);
    void SweepUnused();

    QOpenGLFunctions_2_1* m_gl = nullptr;
    void* m_context = nullptr; // the context m_gl and the textures belong to
    std::unordered_map<std::uint64_t, GLTexture> m_textures;
    std::uint64_t m_renderCount = 0;
    int m_targetWidth = 0, m_targetHeight = 0;
    UINT m_bbWidth = 0, m_bbHeight = 0;
    bool m_bAlphaWrites = false;
    int m_maxTextureUnits = 1;
    std::vector<unsigned char> m_scratch;
    const D3DCmdCopyToBackBuffer* m_pBehind = nullptr; // the copy waiting behind the draws
    bool m_bStencilCanMark = false;                    // the target has a stencil buffer
    bool m_bStencilClear = false; // the stencil is zero everywhere and nothing has drawn since
};
