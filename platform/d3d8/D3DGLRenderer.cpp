/*
 * Replays a recorded D3DFrame through the OpenGL 2.1 fixed-function pipeline into the current Qt
 * context. Render attaches to the current context, dropping cached textures when the context
 * changes, then runs the commands in order through DoClear, DoCopy and DoDraw, restores a neutral
 * GL state, and deletes textures unused for kUnusedFramesBeforeDelete renders. For each draw,
 * ApplyFixedFunction and ApplyTextureStage turn the recorded state into matrices, lights,
 * material, raster state and texture combiners, and the vertices are fed as client arrays laid out
 * by the FVF. A copy right after a full stencil clear is held back: later draws mark the stencil,
 * and DrawCopyBehind fills only the unmarked pixels.
 */
#include "platform/d3d8/D3DGLRenderer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Textures not drawn for this many frames are deleted on the GL side; their pixels stay with the texture.
constexpr std::uint64_t kUnusedFramesBeforeDelete = 600;

// Unpacks 0xAARRGGBB into RGBA floats in 0..1. For example, 0x80FF0000 gives (1, 0, 0, about
// 0.502).
void ColorToFloats(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xff) / 255.0f;
    out[1] = float((c >> 8) & 0xff) / 255.0f;
    out[2] = float(c & 0xff) / 255.0f;
    out[3] = float((c >> 24) & 0xff) / 255.0f;
}

