// The flat pictures: the marble background, the splash picture and the default theme file.
#include "tools/artgen/ArtGen.h"
#include "tools/artgen/Noise.h"
#include "tools/artgen/Pieces2D.h"
#include "tools/artgen/StrokeFont.h"

#include <algorithm>
#include <cmath>

namespace artgen
{
namespace
{
constexpr float kTwoPi = 6.28318530718f;

// Soft grey-beige marble that tiles: every noise term and the vein bands wrap at the picture's edges, so
// the interface background continues across the tile grid.
struct MarbleLook
{
    Rgba light, dim, vein;
};
const MarbleLook kWhiteMarble{Rgb(226, 221, 210), Rgb(196, 190, 178), Rgb(138, 128, 118)};

Image PaintMarble(int size, const MarbleLook& look = kWhiteMarble)
{
    Image img(size, size);
    ValueNoise turb(7171, 4, 4), cloud(7272, 3, 3), fine(7373, 32, 32);
    const Rgba light = look.light, dim = look.dim, vein = look.vein;
    ForEachRow(size,
               [&](int y)
               {
                   for (int x = 0; x < size; ++x)
                   {
                       float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
                       float t = turb.Fractal(u * 4, v * 4, 4, 0.45f);
                       float cl = cloud.Fractal(u * 3, v * 3, 3);
                       // Bands at whole periods across the tile (2 along u, 1 along v), bent by the
                       // turbulence.
                       float band = std::sin(kTwoPi * (2 * u + v) + t * 7.0f);
                       float veinK = std::pow(1.0f - std::fabs(band), 7.0f);
                       float band2 = std::sin(kTwoPi * (u - 2 * v) + t * 6.0f + 1.3f);
                       float vein2 = std::pow(1.0f - std::fabs(band2), 16.0f);
                       Rgba c = Mix(light, dim, std::clamp(cl * 1.6f - 0.4f, 0.0f, 1.0f));
                       c = Scale(c, 0.97f + 0.06f * fine.At(u * 32, v * 32));
                       c = Mix(c, vein, 0.45f * veinK + 0.3f * vein2);
                       img.At(x, y) = c;
                   }
               });
    return img;
}

} // namespace

void DrawDie2D(Image& img, float cx, float cy, float size, int value, float angle)
{
    // A die seen from above, turned by angle: rounded square with a shaded rim and its pips.
    Image tile(static_cast<int>(size * 1.6f), static_cast<int>(size * 1.6f), Rgba{0, 0, 0, 0});
    const float o = size * 0.3f;
    tile.FillRoundRect(o + 2, o + 3, o + size + 2, o + size + 3, size * 0.18f, Rgba{0, 0, 0, 0.45f});
    tile.FillRoundRect(o, o, o + size, o + size, size * 0.18f, Rgb(214, 204, 184));
    tile.FillRoundRect(o + 1, o + 1, o + size - 2, o + size - 2, size * 0.16f, Rgb(248, 243, 230));
    const float a = 0.25f, b = 0.5f, c = 0.75f;
    std::vector<std::pair<float, float>> pips;
    switch (value)
    {
    case 3:
        pips = {{a, a}, {b, b}, {c, c}};
        break;
    case 5:
        pips = {{a, a}, {c, a}, {b, b}, {a, c}, {c, c}};
        break;
    default:
        pips = {{a, a}, {c, a}, {a, b}, {c, b}, {a, c}, {c, c}};
        break;
    }
    for (auto [px, py] : pips)
        tile.FillCircle(o + px * size, o + py * size, size * 0.085f, Rgb(24, 22, 26));
    const float cs = std::cos(angle), sn = std::sin(angle), hc = tile.Width() / 2.0f;
    const int reach = static_cast<int>(hc * 1.5f);
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x)
        {
            // Nearest sample of the turned tile.
            float tx = cs * x + sn * y + hc, ty = -sn * x + cs * y + hc;
            int ix = static_cast<int>(tx), iy = static_cast<int>(ty);
            if (ix < 0 || iy < 0 || ix >= tile.Width() || iy >= tile.Height()) continue;
            const Rgba& p = tile.At(ix, iy);
            img.Blend(static_cast<int>(cx) + x, static_cast<int>(cy) + y, {p.r, p.g, p.b, 1}, p.a);
        }
}

void DrawStone2D(Image& img, float cx, float cy, float r, bool light)
{
    const Rgba body = light ? Rgb(236, 226, 204) : Rgb(46, 26, 20);
    const Rgba ring = light ? Rgb(160, 112, 58) : Rgb(206, 160, 80);
    img.FillCircle(cx + 2, cy + 3, r, Rgba{0, 0, 0, 0.45f});
    img.FillCircle(cx, cy, r, Scale(body, 0.8f));
    img.FillCircle(cx - 0.6f, cy - 0.6f, r - 1.5f, body);
    img.FillCircle(cx, cy, r * 0.66f, ring);
    img.FillCircle(cx, cy, r * 0.6f, body);
    img.FillCircle(cx - r * 0.3f, cy - r * 0.3f, r * 0.28f, Rgba{1, 1, 1, 0.18f});
}

