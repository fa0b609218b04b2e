/*
 * Draws screen-space text through a Direct3D 8 device by rendering every supported character once
 * into a texture atlas with Qt, then emitting one textured quad per character. InitDeviceResources
 * lays out the glyph set, paints it, records each glyph's texture rectangle and advance in
 * m_glyphs, and copies the coverage into a managed texture. DrawText and GetTextExtent read those
 * glyphs through Find, which falls back to '?'. So InitDeviceResources must succeed before
 * anything draws. DeleteDeviceResources releases the texture and forgets the device and glyphs;
 * the destructor and every new initialisation go through it.
 */
#include "game/scene/Font3D.h"

#include "game/scene/FrameworkUtil.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The characters the glyph texture holds.
std::u32string GlyphSet()
{
    // Builds 298 code points in order: 95 printable ASCII, 96 from 160 to 255, 95 Cyrillic from
    // U+0401, and 12 punctuation signs. The space comes first, which DrawText relies on.
    std::u32string s;
    for (char32_t c = 32; c < 127; ++c)
        s.push_back(c);
    for (char32_t c = 160; c < 256; ++c)
        s.push_back(c);
    for (char32_t c = 0x401; c < 0x460; ++c)
        s.push_back(c);
    for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u201E', U'\u2022',
                       U'\u2026', U'\u2116', U'\u20AC', U'\u2122'})
        s.push_back(c);
    return s;
}

// Pre-transformed vertex: x and y are back-buffer pixels, rhw 1, and the layout must match
// kFontFVF field for field.
struct FontVertex
{
    float x, y, z, rhw;
    DWORD color;
    float tu, tv;
};
constexpr DWORD kFontFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
} // namespace

// A null font name becomes an empty string, which QFont then resolves to some default family.
C3DFont::C3DFont(const char* strFontName, DWORD dwHeight, DWORD dwFlags)
    : m_strFontName(strFontName ? strFontName : ""), m_dwFontHeight(dwHeight), m_dwFontFlags(dwFlags)
{
}

// Invalidate is a no-op; Delete releases the texture if one was created.
C3DFont::~C3DFont()
{
    InvalidateDeviceResources();
    DeleteDeviceResources();
}

// Returns the glyph for c, else the '?' glyph, else nullptr when no glyphs exist (before
// initialisation or after a failure).
const C3DFont::Glyph* C3DFont::Find(char32_t c) const
{
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) it = m_glyphs.find(U'?');
    return it == m_glyphs.end() ? nullptr : &it->second;
}

