// The disc menu's pictures: its background, the two makers' logos and the frames of the turning emblem.
// The logos and the emblem are opaque squares drawn over the very background they sit on in the menu,
// so they blend into it without any transparency.
#include "tools/artgen/ArtGen.h"
#include "tools/artgen/Noise.h"
#include "tools/artgen/Pieces2D.h"
#include "tools/artgen/StrokeFont.h"
#include "tools/artgen/Wood.h"

#include <algorithm>
#include <cmath>

namespace artgen
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kMenuW = 480, kMenuH = 360;

// The plain part of the background at a menu pixel: white at the top, a cool pale blue towards the
// bottom, lit softly from the upper left.
Rgba MenuSky(int x, int y)
{
    const float v = static_cast<float>(y) / kMenuH;
    const float dx = (x - 120.0f) / kMenuW, dy = (y - 40.0f) / kMenuH;
    const float glow = std::exp(-(dx * dx + dy * dy) * 3.0f);
    Rgba c = Mix(Rgb(250, 252, 255), Rgb(198, 222, 246), std::pow(v, 1.3f));
    return Mix(c, Rgb(255, 255, 255), 0.35f * glow);
}

// A round-ended stroke from (x0, y0) to (x1, y1), anti-aliased.
void DrawSegment(Image& img, float x0, float y0, float x1, float y1, float width, const Rgba& c)
{
    const float r = width / 2;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const float vx = x1 - x0, vy = y1 - y0, len2 = std::max(vx * vx + vy * vy, 1e-6f);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            const float t = std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f);
            const float d = std::hypot(px - t * vx, py - t * vy) - r;
            img.Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