namespace
{
Image PaintSplash()
{
    const int w = 400, h = 300;
    Image img(w, h);
    ValueNoise felt(8181);
    // Deep green baize, lit in the middle.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float dx = (x - w * 0.5f) / w, dy = (y - h * 0.42f) / h;
            float light = std::exp(-(dx * dx + dy * dy) * 5.0f);
            Rgba c = Mix(Rgb(6, 30, 20), Rgb(24, 92, 58), light);
            img.At(x, y) = Scale(c, 0.92f + 0.16f * felt.Fractal(x * 0.35f, y * 0.35f, 3));
        }
    // A double gold frame.
    const Rgba gold = Rgb(214, 172, 90);
    auto frame = [&](float inset, float width)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float d = std::min(
                    {x + 0.5f - inset, w - inset - (x + 0.5f), y + 0.5f - inset, h - inset - (y + 0.5f)});
                img.Blend(x, y, gold, std::clamp(width / 2 + 0.5f - std::fabs(d), 0.0f, 1.0f));
            }
    };
    frame(8, 2.0f);
    frame(13, 1.0f);

    TextStyle title;
    title.size = 46;
    title.weight = 0.17f;
    title.outline = 2.0f;
    title.outlineColour = Rgb(60, 36, 10);
    title.shadow = 4;
    title.fill = [](float f)
    { return Mix(Rgb(255, 236, 160), Rgb(196, 132, 40), std::clamp(f, 0.0f, 1.0f)); };
    const float tw = TextWidth("Orvane", title);
    DrawText(img, "Orvane", (w - tw) / 2, 128, title);

    // An ornament under the title: a line with a diamond.
    for (int x = 90; x < 310; ++x)
    {
        float fade = 1.0f - std::fabs(x - 200.0f) / 110.0f;
        img.Blend(x, 152, gold, fade);
    }
    for (int y = 146; y <= 158; ++y)
        for (int x = 194; x <= 206; ++x)
            img.Blend(x, y, gold,
                      std::clamp(6.5f - (std::fabs(x - 200.0f) + std::fabs(y - 152.0f)), 0.0f, 1.0f));

    // Stones and dice below.
    DrawStone2D(img, 104, 222, 20, true);
    DrawStone2D(img, 138, 236, 20, false);
    DrawStone2D(img, 296, 222, 20, false);
    DrawStone2D(img, 262, 236, 20, true);
    DrawDie2D(img, 182, 228, 30, 6, 0.32f);
    DrawDie2D(img, 222, 222, 30, 5, -0.22f);
    return img;
}
} // namespace

void WriteMarble(std::vector<ArtFile>& out)
{
    out.push_back({Place::Art, "Mramor.bmp", EncodeBmp(PaintMarble(512))});
}

void WriteSplash(std::vector<ArtFile>& out)
{
    out.push_back({Place::Art, "SplashScreen.BM", EncodeBmp(PaintSplash())});
}

void WriteThemeFile(std::vector<ArtFile>& out)
{
    // The default model set, one key a line, written with Windows line ends as a theme editor would. It
    // names the default pictures too, so that coming back to it from another theme brings them back.
    const std::string text = "Qel Orvane Interface Theme\r\n"
                             "BOARD=doska1.brd\r\n"
                             "STONE=S1.x\r\n"
                             "WHITE_TEX=S1-L.tga\r\n"
                             "BLACK_TEX=S1-D.tga\r\n"
                             "DICE=kubik-mod-b.X\r\n"
                             "MENU_BACK=Mramor.bmp\r\n"
                             "3D_BACK=Mramor.bmp\r\n";
    out.push_back({Place::Art, "Default.tem", Bytes(text.begin(), text.end())});
}

void WriteEbonyTheme(std::vector<ArtFile>& out)
{
    // A second look: the ebony board, ivory and jade stones and green malachite behind the board and the
    // interface, so that choosing it changes everything the user sees. The malachite is a pale one: the
    // frame writes black texts and grey disabled ones on it, which need a ground as light as the marble's.
    out.push_back({Place::Art, "Malahit.bmp",
                   EncodeBmp(PaintMarble(512, {Rgb(196, 230, 206), Rgb(160, 208, 178), Rgb(72, 146, 104)}))});
    const std::string text = "Qel Orvane Interface Theme\r\n"
                             "BOARD=doska2.brd\r\n"
                             "STONE=S1.x\r\n"
                             "WHITE_TEX=S2-L.tga\r\n"
                             "BLACK_TEX=S2-D.tga\r\n"
                             "DICE=kubik-mod-b.X\r\n"
                             "MENU_BACK=Malahit.bmp\r\n"
                             "3D_BACK=Malahit.bmp\r\n";
    out.push_back({Place::Art, "Ebony.tem", Bytes(text.begin(), text.end())});
}
} // namespace artgen