// On any failure the texture is null and no glyphs remain, so DrawText returns E_FAIL afterwards.
HRESULT C3DFont::InitDeviceResources(IDirect3DDevice8* pDevice)
{
    // Releases any earlier texture and glyphs first, so calling this again for a new device leaks
    // nothing.
    DeleteDeviceResources();
    if (!pDevice) return E_INVALIDARG;
    m_pDevice = pDevice;
    // Glyphs come from the window system's fonts, which need the application object.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return E_FAIL;

    QFont font(QString::fromUtf8(m_strFontName.c_str()));
    // Points are converted to pixels at 96 per inch, e.g. 12 pt gives 16 px; the minimum of 1
    // keeps a zero height valid.
    font.setPixelSize(std::max(1, int(std::lround(m_dwFontHeight * 96.0 / 72.0))));
    font.setBold(m_dwFontFlags & D3DFONT_BOLD);
    font.setItalic(m_dwFontFlags & D3DFONT_ITALIC);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QFontMetricsF fm(font);
    m_fLineHeight = float(std::ceil(fm.height()));

    // Lay the glyphs out in rows on a square power-of-two texture large enough for all of them.
    const std::u32string set = GlyphSet();
    // Each row is the font height plus one pixel of padding above and below, so filtering never
    // picks up a neighbouring row.
    const int cell = int(std::ceil(fm.height())) + 2;
    DWORD side = 128;
    // A dry run of the same layout as the painting loop; side doubles from 128 until all glyphs
    // fit, and stops at 2048 even if they do not.
    for (;; side *= 2)
    {
        int x = 1, y = 1;
        bool fits = true;
        for (char32_t c : set)
        {
            // Each cell is the advance plus two pixels of padding, one on each side.
            const int w = int(std::ceil(fm.horizontalAdvance(QString::fromUcs4(&c, 1)))) + 2;
            if (x + w > int(side)) x = 1, y += cell;
            if (y + cell > int(side))
            {
                fits = false;
                break;
            }
            x += w;
        }
        if (fits || side >= 2048) break;
    }

    // The raster engine's own format: painting needs no conversion (which Qt would spread over worker
    // threads for a picture this size).
    QImage image{int(side), int(side), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::white);
        int x = 1, y = 1;
        for (char32_t c : set)
        {
            const QString s = QString::fromUcs4(&c, 1);
            const float adv = float(fm.horizontalAdvance(s));
            const int w = int(std::ceil(adv)) + 2;
            if (x + w > int(side)) x = 1, y += cell;
            // At 2048 a set that does not fit is cut here, and the characters left out draw as '?'
            // through Find.
            if (y + cell > int(side)) break;
            // The text is drawn one pixel into the cell, past the left padding, with its baseline
            // at the ascent below the cell top.
            p.drawText(QPointF(x + 1, y + fm.ascent()), s);
            // Texture coordinates are normalised by side, and width keeps the padded cell width,
            // from which DrawText and GetTextExtent subtract the padding.
            m_glyphs[c] = Glyph{float(x) / side, float(y) / side, float(x + w) / side, float(y + cell) / side,
                                float(w)};
            x += w;
        }
    }

    // A managed texture survives device resets, which is why Restore and Invalidate have nothing
    // to do.
    HRESULT hr = pDevice->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTexture);
    if (FAILED(hr))
    {
        m_glyphs.clear();
        return hr;
    }
    D3DLOCKED_RECT lr;
    // Locking the whole top level with no flags gives write access to every row through lr.Pitch.
    hr = m_pTexture->LockRect(0, &lr, nullptr, 0);
    if (FAILED(hr))
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
        m_glyphs.clear();
        return hr;
    }
    // White glyphs: the coverage is the alpha, the colour stays white so filtering never darkens edges.
    for (DWORD row = 0; row < side; ++row)
    {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(int(row)));
        auto* dst = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + row * lr.Pitch);
        for (DWORD x = 0; x < side; ++x)
            dst[x] = (DWORD(qAlpha(src[x])) << 24) | 0x00FFFFFFu;
    }
    m_pTexture->UnlockRect(0);
    // Set only on success, so a failed call leaves the earlier values, which are then unused
    // because no glyphs exist.
    m_dwTexWidth = m_dwTexHeight = side;
    return S_OK;
}

HRESULT C3DFont::RestoreDeviceResources()
{
    return S_OK;
}

HRESULT C3DFont::InvalidateDeviceResources()
{
    return S_OK;
}

// Safe to call repeatedly: the texture pointer is cleared after release.
HRESULT C3DFont::DeleteDeviceResources()
{
    if (m_pTexture)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
    m_glyphs.clear();
    m_pDevice = nullptr;
    return S_OK;
}

// Width is the longest line and height is one line height per line, e.g. "ab\nc" is two lines
// high; unknown characters measure as '?'.
HRESULT C3DFont::GetTextExtent(const char* strText, SIZE* pSize) const
{
    if (!strText || !pSize) return E_FAIL;
    float width = 0, maxWidth = 0;
    float height = m_fLineHeight;
    for (char32_t c : Utf8ToCodePoints(strText))
    {
        if (c == U'\n')
        {
            width = 0;
            height += m_fLineHeight;
            continue;
        }
        // Subtracting the two pixels of padding gives the advance, exactly as DrawText steps sx.
        if (const Glyph* g = Find(c)) width += g->width - 2;
        maxWidth = std::max(maxWidth, width);
    }
    // The width is rounded up to whole pixels; the height is truncated, since line heights are
    // already whole.
    pSize->cx = LONG(std::ceil(maxWidth));
    pSize->cy = LONG(height);
    return S_OK;
}