void ValueToFloats(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// Any blend value not listed falls back to GL_ONE.
GLenum BlendFactor(DWORD b)
{
    switch (b)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// D3DCMP_ALWAYS and any value not listed map to GL_ALWAYS.
GLenum CompareFunc(DWORD f)
{
    switch (f)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    }
    return GL_ALWAYS;
}

// An unknown primitive type is drawn as a triangle list.
GLenum PrimitiveMode(D3DPRIMITIVETYPE t)
{
    switch (t)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Turns a primitive count into the number of vertices or indices GL reads. For 10 primitives, a
// triangle list reads 30, a strip or fan 12 and a line strip 11. An unknown type gives 0, so
// nothing is drawn.
GLsizei IndexCount(D3DPRIMITIVETYPE t, UINT n)
{
    switch (t)
    {
    case D3DPT_POINTLIST:
        return GLsizei(n);
    case D3DPT_LINELIST:
        return GLsizei(n * 2);
    case D3DPT_LINESTRIP:
        return GLsizei(n + 1);
    case D3DPT_TRIANGLELIST:
        return GLsizei(n * 3);
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return GLsizei(n + 2);
    }
    return 0;
}

// D3DTADDRESS_WRAP and any value not listed map to GL_REPEAT.
GLint WrapMode(DWORD a)
{
    switch (a)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    }
    return GL_REPEAT;
}

// Anisotropic is treated as linear. A mip filter of NONE gives a filter without mipmaps, POINT
// picks the nearest level, and any other value blends two levels.
GLint MinFilter(DWORD minf, DWORD mipf)
{
    const bool linear = minf == D3DTEXF_LINEAR || minf == D3DTEXF_ANISOTROPIC;
    if (mipf == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
    if (mipf == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// The projection followed by z' = 2z - w, which takes depth 0..1 to GL's -1..1.
void DepthCorrected(const D3DMATRIX& p, float out[16])
{
    // D3D multiplies row vectors, so column 2 gives z and column 3 gives w. Replacing column 2
    // with 2·col2 − col3 turns depth 0 into −w and depth w into w, which is GL's −1..1 after the
    // divide. glLoadMatrixf reads the row-major array as column-major, which supplies the
    // transpose GL's column vectors need.
    std::memcpy(out, &p._11, sizeof(float) * 16);
    for (int row = 0; row < 4; ++row)
        out[row * 4 + 2] = 2.0f * p.m[row][2] - p.m[row][3];
}

// Row-vector product, so MultiplyRowMajor(World, View) applies World first. The result can go
// straight to glLoadMatrixf for the same reason as in DepthCorrected.
void MultiplyRowMajor(const D3DMATRIX& a, const D3DMATRIX& b, float out[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i * 4 + j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
}

// Byte offsets of each part within one vertex, plus the number of floats in each
// texture-coordinate set.
struct VertexLayout
{
    UINT position = 0, normal = 0, diffuse = 0;
    bool hasNormal = false, hasDiffuse = false, rhw = false;
    UINT texCount = 0;
    UINT tex[8] = {};
    int texSize[8] = {};
};

// Walks the FVF parts in their vertex order. For example, XYZ | NORMAL | DIFFUSE | TEX1 with 2D
// coordinates puts the normal at 12, the colour at 24 and tex[0] at 28, for a 36-byte vertex.
// Point size and specular only advance the offset.
VertexLayout Layout(DWORD fvf)
{
    VertexLayout l;
    UINT off = 0;
    l.rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    off += l.rhw ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) l.hasNormal = true, l.normal = off, off += 12;
    if (fvf & D3DFVF_PSIZE) off += 4;
    if (fvf & D3DFVF_DIFFUSE) l.hasDiffuse = true, l.diffuse = off, off += 4;
    if (fvf & D3DFVF_SPECULAR) off += 4;
    // At most 8 coordinate sets are read, which matches the array sizes.
    l.texCount = std::min<UINT>(8, (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (UINT i = 0; i < l.texCount; ++i)
    {
        // Two FVF bits per set, starting at bit 16, choose the float count: 0→2, 1→3, 2→4, 3→1.
        static const int floats[4] = {2, 3, 4, 1};
        l.tex[i] = off;
        l.texSize[i] = floats[(fvf >> (16 + 2 * i)) & 3];
        off += 4 * UINT(l.texSize[i]);
    }
    return l;
}
} // namespace

CD3DGLRenderer::CD3DGLRenderer() = default;

// The owner calls ReleaseGL while its context is current; nothing GL happens here.
CD3DGLRenderer::~CD3DGLRenderer() = default;

// GL names are deleted only while the renderer's own context is current; otherwise they are just
// forgotten. With m_gl cleared, the next Render sets everything up again.
void CD3DGLRenderer::ReleaseGL()
{
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    if (m_gl && ctx && ctx == m_context)
        for (auto& [id, t] : m_textures)
            m_gl->glDeleteTextures(1, &t.name);
    // Objects of a context that is not current died with it or cannot be reached any more.
    m_textures.clear();
    m_gl = nullptr;
    m_context = nullptr;
}

// Runs at the end of Render, while m_gl is valid. A texture last used at render 100 is deleted
// during render 701. Its entry is gone, so a later BindImage makes a new name and uploads again.
void CD3DGLRenderer::SweepUnused()
{
    for (auto it = m_textures.begin(); it != m_textures.end();)
        if (it->second.lastUsed + kUnusedFramesBeforeDelete < m_renderCount)
        {
            m_gl->glDeleteTextures(1, &it->second.name);
            it = m_textures.erase(it);
        }
        else
            ++it;
}

// Leaves the texture bound on the active unit and returns its name. The first lookup of an Id
// creates an entry with name 0, which gets a fresh GL name. image.Pixels must be set.
unsigned int CD3DGLRenderer::BindImage(const D3DImageSnapshot& image, bool bMipmaps)
{
    GLTexture& t = m_textures[image.Id];
    if (t.name == 0) m_gl->glGenTextures(1, &t.name);
    m_gl->glBindTexture(GL_TEXTURE_2D, t.name);
    t.lastUsed = m_renderCount;
    // The smaller levels are made only for a sampler that reads them: making them is the dearest part of
    // an upload on a software renderer, and the screen-sized pictures (the background copy) never need them.
    if (t.version == image.Version && (t.hasMips || !bMipmaps)) return t.name;
    t.version = image.Version;
    t.hasMips = bMipmaps;
    const D3DPixelData& px = *image.Pixels;
    // The default reads 4 bytes per pixel as BGRA. Only the cases below change it, so every other
    // format is uploaded that way.
    GLint internal = GL_RGBA8;
    GLenum format = GL_BGRA, type = GL_UNSIGNED_BYTE;
    switch (px.Format)
    {
    case D3DFMT_X8R8G8B8:
        internal = GL_RGB8;
        break;
    case D3DFMT_R5G6B5:
        internal = GL_RGB5, format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case D3DFMT_X1R5G5B5:
        internal = GL_RGB5, type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        break;
    case D3DFMT_A1R5G5B5:
        internal = GL_RGB5_A1, type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        break;
    case D3DFMT_A4R4G4B4:
        internal = GL_RGBA4, type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
        break;
    default:
        break;
    }
    t.hasAlpha = px.Format == D3DFMT_A8R8G8B8 || px.Format == D3DFMT_A1R5G5B5 || px.Format == D3DFMT_A4R4G4B4;
    const UINT bpp = D3DFormatBytesPerPixel(px.Format);
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length in pixels comes from the pitch, so padding at the end of rows is skipped. A
    // 1024-byte pitch at 4 bytes per pixel gives 256 even if Width is 250. With an alignment of 1,
    // rows are not rounded any further. A bpp of 0 sets a row length of 0, which makes GL use
    // Width.
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, bpp ? GLint(px.Pitch / bpp) : 0);
    // Set before glTexImage2D so the upload itself builds the smaller levels.
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, bMipmaps ? GL_TRUE : GL_FALSE);
    m_gl->glTexImage2D(GL_TEXTURE_2D, 0, internal, GLsizei(px.Width), GLsizei(px.Height), 0, format, type,
                       px.Bytes.data());
    // Reset to the default so other GL users of the context do not inherit this row length.
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return t.name;
}

// Returns false, drawing nothing, when no context is current or 2.1 functions cannot be had.
bool CD3DGLRenderer::Render(const D3DFrame& frame, int targetWidth, int targetHeight)
{
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    if (!ctx) return false;
    // A null m_gl, after ReleaseGL or a failed setup, forces the same re-initialisation as a new
    // context.
    if (ctx != m_context || !m_gl)
    {
        // A new context: whatever we held belonged to the old one.
        m_textures.clear();
        m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(ctx);
        if (!m_gl || !m_gl->initializeOpenGLFunctions())
        {
            m_gl = nullptr;
            m_context = nullptr;
            return false;
        }
        m_context = ctx;
        GLint units = 1;
        m_gl->glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        // Stages beyond the clamped unit count are never set up, and the clean-up loops touch only
        // these units.
        m_maxTextureUnits = std::clamp(units, 1, int(D3D_MAX_TEXTURE_STAGES));
    }
    // This frame counter stamps lastUsed in BindImage and drives SweepUnused.
    ++m_renderCount;
    // The clamps keep the scale factors in ApplyViewport, DoClear and DoCopy from dividing by
    // zero.
    m_targetWidth = std::max(1, targetWidth);
    m_targetHeight = std::max(1, targetHeight);
    m_bbWidth = std::max(1u, frame.BackBufferWidth);
    m_bbHeight = std::max(1u, frame.BackBufferHeight);
    // Only an A8R8G8B8 back buffer lets draws write alpha; otherwise the colour mask keeps alpha
    // unchanged.
    m_bAlphaWrites = frame.BackBufferFormat == D3DFMT_A8R8G8B8;

    QOpenGLFunctions_2_1& gl = *m_gl;
    gl.glDisable(GL_SCISSOR_TEST);
    // Clockwise front faces, which the cull-mode mapping in ApplyFixedFunction relies on.
    gl.glFrontFace(GL_CW);
    gl.glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    gl.glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, m_bAlphaWrites ? GL_TRUE : GL_FALSE);

    GLint stencilBits = 0;
    // Without stencil bits m_bStencilClear never becomes true, so every copy is drawn at once.
    gl.glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    m_bStencilCanMark = stencilBits > 0;
    m_bStencilClear = false;
    // m_pBehind points into frame.Commands, so it must not outlive this call; the flush after the
    // loop clears it.
    m_pBehind = nullptr;
    for (const D3DCommand& c : frame.Commands)
    {
        if (const auto* clear = std::get_if<D3DCmdClear>(&c))
        {
            // A pending copy is drawn before the clear, while the stencil marks it depends on
            // still exist.
            DrawCopyBehind();
            DoClear(*clear);
        }
        else if (const auto* copy = std::get_if<D3DCmdCopyToBackBuffer>(&c))
        {
            // At most one copy waits at a time, so a new copy first flushes the old one.
            DrawCopyBehind();
            // A copy straight after a clear of the stencil waits for the draws over it (see DrawCopyBehind).
            if (m_bStencilClear)
                m_pBehind = copy;
            else
                DoCopy(*copy);
        }
        else if (const auto* draw = std::get_if<D3DCmdDraw>(&c))
        {
            // A draw that blends reads what lies under it: the copy must be there first.
            if (draw->State->RS(D3DRS_ALPHABLENDENABLE)) DrawCopyBehind();
            // Draws that do not blend leave the copy waiting; ApplyFixedFunction has them mark the
            // stencil.
            DoDraw(*draw);
        }
    }
    // A copy still pending at the end of the frame is drawn behind everything drawn since the
    // clear.
    DrawCopyBehind();

    // Leave the context as the widget toolkit expects to find it.
    for (int u = m_maxTextureUnits - 1; u >= 0; --u)
    {
        // Running from the highest unit down leaves unit 0 both active and client-active.
        gl.glActiveTexture(GLenum(GL_TEXTURE0 + u));
        gl.glClientActiveTexture(GLenum(GL_TEXTURE0 + u));
        gl.glDisable(GL_TEXTURE_2D);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_COLOR_MATERIAL);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_ALPHA_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDisable(GL_NORMALIZE);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glFrontFace(GL_CCW);
    gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glDepthRange(0, 1);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glViewport(0, 0, m_targetWidth, m_targetHeight);

    // Sweeps after drawing, so every texture used this frame has lastUsed equal to m_renderCount
    // and survives.
    SweepUnused();
    return true;
}

// Scales the back-buffer viewport to the target and flips y. With a 640x480 back buffer, a
// 1280x960 target and a viewport at 0,0 sized 640x240, the GL viewport is x 0..1280 and y
// 480..960, which is the upper half. Width and height are at least 1.
void CD3DGLRenderer::ApplyViewport(const D3DVIEWPORT8& vp)
{
    const double sx = double(m_targetWidth) / m_bbWidth, sy = double(m_targetHeight) / m_bbHeight;
    const int x0 = int(std::lround(vp.X * sx)), x1 = int(std::lround((vp.X + vp.Width) * sx));
    // D3D counts rows from the top, GL from the bottom.
    const int y0 = int(std::lround(m_targetHeight - (vp.Y + vp.Height) * sy));
    const int y1 = int(std::lround(m_targetHeight - vp.Y * sy));
    m_gl->glViewport(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
    // Maps the −1..1 depth that DepthCorrected produces into MinZ..MaxZ.
    m_gl->glDepthRange(vp.MinZ, vp.MaxZ);
}

void CD3DGLRenderer::DoClear(const D3DCmdClear& cmd)
{
    QOpenGLFunctions_2_1& gl = *m_gl;
    const double sx = double(m_targetWidth) / m_bbWidth, sy = double(m_targetHeight) / m_bbHeight;
    float c[4];
    ColorToFloats(cmd.Color, c);
    // Without alpha in the back buffer, the cleared alpha is 1.
    gl.glClearColor(c[0], c[1], c[2], m_bAlphaWrites ? c[3] : 1.0f);
    gl.glClearDepth(cmd.Z);
    // The stencil is cleared to 0 unless the stencil flag supplies a value.
    gl.glClearStencil(cmd.Flags & D3DCLEAR_STENCIL ? GLint(cmd.Stencil) : 0);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); // a back buffer without alpha reads as opaque
    gl.glDepthMask(GL_TRUE);
    // glClear respects the write masks that earlier draws may have closed, so all of them are
    // opened first.
    gl.glStencilMask(~0u);
    GLbitfield bits = 0;
    if (cmd.Flags & D3DCLEAR_TARGET) bits |= GL_COLOR_BUFFER_BIT;
    if (cmd.Flags & D3DCLEAR_ZBUFFER) bits |= GL_DEPTH_BUFFER_BIT;
    // Nothing here tests the stencil, so a depth clear takes it along: the two share their words, and the
    // depth alone would have to be cleared around every stencil byte.
    if (cmd.Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) bits |= GL_STENCIL_BUFFER_BIT;

    // A clear covers the viewport, or the given rectangles inside it.
    const D3DVIEWPORT8& vp = cmd.Viewport;
    // Copied so an empty list can be replaced by the whole viewport.
    std::vector<D3DRECT> rects = cmd.Rects;
    if (rects.empty())
        rects.push_back({LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)});
    gl.glEnable(GL_SCISSOR_TEST);
    for (D3DRECT r : rects)
    {
        // Each rectangle is clipped to the viewport and skipped if empty. With a 640x480 viewport
        // and a 1280x960 target, (600,400)-(700,500) clips to (600,400)-(640,480) and scissors x
        // 1200..1280, y 0..160.
        r.x1 = std::max(r.x1, LONG(vp.X));
        r.y1 = std::max(r.y1, LONG(vp.Y));
        r.x2 = std::min(r.x2, LONG(vp.X + vp.Width));
        r.y2 = std::min(r.y2, LONG(vp.Y + vp.Height));
        if (r.x1 >= r.x2 || r.y1 >= r.y2) continue;
        const int x0 = int(std::lround(r.x1 * sx)), x1 = int(std::lround(r.x2 * sx));
        const int y0 = int(std::lround(m_targetHeight - r.y2 * sy)),
                  y1 = int(std::lround(m_targetHeight - r.y1 * sy));
        gl.glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        gl.glClear(bits);
    }
    gl.glDisable(GL_SCISSOR_TEST);
    // Restores the alpha write rule that Render set up.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, m_bAlphaWrites ? GL_TRUE : GL_FALSE);
    // Holding back a copy is allowed only after the whole back buffer's stencil was reset to 0
    // with no rectangles. A partial viewport, a rectangle list or a non-zero stencil value leaves
    // it off.
    m_bStencilClear = m_bStencilCanMark && (bits & GL_STENCIL_BUFFER_BIT) && cmd.Rects.empty() && vp.X == 0 &&
                      vp.Y == 0 && vp.Width >= m_bbWidth && vp.Height >= m_bbHeight &&
                      !(cmd.Flags & D3DCLEAR_STENCIL && cmd.Stencil != 0);
}

// Draws the pending copy only where the stencil is still 0, which means pixels no draw has marked
// since the clear. Both flags are reset first, so later copies are drawn at once until the next
// full stencil clear.
void CD3DGLRenderer::DrawCopyBehind()
{
    if (!m_pBehind) return;
    const D3DCmdCopyToBackBuffer& cmd = *m_pBehind;
    m_pBehind = nullptr;
    m_bStencilClear = false;
    QOpenGLFunctions_2_1& gl = *m_gl;
    gl.glEnable(GL_STENCIL_TEST);
    gl.glStencilFunc(GL_EQUAL, 0, ~0u);
    gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    DoCopy(cmd);
    gl.glDisable(GL_STENCIL_TEST);
}

// Draws a source rectangle as one textured quad in back-buffer pixels, on unit 0 only, with the
// texture's colour replacing the vertex colour.
void CD3DGLRenderer::DoCopy(const D3DCmdCopyToBackBuffer& cmd)
{
    QOpenGLFunctions_2_1& gl = *m_gl;
    for (int u = m_maxTextureUnits - 1; u >= 1; --u)
    {
        gl.glActiveTexture(GLenum(GL_TEXTURE0 + u));
        gl.glDisable(GL_TEXTURE_2D);
    }
    gl.glActiveTexture(GL_TEXTURE0);
    // Sampled without filtering by mip level, so no smaller levels are built for the copy.
    BindImage(cmd.Source, false);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Pixel for pixel when the target has the back buffer's size, smoothly stretched otherwise.
    const bool exact = UINT(m_targetWidth) == m_bbWidth && UINT(m_targetHeight) == m_bbHeight;
    // These filter settings stay on the texture object; ApplyTextureStage sets its own on every
    // use.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, exact ? GL_NEAREST : GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, exact ? GL_NEAREST : GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    gl.glViewport(0, 0, m_targetWidth, m_targetHeight);
    gl.glDepthRange(0, 1);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // Top is 0 and bottom is m_bbHeight, so y grows downwards as in the recorded coordinates.
    gl.glOrtho(0, m_bbWidth, m_bbHeight, 0, -1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_ALPHA_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    const D3DPixelData& px = *cmd.Source.Pixels;
    const RECT& r = cmd.SourceRect;
    // For example, a 256-wide source with left 64 and right 192 samples u from 0.25 to 0.75 onto a
    // quad 128 pixels wide at DestPoint.
    const float u0 = float(r.left) / px.Width, u1 = float(r.right) / px.Width;
    const float v0 = float(r.top) / px.Height, v1 = float(r.bottom) / px.Height;
    const float x0 = float(cmd.DestPoint.x), y0 = float(cmd.DestPoint.y);
    const float x1 = x0 + float(r.right - r.left), y1 = y0 + float(r.bottom - r.top);
    gl.glBegin(GL_QUADS);
    gl.glTexCoord2f(u0, v0);
    gl.glVertex2f(x0, y0);
    gl.glTexCoord2f(u1, v0);
    gl.glVertex2f(x1, y0);
    gl.glTexCoord2f(u1, v1);
    gl.glVertex2f(x1, y1);
    gl.glTexCoord2f(u0, v1);
    gl.glVertex2f(x0, y1);
    gl.glEnd();
    gl.glDisable(GL_TEXTURE_2D);
    // Restores the texture mode that Render's final clean-up also expects.
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Sets up the GL state for one draw. It must run before the arrays are set and before
// ApplyTextureStage, because it leaves the modelview as World·View and sets the stencil marking
// for a waiting copy.
void CD3DGLRenderer::ApplyFixedFunction(const D3DDrawState& st, DWORD fvf)
{
    QOpenGLFunctions_2_1& gl = *m_gl;
    const VertexLayout layout = Layout(fvf);
    // Pre-transformed vertices are never lit.
    const bool lighting = st.RS(D3DRS_LIGHTING) && !layout.rhw;

    // Transforms; lights are given in world space, so they are set under the view matrix alone.
    gl.glMatrixMode(GL_PROJECTION);
    float m[16];
    if (layout.rhw)
    {
        gl.glLoadIdentity();
        // glOrtho with near 0 and far −1 gives z_ndc = 2z − 1. y is flipped so screen coordinates
        // grow downwards.
        gl.glOrtho(0, m_bbWidth, m_bbHeight, 0, 0, -1); // screen z 0..1 to GL's -1..1
        gl.glViewport(0, 0, m_targetWidth, m_targetHeight);
        gl.glDepthRange(0, 1);
    }
    else
    {
        DepthCorrected(st.Projection, m);
        gl.glLoadMatrixf(m);
        ApplyViewport(st.Viewport);
    }
    // The modelview holds View alone here because glLightfv transforms positions and directions by
    // the current modelview. Lights then land in eye space, and World·View is loaded afterwards.
    gl.glMatrixMode(GL_MODELVIEW);
    if (layout.rhw)
        gl.glLoadIdentity();
    else
        gl.glLoadMatrixf(&st.View._11);

    if (lighting)
    {
        gl.glEnable(GL_LIGHTING);
        float ambient[4];
        ColorToFloats(st.RS(D3DRS_AMBIENT), ambient);
        // The global ambient alpha is forced to 1.
        ambient[3] = 1.0f;
        gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        for (UINT i = 0; i < D3D_MAX_ACTIVE_LIGHTS; ++i)
        {
            const GLenum id = GLenum(GL_LIGHT0 + i);
            // Slots past LightCount are switched off so no light from an earlier draw stays on.
            if (i >= st.LightCount)
            {
                gl.glDisable(id);
                continue;
            }
            const D3DLIGHT8& l = st.Lights[i];
            float v[4];
            gl.glEnable(id);
            ValueToFloats(l.Ambient, v);
            gl.glLightfv(id, GL_AMBIENT, v);
            ValueToFloats(l.Diffuse, v);
            gl.glLightfv(id, GL_DIFFUSE, v);
            ValueToFloats(l.Specular, v);
            gl.glLightfv(id, GL_SPECULAR, v);
            if (l.Type == D3DLIGHT_DIRECTIONAL)
            {
                // GL wants the direction towards the light.
                const float pos[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
                gl.glLightfv(id, GL_POSITION, pos);
                // GL keeps each light's last values, so a directional light resets cutoff and
                // attenuation that a previous point or spot light may have set.
                gl.glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                gl.glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
                gl.glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
                gl.glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
            }
            else
            {
                const float pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
                gl.glLightfv(id, GL_POSITION, pos);
                // If every attenuation is zero or negative, a constant of 1 is used so the light
                // still reaches full strength. Negative terms are clamped to 0.
                const bool none = l.Attenuation0 <= 0 && l.Attenuation1 <= 0 && l.Attenuation2 <= 0;
                gl.glLightf(id, GL_CONSTANT_ATTENUATION, none ? 1.0f : std::max(0.0f, l.Attenuation0));
                gl.glLightf(id, GL_LINEAR_ATTENUATION, std::max(0.0f, l.Attenuation1));
                gl.glLightf(id, GL_QUADRATIC_ATTENUATION, std::max(0.0f, l.Attenuation2));
                if (l.Type == D3DLIGHT_SPOT)
                {
                    const float dir[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
                    gl.glLightfv(id, GL_SPOT_DIRECTION, dir);
                    // Phi is the full outer cone in radians, while GL wants the half-angle in
                    // degrees within 0..90. A Phi of 1.0 gives about 28.6 degrees.
                    gl.glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                    // Falloff serves as the spot exponent, clamped to GL's 0..128.
                    gl.glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
                }
                else
                    gl.glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        // Colour material is off while the material is set so these values take effect; it is
        // turned back on below only when vertex colours supply a material colour.
        gl.glDisable(GL_COLOR_MATERIAL);
        const D3DMATERIAL8& mat = st.Material;
        float v[4];
        ValueToFloats(mat.Ambient, v);
        gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v);
        ValueToFloats(mat.Diffuse, v);
        gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v);
        const float none[4] = {0, 0, 0, 1};
        ValueToFloats(mat.Specular, v);
        // With specular disabled the material's specular is black, so no highlight appears.
        gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, st.RS(D3DRS_SPECULARENABLE) ? v : none);
        ValueToFloats(mat.Emissive, v);
        gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, v);
        gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(mat.Power, 0.0f, 128.0f));
        // Vertex colours stand in for material colours as the colour-source states say.
        if (layout.hasDiffuse && st.RS(D3DRS_COLORVERTEX))
        {
            // Only COLOR1, the vertex diffuse colour, is honoured as a source; other sources keep
            // the material values.
            const bool diffuse = st.RS(D3DRS_DIFFUSEMATERIALSOURCE) == D3DMCS_COLOR1;
            const bool amb = st.RS(D3DRS_AMBIENTMATERIALSOURCE) == D3DMCS_COLOR1;
            if (diffuse || amb)
            {
                gl.glColorMaterial(GL_FRONT_AND_BACK, diffuse && amb ? GL_AMBIENT_AND_DIFFUSE
                                                                     : (diffuse ? GL_DIFFUSE : GL_AMBIENT));
                gl.glEnable(GL_COLOR_MATERIAL);
            }
        }
    }
    else
    {
        gl.glDisable(GL_LIGHTING);
        gl.glDisable(GL_COLOR_MATERIAL);
    }
    if (!layout.rhw)
    {
        // Replaces the view-only matrix now that the lights are placed.
        MultiplyRowMajor(st.World, st.View, m);
        gl.glLoadMatrixf(m);
    }

    gl.glShadeModel(st.RS(D3DRS_SHADEMODE) == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    gl.glEnable(GL_CULL_FACE);
    // D3DCULL_CW removes clockwise triangles, which Render made the front faces. CCW and any other
    // value cull back faces.
    switch (st.RS(D3DRS_CULLMODE))
    {
    case D3DCULL_NONE:
        gl.glDisable(GL_CULL_FACE);
        break;
    case D3DCULL_CW:
        gl.glCullFace(GL_FRONT); // front faces are the clockwise ones
        break;
    default:
        gl.glCullFace(GL_BACK);
        break;
    }
    if (st.RS(D3DRS_ZENABLE) != D3DZB_FALSE)
    {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(CompareFunc(st.RS(D3DRS_ZFUNC)));
    }
    else
        gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(st.RS(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    if (st.RS(D3DRS_ALPHABLENDENABLE))
    {
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(BlendFactor(st.RS(D3DRS_SRCBLEND)), BlendFactor(st.RS(D3DRS_DESTBLEND)));
    }
    else
        gl.glDisable(GL_BLEND);
    if (st.RS(D3DRS_ALPHATESTENABLE))
    {
        gl.glEnable(GL_ALPHA_TEST);
        // Only the low byte of ALPHAREF counts; 0x80 gives about 0.502.
        gl.glAlphaFunc(CompareFunc(st.RS(D3DRS_ALPHAFUNC)), float(st.RS(D3DRS_ALPHAREF) & 0xff) / 255.0f);
    }
    else
        gl.glDisable(GL_ALPHA_TEST);
    const DWORD fill = st.RS(D3DRS_FILLMODE);
    gl.glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                        : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                    : GL_FILL);
    if (st.RS(D3DRS_NORMALIZENORMALS))
        gl.glEnable(GL_NORMALIZE);
    else
        gl.glDisable(GL_NORMALIZE);
    // Fog is always off.
    gl.glDisable(GL_FOG);
    // Pixels that fail the depth test are not marked, so the copy may still show through them.
    if (m_pBehind)
    {
        // Every pixel a draw writes is marked, and the copy waiting behind fills the others only.
        gl.glEnable(GL_STENCIL_TEST);
        gl.glStencilFunc(GL_ALWAYS, 1, ~0u);
        gl.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        gl.glStencilMask(~0u);
    }
    else
    {
        gl.glDisable(GL_STENCIL_TEST);
        // A draw with no copy waiting ends the chance to hold one back, so the next copy is drawn
        // over this draw.
        m_bStencilClear = false;
    }
}

namespace
{
// The low 4 bits pick the argument, 0x10 takes its complement and 0x20 uses its alpha. CURRENT at
// stage 0 has no previous stage, so it reads the vertex colour.
void CombineSource(DWORD arg, DWORD stage, bool alpha, GLenum* source, GLenum* operand)
{
    switch (arg & 0xf)
    {
    case D3DTA_TEXTURE:
        *source = GL_TEXTURE;
        break;
    case D3DTA_TFACTOR:
        *source = GL_CONSTANT;
        break;
    case D3DTA_CURRENT:
        *source = stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;
        break;
    default: // diffuse; specular is added after the stages by the separate specular colour
        *source = GL_PRIMARY_COLOR;
        break;
    }
    const bool complement = (arg & 0x10) != 0;
    const bool replicate = (arg & 0x20) != 0;
    if (alpha || replicate)
        *operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        *operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// Sets the RGB or alpha half of GL_COMBINE for one stage from a D3D op and its first two
// arguments. Ops not listed, MODULATE included, stay GL_MODULATE with a scale of 1. MODULATE2X
// with a texture of 0.6 and a diffuse of 0.5 gives 0.6 × 0.5 × 2 = 0.6.
void SetCombiner(QOpenGLFunctions_2_1& gl, DWORD stage, bool alpha, DWORD op, DWORD arg1, DWORD arg2)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
    const GLenum op0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB,
                 op1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    GLenum s, o;
    float factor = 1.0f;
    GLenum mode = GL_MODULATE;
    switch (op)
    {
    // Only an alpha op can reach this case, because a disabled colour op turns the stage off
    // before the combiner is set.
    case D3DTOP_DISABLE: // the alpha of the stage before passes on
        arg1 = D3DTA_CURRENT;
        [[fallthrough]];
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        arg1 = arg2;
        break;
    case D3DTOP_MODULATE2X:
        factor = 2.0f;
        break;
    case D3DTOP_MODULATE4X:
        factor = 4.0f;
        break;
    case D3DTOP_ADD:
        mode = GL_ADD;
        break;
    case D3DTOP_ADDSIGNED:
        mode = GL_ADD_SIGNED;
        break;
    case D3DTOP_SUBTRACT:
        mode = GL_SUBTRACT;
        break;
    default:
        break;
    }
    gl.glTexEnvi(GL_TEXTURE_ENV, combine, GLint(mode));
    CombineSource(arg1, stage, alpha, &s, &o);
    gl.glTexEnvi(GL_TEXTURE_ENV, src0, GLint(s));
    gl.glTexEnvi(GL_TEXTURE_ENV, op0, GLint(o));
    CombineSource(arg2, stage, alpha, &s, &o);
    gl.glTexEnvi(GL_TEXTURE_ENV, src1, GLint(s));
    gl.glTexEnvi(GL_TEXTURE_ENV, op1, GLint(o));
    // GL accepts only scales of 1, 2 or 4, which are the only factors set here.
    gl.glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}
} // namespace

// Configures one stage's unit and returns true if it samples a texture. The caller checks COLOROP
// again to stop the stages that follow. The texture stays bound on this unit for the draw.
bool CD3DGLRenderer::ApplyTextureStage(const D3DDrawState& st, DWORD stage)
{
    QOpenGLFunctions_2_1& gl = *m_gl;
    gl.glActiveTexture(GLenum(GL_TEXTURE0 + stage));
    const D3DImageSnapshot& tex = st.Textures[stage];
    // A stage without a texture passes the colour before it on unchanged.
    if (!tex.Pixels || st.TSS(stage, D3DTSS_COLOROP) == D3DTOP_DISABLE)
    {
        gl.glDisable(GL_TEXTURE_2D);
        return false;
    }
    // Smaller levels are built only when the stage's mip filter uses them.
    BindImage(tex, st.TSS(stage, D3DTSS_MIPFILTER) != D3DTEXF_NONE);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                       st.TSS(stage, D3DTSS_MAGFILTER) == D3DTEXF_POINT ||
                               st.TSS(stage, D3DTSS_MAGFILTER) == D3DTEXF_NONE
                           ? GL_NEAREST
                           : GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                       MinFilter(st.TSS(stage, D3DTSS_MINFILTER), st.TSS(stage, D3DTSS_MIPFILTER)));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(st.TSS(stage, D3DTSS_ADDRESSU)));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(st.TSS(stage, D3DTSS_ADDRESSV)));
    float border[4];
    ColorToFloats(st.TSS(stage, D3DTSS_BORDERCOLOR), border);
    gl.glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    float factor[4];
    ColorToFloats(st.RS(D3DRS_TEXTUREFACTOR), factor);
    // The texture factor becomes the env colour, which TFACTOR arguments read as GL_CONSTANT.
    gl.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    SetCombiner(gl, stage, false, st.TSS(stage, D3DTSS_COLOROP), st.TSS(stage, D3DTSS_COLORARG1),
                st.TSS(stage, D3DTSS_COLORARG2));
    SetCombiner(gl, stage, true, st.TSS(stage, D3DTSS_ALPHAOP), st.TSS(stage, D3DTSS_ALPHAARG1),
                st.TSS(stage, D3DTSS_ALPHAARG2));
    return true;
}

// Draws one recorded command with client arrays taken straight from the recorded bytes. Vertices
// and State must be set.
void CD3DGLRenderer::DoDraw(const D3DCmdDraw& cmd)
{
    QOpenGLFunctions_2_1& gl = *m_gl;
    const D3DDrawState& st = *cmd.State;
    const VertexLayout layout = Layout(cmd.FVF);
    ApplyFixedFunction(st, cmd.FVF);

    // The vertex pointer already includes the offset, so indices count from it and glDrawArrays
    // starts at 0.
    const BYTE* base = cmd.Vertices->data() + cmd.VertexByteOffset;
    const GLsizei stride = GLsizei(cmd.Stride);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    // Only x, y and z are read; the rhw of pre-transformed vertices is ignored, and the
    // orthographic projection places them.
    gl.glVertexPointer(3, GL_FLOAT, stride, base);
    if (layout.hasNormal)
    {
        gl.glEnableClientState(GL_NORMAL_ARRAY);
        gl.glNormalPointer(GL_FLOAT, stride, base + layout.normal);
    }
    else
    {
        gl.glDisableClientState(GL_NORMAL_ARRAY);
        // Without normals the current normal is zero.
        gl.glNormal3f(0, 0, 0);
    }
    if (layout.hasDiffuse)
    {
        // Colours are stored as 0xAARRGGBB; GL 2.1 reads bytes as R, G, B, A.
        m_scratch.resize(size_t(cmd.VertexCount) * 4);
        for (UINT i = 0; i < cmd.VertexCount; ++i)
        {
            DWORD c;
            std::memcpy(&c, base + size_t(i) * cmd.Stride + layout.diffuse, 4);
            m_scratch[i * 4 + 0] = BYTE(c >> 16);
            m_scratch[i * 4 + 1] = BYTE(c >> 8);
            m_scratch[i * 4 + 2] = BYTE(c);
            m_scratch[i * 4 + 3] = BYTE(c >> 24);
        }
        gl.glEnableClientState(GL_COLOR_ARRAY);
        gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_scratch.data());
    }
    else
    {
        gl.glDisableClientState(GL_COLOR_ARRAY);
        gl.glColor4f(1, 1, 1, 1); // vertices without a colour are white
    }

    bool stopped = false;
    for (int s = 0; s < m_maxTextureUnits; ++s)
    {
        // Selects the unit the texture-coordinate array calls affect; ApplyTextureStage selects
        // the unit for texturing state.
        gl.glClientActiveTexture(GLenum(GL_TEXTURE0 + s));
        if (stopped || st.TSS(DWORD(s), D3DTSS_COLOROP) == D3DTOP_DISABLE)
        {
            // Every stage after a disabled one is off too.
            stopped = true;
            gl.glActiveTexture(GLenum(GL_TEXTURE0 + s));
            gl.glDisable(GL_TEXTURE_2D);
            gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            continue;
        }
        const bool on = ApplyTextureStage(st, DWORD(s));
        // The low 16 bits of TEXCOORDINDEX pick the coordinate set; higher bits are ignored.
        const UINT set = st.TSS(DWORD(s), D3DTSS_TEXCOORDINDEX) & 0xffff;
        // A stage that is off, or whose set lies beyond the FVF's count, gets the constant
        // coordinate (0,0,0,1).
        if (on && set < layout.texCount)
        {
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            gl.glTexCoordPointer(layout.texSize[set], GL_FLOAT, stride, base + layout.tex[set]);
        }
        else
        {
            gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            gl.glMultiTexCoord4f(GLenum(GL_TEXTURE0 + s), 0, 0, 0, 1);
        }
    }

    const GLenum mode = PrimitiveMode(cmd.Type);
    const GLsizei count = IndexCount(cmd.Type, cmd.PrimitiveCount);
    if (cmd.Indices)
    {
        // StartIndex counts indices, so it is scaled to bytes: 6 with 16-bit indices starts 12
        // bytes in.
        const size_t isize = cmd.Index32 ? 4 : 2;
        gl.glDrawElements(mode, count, cmd.Index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                          cmd.Indices->data() + cmd.StartIndex * isize);
    }
    else
        gl.glDrawArrays(mode, 0, count);
}