// A ring of the given radius and line width.
void DrawRing(Image& img, float cx, float cy, float radius, float width, const Rgba& c)
{
    const int r = static_cast<int>(radius + width + 2);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
        {
            const float d = std::fabs(std::hypot(x + 0.5f, y + 0.5f) - radius) - width / 2;
            img.Blend(static_cast<int>(cx) + x, static_cast<int>(cy) + y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

// An ellipse of half-axes rx, ry, filled, with a vertical colour gradient from top to bottom.
void FillEllipse(Image& img, float cx, float cy, float rx, float ry, const Rgba& top, const Rgba& bottom)
{
    if (rx <= 0.05f)
        return;
    for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); ++y)
        for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); ++x)
        {
            const float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            // Distance to the edge in pixels, near enough for the soft edge.
            const float d = (std::sqrt(u * u + v * v) - 1) * std::min(rx, ry);
            const Rgba c = Mix(top, bottom, std::clamp((v + 1) / 2, 0.0f, 1.0f));
            img.Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

// A part of the menu's sky as a picture of its own, for the squares placed on it.
Image SkyTile(int left, int top, int w, int h)
{
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.At(x, y) = MenuSky(left + x, top + y);
    return img;
}

// A corner of a nards board seen from above: a walnut frame, a felt field with painted points and a
// few stones and dice on it.
void DrawBoardCorner(Image& img, float x0, float y0, float x1, float y1)
{
    const float frame = 12;
    img.FillRoundRect(x0 + 4, y0 + 6, x1 + 4, y1 + 6, 10, Rgba{0.1f, 0.15f, 0.3f, 0.28f});
    WoodGrain grain(9191);
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
        {
            const float g = grain.At(x * 0.02f, y * 0.09f, 0.35f);
            const Rgba wood = Mix(Rgb(150, 92, 48), Rgb(92, 50, 24), g);
            // The frame's rounded corners: coverage of a rounded rectangle of radius 10.
            const float cx = std::clamp(x + 0.5f, x0 + 10, x1 - 10), cy = std::clamp(y + 0.5f, y0 + 10, y1 - 10);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - 10;
            img.Blend(x, y, wood, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    const float fx0 = x0 + frame, fy0 = y0 + frame, fx1 = x1 - frame, fy1 = y1 - frame;
    ValueNoise felt(9292);
    for (int y = static_cast<int>(fy0); y < static_cast<int>(fy1); ++y)
        for (int x = static_cast<int>(fx0); x < static_cast<int>(fx1); ++x)
        {
            const float n = felt.Fractal(x * 0.3f, y * 0.3f, 3);
            img.At(x, y) = Scale(Rgb(226, 204, 160), 0.94f + 0.1f * n);
        }
    // The frame's inner edge in shadow.
    for (int x = static_cast<int>(fx0); x < static_cast<int>(fx1); ++x)
        for (int k = 0; k < 4; ++k)
            img.Blend(x, static_cast<int>(fy0) + k, Rgba{0, 0, 0, 1}, 0.22f * (4 - k) / 4);

    // Six points down from the top edge and six up from the bottom edge, alternating colours.
    const int points = 6;
    const float pw = (fx1 - fx0) / points, ph = (fy1 - fy0) * 0.4f;
    const Rgba red = Rgb(150, 36, 30), dark = Rgb(40, 44, 58);
    for (int y = static_cast<int>(fy0); y < static_cast<int>(fy1); ++y)
        for (int x = static_cast<int>(fx0); x < static_cast<int>(fx1); ++x)
        {
            const int i = std::min(points - 1, static_cast<int>((x + 0.5f - fx0) / pw));
            const float centre = fx0 + (i + 0.5f) * pw;
            const bool top = (y + 0.5f) < (fy0 + fy1) / 2;
            const float depth = top ? (y + 0.5f - fy0) : (fy1 - (y + 0.5f));
            const float half = pw * 0.46f * (1 - depth / ph);
            const float d = std::fabs(x + 0.5f - centre) - half;
            const Rgba c = ((i + (top ? 0 : 1)) % 2) ? red : dark;
            if (depth < ph)
                img.Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f) * 0.9f);
        }
    // Stones on a few points, as in the opening of a long game, and a pair of dice.
    const float r = pw * 0.42f;
    auto stack = [&](int point, bool top, int count, bool light)
    {
        const float cx = fx0 + (point + 0.5f) * pw;
        for (int k = 0; k < count; ++k)
        {
            const float cy = top ? fy0 + r + 2 + k * r * 1.9f : fy1 - r - 2 - k * r * 1.9f;
            DrawStone2D(img, cx, cy, r, light);
        }
    };
    stack(0, true, 4, true);
    stack(5, false, 3, false);
    stack(2, false, 2, true);
    stack(4, true, 2, false);
    DrawDie2D(img, fx0 + pw * 2.3f, (fy0 + fy1) / 2 - 2, 24, 5, 0.35f);
    DrawDie2D(img, fx0 + pw * 3.6f, (fy0 + fy1) / 2 + 4, 24, 3, -0.25f);
}

Image PaintMenuBackground()
{
    Image img(kMenuW, kMenuH);
    ForEachRow(kMenuH,
               [&](int y)
               {
                   for (int x = 0; x < kMenuW; ++x)
                       img.At(x, y) = MenuSky(x, y);
               });
    // A faint wave along the bottom, under the maker line.
    for (int x = 0; x < kMenuW; ++x)
    {
        const float crest = 318 + 10 * std::sin(x * 0.013f + 0.6f) + 5 * std::sin(x * 0.031f);
        for (int y = static_cast<int>(crest) - 1; y < kMenuH; ++y)
            img.Blend(x, y, Rgb(150, 190, 238), std::clamp(y + 0.5f - crest, 0.0f, 1.0f) * 0.35f);
    }

    // The title, lettered in the buttons' blues.
    TextStyle title;
    title.size = 28;
    title.weight = 0.2f;
    title.outline = 2.0f;
    title.outlineColour = Rgb(3, 40, 70);
    title.shadow = 3;
    title.fill = [](float f) { return Mix(Rgb(150, 214, 252), Rgb(9, 120, 210), std::clamp(f, 0.0f, 1.0f)); };
    const float tw = TextWidth("Orvane", title);
    DrawText(img, "Orvane", 24 + (232 - tw) / 2, 64, title);
    for (int x = 40; x < 240; ++x)
        img.Blend(x, 80, Rgb(9, 140, 227), 1.0f - std::fabs(x - 140.0f) / 100.0f);

    DrawBoardCorner(img, 24, 96, 256, 312);

    // A pale card behind the three button rows, with a soft shadow.
    img.FillRoundRect(276, 152, 410, 266, 8, Rgba{0.05f, 0.2f, 0.45f, 0.18f});
    img.FillRoundRect(272, 148, 406, 262, 8, Rgba{1, 1, 1, 0.75f});
    return img;
}

// The first maker's badge: a deep blue disc with a white monogram.
Image PaintKelvoLogo()
{
    Image img = SkyTile(272, 8, 64, 64);
    img.FillCircle(33, 34, 29, Rgba{0.05f, 0.15f, 0.35f, 0.3f});
    FillEllipse(img, 32, 32, 29, 29, Rgb(70, 170, 246), Rgb(6, 70, 150));
    DrawRing(img, 32, 32, 26, 1.5f, Rgba{1, 1, 1, 0.75f});
    const Rgba white{1, 1, 1, 1};
    DrawSegment(img, 24, 17, 24, 47, 6, white);
    DrawSegment(img, 25, 33, 41, 17, 6, white);
    DrawSegment(img, 29, 30, 42, 47, 6, white);
    img.FillCircle(24, 22, 8, Rgba{1, 1, 1, 0.08f});
    return img;
}

// The second maker's badge: an orange rounded square with a white globe.
Image PaintRiloLogo()
{
    Image img = SkyTile(344, 8, 64, 64);
    img.FillRoundRect(5, 6, 63, 63, 12, Rgba{0.05f, 0.15f, 0.35f, 0.3f});
    img.FillRoundRect(3, 3, 61, 61, 12, Rgb(178, 60, 16));
    img.FillRoundRect(4, 4, 60, 60, 11, Rgb(246, 132, 40));
    for (int y = 4; y < 32; ++y)
        for (int x = 4; x < 60; ++x)
            img.Blend(x, y, Rgba{1, 1, 1, 1}, 0.18f * (32 - y) / 28.0f);
    const Rgba white{1, 1, 1, 1};
    DrawRing(img, 32, 32, 18, 3, white);
    DrawSegment(img, 14, 32, 50, 32, 2.5f, white);
    DrawSegment(img, 32, 14, 32, 50, 2.5f, white);
    for (int k = 0; k < 2; ++k)
    {
        // The two meridians: half-ellipses either side of the middle.
        const float rx = 9;
        for (int i = 0; i < 40; ++i)
        {
            const float a0 = -kPi / 2 + kPi * i / 40, a1 = -kPi / 2 + kPi * (i + 1) / 40;
            const float s = k ? 1.0f : -1.0f;
            DrawSegment(img, 32 + s * rx * std::cos(a0), 32 + 18 * std::sin(a0), 32 + s * rx * std::cos(a1),
                        32 + 18 * std::sin(a1), 2, white);
        }
    }
    DrawSegment(img, 17, 23, 47, 23, 2, white);
    DrawSegment(img, 17, 41, 47, 41, 2, white);
    return img;
}

// The emblem: a stone turning about its upright axis, its light face and its dark face in turn, as the
// two sides of the game. The frames are stacked from the top, each 64 by 64.
constexpr int kEmblemFrames = 36;

Image PaintEmblemStrip()
{
    const int size = 64;
    Image strip(size, size * kEmblemFrames);
    for (int f = 0; f < kEmblemFrames; ++f)
    {
        Image frame = SkyTile(416, 0, size, size);
        const float a = 2 * kPi * f / kEmblemFrames;
        const float c = std::cos(a);
        const float r = 22, thick = 5;
        const float rx = r * std::fabs(c);
        // The shadow on the ground keeps its width; the rim shows as the stone turns edge-on.
        FillEllipse(frame, 33, 56, r, 4, Rgba{0.05f, 0.15f, 0.35f, 0.25f}, Rgba{0.05f, 0.15f, 0.35f, 0.25f});
        const float rim = thick * std::fabs(std::sin(a));
        const float side = std::sin(a) >= 0 ? 1.0f : -1.0f;
        FillEllipse(frame, 32 + side * rim / 2, 30, rx + rim / 2, r, Rgb(120, 84, 44), Rgb(70, 44, 22));
        const bool light = c >= 0;
        const Rgba faceTop = light ? Rgb(250, 242, 224) : Rgb(96, 60, 46);
        const Rgba faceBottom = light ? Rgb(214, 196, 164) : Rgb(40, 22, 16);
        FillEllipse(frame, 32 - side * rim / 2, 30, rx, r, faceTop, faceBottom);
        // The ring carved into each face.
        if (rx > 3)
        {
            const Rgba ring = light ? Rgb(168, 118, 60) : Rgb(206, 160, 80);
            for (int i = 0; i < 48; ++i)
            {
                const float b0 = 2 * kPi * i / 48, b1 = 2 * kPi * (i + 1) / 48;
                const float k = 0.62f;
                DrawSegment(frame, 32 - side * rim / 2 + k * rx * std::cos(b0), 30 + k * r * std::sin(b0),
                            32 - side * rim / 2 + k * rx * std::cos(b1), 30 + k * r * std::sin(b1), 2.2f, ring);
            }
        }
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                strip.At(x, f * size + y) = frame.At(x, y);
    }
    return strip;
}
} // namespace

void WriteLauncherPictures(std::vector<ArtFile>& out)
{
    out.push_back({Place::Gdata, "autog.bmp", EncodeBmp(PaintMenuBackground())});
    out.push_back({Place::Gdata, "kelvo.bmp", EncodeBmp(PaintKelvoLogo())});
    out.push_back({Place::Gdata, "rilo.bmp", EncodeBmp(PaintRiloLogo())});
    out.push_back({Place::Gdata, "rotau.bmp", EncodeBmp(PaintEmblemStrip())});
}
} // namespace artgen