// The flags argument is ignored.
HRESULT C3DFont::DrawText(float sx, float sy, D3DCOLOR dwColor, const char* strText, DWORD)
{
    if (!m_pDevice || !m_pTexture || !strText) return E_FAIL;

    std::vector<FontVertex> v;
    const float lineStart = sx;
    // All cells share the font's row height, read from the space glyph, which exists whenever any
    // glyph does because it is laid out first.
    const float cellH = (m_glyphs.empty() ? 0 : (Find(U' ')->tv1 - Find(U' ')->tv0) * m_dwTexHeight);
    for (char32_t c : Utf8ToCodePoints(strText))
    {
        if (c == U'\n')
        {
            sx = lineStart;
            sy += m_fLineHeight;
            continue;
        }
        const Glyph* g = Find(c);
        if (!g) continue;
        const float x0 = sx - 1.5f, y0 = sy - 1.5f; // pixel centres line up with texel centres
        const float x1 = x0 + g->width, y1 = y0 + cellH;
        // A space emits no quad but still advances the pen.
        if (c != U' ')
        {
            // Two triangles per character, both with the same winding; culling is turned off below
            // anyway.
            const FontVertex q[6] = {
                {x0, y1, 0.9f, 1.0f, dwColor, g->tu0, g->tv1}, {x0, y0, 0.9f, 1.0f, dwColor, g->tu0, g->tv0},
                {x1, y1, 0.9f, 1.0f, dwColor, g->tu1, g->tv1}, {x1, y0, 0.9f, 1.0f, dwColor, g->tu1, g->tv0},
                {x1, y1, 0.9f, 1.0f, dwColor, g->tu1, g->tv1}, {x0, y0, 0.9f, 1.0f, dwColor, g->tu0, g->tv0}};
            v.insert(v.end(), q, q + 6);
        }
        sx += g->width - 2;
    }
    // A text of only spaces, line breaks or unknown characters with no glyphs touches no device
    // state.
    if (v.empty()) return S_OK;

    // Save what we change and put it back, so the scene's own states are untouched.
    static const D3DRENDERSTATETYPE kStates[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                                                 D3DRS_ZENABLE,          D3DRS_LIGHTING, D3DRS_CULLMODE,
                                                 D3DRS_ALPHATESTENABLE,  D3DRS_FOGENABLE};
    static const D3DTEXTURESTAGESTATETYPE kStageStates[] = {
        D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP,  D3DTSS_ALPHAARG1,
        D3DTSS_ALPHAARG2, D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_MIPFILTER};
    // Per-state buffers sized from the lists above, so adding a state to a list keeps them
    // matched.
    DWORD saved[std::size(kStates)], savedStage[std::size(kStageStates)], savedFVF = 0;
    for (size_t i = 0; i < std::size(kStates); ++i)
        m_pDevice->GetRenderState(kStates[i], &saved[i]);
    for (size_t i = 0; i < std::size(kStageStates); ++i)
        m_pDevice->GetTextureStageState(0, kStageStates[i], &savedStage[i]);
    // In Direct3D 8 the fixed-function vertex format is the vertex shader handle, so this saves
    // the caller's format.
    m_pDevice->GetVertexShader(&savedFVF);
    IDirect3DBaseTexture8* pSavedTexture = nullptr;
    // GetTexture adds a reference to what it returns, released once the texture is put back.
    m_pDevice->GetTexture(0, &pSavedTexture);

    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Texture modulated by the diffuse colour: the white glyph takes dwColor, and its coverage is
    // scaled by dwColor's alpha.
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Point sampling keeps glyph edges sharp, since quads map texels one to one.
    m_pDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_pDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    m_pDevice->SetTexture(0, m_pTexture);
    m_pDevice->SetVertexShader(kFontFVF);
    // DrawPrimitiveUP takes the triangle count, six vertices per character giving two.
    const HRESULT hr =
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v.data(), sizeof(FontVertex));

    // The restore happens whether the draw succeeded or not; the draw's own result is what is
    // returned.
    for (size_t i = 0; i < std::size(kStates); ++i)
        m_pDevice->SetRenderState(kStates[i], saved[i]);
    for (size_t i = 0; i < std::size(kStageStates); ++i)
        m_pDevice->SetTextureStageState(0, kStageStates[i], savedStage[i]);
    m_pDevice->SetVertexShader(savedFVF);
    m_pDevice->SetTexture(0, pSavedTexture);
    if (pSavedTexture) pSavedTexture->Release();
    return hr;
}
