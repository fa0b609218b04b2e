// The frame's small pictures: toolbar 128's button images, the menu bar's system button (131) and the
// game's icon (128). Toolbar pictures use light grey (192, 192, 192) as their see-through colour, as
// toolbar bitmaps do, so the game maps that colour to transparent when it loads them.
#include "tools/artgen/ArtGen.h"

#include <cmath>

namespace artgen
{
namespace
{
const Rgba kKey = Rgb(192, 192, 192);

// A round-capped stroke from (x0, y0) to (x1, y1).
void Stroke(Image& img, float x0, float y0, float x1, float y1, float width, const Rgba& c)
{
    const float len = std::hypot(x1 - x0, y1 - y0);
    const int steps = std::max(1, static_cast<int>(len * 3));
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / steps;
        img.FillCircle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
    }
}

// Paints one 22 by 20 button image at column ox of the strip.
void Button(Image& img, int ox, int which)
{
    const float x = static_cast<float>(ox);
    const Rgba ink = Rgb(40, 40, 48), wood = Rgb(150, 96, 52), ivory = Rgb(245, 240, 225),
               red = Rgb(190, 40, 30), green = Rgb(40, 140, 70), blue = Rgb(40, 80, 170),
               gold = Rgb(230, 180, 40);
    switch (which)
    {
    case 0: // new game: a board with two stones
        img.FillRoundRect(x + 2, 3, x + 20, 17, 2, wood);
        img.FillRoundRect(x + 4, 5, x + 18, 15, 1, Rgb(220, 200, 160));
        img.FillCircle(x + 8, 10, 3, ivory);
        img.FillCircle(x + 14, 10, 3, ink);
        break;
    case 1: // roll: two dice
        img.FillRoundRect(x + 1, 4, x + 11, 14, 2, ivory);
        img.FillRoundRect(x + 10, 7, x + 20, 17, 2, red);
        img.FillCircle(x + 4, 7, 1.2f, ink);
        img.FillCircle(x + 8, 11, 1.2f, ink);
        img.FillCircle(x + 15, 12, 1.2f, ivory);
        break;
    case 2: // hint: a light bulb
        img.FillCircle(x + 11, 8, 5.5f, gold);
        img.FillRoundRect(x + 8, 13, x + 14, 18, 1, Rgb(120, 120, 130));
        break;
    case 3: // undo: a curved arrow to the left
        for (int a = 0; a <= 180; a += 10)
        {
            const float r = a * 3.14159f / 180;
            img.FillCircle(x + 11 + 6 * std::cos(r), 11 - 6 * std::sin(r), 1.3f, blue);
        }
        Stroke(img, x + 5, 11, x + 2, 7, 2.5f, blue);
        Stroke(img, x + 5, 11, x + 8, 7, 2.5f, blue);
        break;
    case 4: // interface theme: a palette
        img.FillCircle(x + 11, 10, 8, Rgb(200, 160, 110));
        img.FillCircle(x + 7, 7, 1.8f, red);
        img.FillCircle(x + 12, 5, 1.8f, green);
        img.FillCircle(x + 16, 8, 1.8f, blue);
        img.FillCircle(x + 13, 14, 2.2f, kKey);
        break;
    case 5: // 2D view: a flat square grid
        img.FillRoundRect(x + 3, 3, x + 19, 17, 1, green);
        Stroke(img, x + 11, 3, x + 11, 17, 1, ivory);
        Stroke(img, x + 3, 10, x + 19, 10, 1, ivory);
        break;
    case 6: // 3D view: a cube
        Stroke(img, x + 4, 7, x + 11, 3, 1.5f, ink);
        Stroke(img, x + 11, 3, x + 18, 7, 1.5f, ink);
        Stroke(img, x + 4, 7, x + 11, 11, 1.5f, ink);
        Stroke(img, x + 18, 7, x + 11, 11, 1.5f, ink);
        Stroke(img, x + 4, 7, x + 4, 14, 1.5f, ink);
        Stroke(img, x + 18, 7, x + 18, 14, 1.5f, ink);
        Stroke(img, x + 11, 11, x + 11, 18, 1.5f, ink);
        Stroke(img, x + 4, 14, x + 11, 18, 1.5f, ink);
        Stroke(img, x + 18, 14, x + 11, 18, 1.5f, ink);
        break;
    case 7: // camera back to normal: an eye
        img.FillCircle(x + 11, 10, 7, ivory);
        img.FillCircle(x + 11, 10, 4, blue);
        img.FillCircle(x + 11, 10, 2, ink);
        break;
    default: // help: a question mark
        img.FillCircle(x + 11, 10, 8.5f, blue);
        for (int a = -40; a <= 200; a += 10)
        {
            const float r = a * 3.14159f / 180;
            img.FillCircle(x + 11 + 3.2f * std::cos(r), 7.5f - 3.2f * std::sin(r), 1.2f, ivory);
        }
        Stroke(img, x + 11, 10.5f, x + 11, 12.5f, 2.2f, ivory);
        img.FillCircle(x + 11, 15.5f, 1.3f, ivory);
        break;
    }
}
} // namespace

void WriteFrameIcons(std::vector<ArtFile>& out)
{
    // Toolbar 128: one image for each of its nine buttons, in button order.
    constexpr int kButtons = 9;
    Image strip(22 * kButtons, 20, kKey);
    for (int i = 0; i < kButtons; ++i)
        Button(strip, 22 * i, i);
    out.push_back({Place::Art, "Toolbar128.bmp", EncodeBmp(strip)});

    // Bitmap 131: the menu bar's system button, a die face.
    Image system(16, 15, kKey);
    system.FillRoundRect(1, 1, 15, 14, 3, Rgb(245, 240, 225));
    for (auto [px, py] : {std::pair{5.0f, 4.5f}, {8.0f, 7.5f}, {11.0f, 10.5f}})
        system.FillCircle(px, py, 1.4f, Rgb(40, 40, 48));
    out.push_back({Place::Art, "MenuBar131.bmp", EncodeBmp(system)});

    out.push_back({Place::Art, "Icon128.bmp", EncodeBmp(PaintGameIcon())});
}

Image PaintGameIcon()
{
    // A board with a white and a black stone.
    Image icon(32, 32, Rgb(150, 96, 52));
    icon.FillRoundRect(3, 3, 29, 29, 2, Rgb(225, 205, 165));
    icon.FillCircle(11, 16, 6, Rgb(245, 240, 225));
    icon.FillCircle(21, 16, 6, Rgb(40, 40, 48));
    return icon;
}
} // namespace artgen
