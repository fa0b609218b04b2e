#pragma once
// Text drawn through the device: the glyphs are drawn once into a texture, each character is then a
// textured quad in screen pixels. The glyph set covers code points 32..255 and the Cyrillic letters and
// punctuation of the Russian code page, so the game's texts of both languages draw; anything else draws as
// '?'. Texts are UTF-8.
#include "platform/d3d8/d3d8.h"

#include <string>
#include <unordered_map>

#define D3DFONT_BOLD 0x0001u
#define D3DFONT_ITALIC 0x0002u

class C3DFont
{
public:
    // Height in points.
    C3DFont(const char* strFontName, DWORD dwHeight, DWORD dwFlags = 0);
    ~C3DFont();

    C3DFont(const C3DFont&) = delete;
    C3DFont& operator=(const C3DFont&) = delete;

    // Builds the glyph texture for the device; E_FAIL when no glyphs can be drawn (no font system).
    HRESULT InitDeviceResources(IDirect3DDevice8* pDevice);
    HRESULT RestoreDeviceResources();
    HRESULT InvalidateDeviceResources();
    HRESULT DeleteDeviceResources();

    // Draws at (sx, sy) in back-buffer pixels; '\n' starts a new line. Restores every state it changes.
    HRESULT DrawText(float sx, float sy, D3DCOLOR dwColor, const char* strText, DWORD dwFlags = 0);
    HRESULT GetTextExtent(const char* strText, SIZE* pSize) const;

    IDirect3DTexture8* GetTexture() const { return m_pTexture; }
    const char* GetFontName() const { return m_strFontName.c_str(); }
    DWORD GetHeight() const { return m_dwFontHeight; }

private:
    struct Glyph
    {
        float tu0, tv0, tu1, tv1; // texture rectangle
        float width;              // advance in pixels
    };
    const Glyph* Find(char32_t c) const;

    std::string m_strFontName;
    DWORD m_dwFontHeight;
    DWORD m_dwFontFlags;
    IDirect3DDevice8* m_pDevice = nullptr; // not owned: the view's device outlives the font's resources
    IDirect3DTexture8* m_pTexture = nullptr;
    DWORD m_dwTexWidth = 0, m_dwTexHeight = 0;
    float m_fLineHeight = 0;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};
