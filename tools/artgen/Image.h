#pragma once
// Pictures as the generator paints them (linear float RGBA, row 0 at the top) and the writers of the
// file formats the game reads: TGA (uncompressed, bottom-up), BMP (24-bit, bottom-up) and PNG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen
{
using Bytes = std::vector<std::uint8_t>;

struct Rgba
{
    float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba Mix(const Rgba& x, const Rgba& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba Scale(const Rgba& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Rgba Rgb(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

class Image
{
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    Rgba& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_nWidth + x]; }
    const Rgba& At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_nWidth + x]; }
    // Blends colour c over pixel (x, y) with coverage t (0..1) times the colour's alpha; off-picture
    // pixels are ignored so shapes may run over the border.
    void Blend(int x, int y, const Rgba& c, float t);

    // Anti-aliased filled shapes, coverage from the signed distance to the edge.
    void FillCircle(float cx, float cy, float radius, const Rgba& c);
    void FillRoundRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c);

    // One channel value 0..255 with rounding and clamping.
    static std::uint8_t Byte(float v);

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<Rgba> m_pixels;
};

// Calls paintRow(y) for every row 0..height-1, spread over a few threads. Rows must not depend on each
// other, so the result is the same whatever the split.
void ForEachRow(int height, const std::function<void(int)>& paintRow);

// Uncompressed true-colour TGA, bottom-left origin; 32 bits with an 8-bit alpha when withAlpha is set.
Bytes EncodeTga(const Image& image, bool withAlpha = false);
// 24-bit bottom-up BMP (BITMAPFILEHEADER + BITMAPINFOHEADER, rows padded to 4 bytes).
Bytes EncodeBmp(const Image& image);
// 8-bit RGB PNG through libpng; empty on failure.
Bytes EncodePng(const Image& image);
} // namespace artgen
