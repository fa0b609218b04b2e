// The stone: a disc with rounded edges, its vertex mean at the origin (mirror-symmetric top and bottom),
// exactly kStoneDiameter across along x and z and kStoneHeight high, so the game's stacking steps (box
// height and depth) are the stone's own size. Its texture coordinates map the top (and the bottom) and the
// rounded edge polar-wise into one square picture; the game puts S1-L.tga or S1-D.tga on it.
#include "tools/artgen/ArtGen.h"
#include "tools/artgen/Geometry.h"
#include "tools/artgen/Mesh.h"
#include "tools/artgen/Noise.h"

#include <algorithm>
#include <cmath>

namespace artgen
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;
constexpr float kFlatRadius = 5.8f; // where the rounded edge begins
constexpr float kTopRho = 0.40f;    // texture radius of the flat top's rim
constexpr float kEdgeRho = 0.48f;   // texture radius of the stone's widest line

struct ProfilePoint
{
    float r, y, nr, ny, rho;
};

// Top half from the centre outwards, then mirrored below.
std::vector<ProfilePoint> StoneProfile()
{
    const float R = geo::kStoneDiameter / 2, H = geo::kStoneHeight / 2;
    const float edge = R - kFlatRadius; // radius of the rounded edge
    std::vector<ProfilePoint> top;
    // The flat top needs no inner rings: its polar texture mapping is linear in position.
    top.push_back({0, H, 0, 1, 0});
    const int arcSteps = 3;
    for (int i = 0; i <= arcSteps; ++i)
    {
        float t = (kPi / 2) * i / arcSteps;
        float nr = std::sin(t), ny = std::cos(t);
        top.push_back({kFlatRadius + edge * nr, H - edge + edge * ny, nr, ny,
                       kTopRho + (kEdgeRho - kTopRho) * 0.85f * i / arcSteps});
    }
    top.back().r = R; // exact widest radius: the box is the diameter
    std::vector<ProfilePoint> all = top;
    all.push_back({R, 0, 1, 0, kEdgeRho});
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        all.push_back({it->r, -it->y, it->nr, -it->ny, it->rho});
    return all;
}

void Angle(int k, float* c, float* s)
{
    // Exact values on the axes so the outline reaches exactly +-R in x and z.
    switch (k % (kSegments / 4) == 0 ? k / (kSegments / 4) : -1)
    {
    case 0:
        *c = 1, *s = 0;
        return;
    case 1:
        *c = 0, *s = 1;
        return;
    case 2:
        *c = -1, *s = 0;
        return;
    case 3:
        *c = 0, *s = -1;
        return;
    default:
        break;
    }
    float a = 2 * kPi * k / kSegments;
    *c = std::cos(a);
    *s = std::sin(a);
}

Mesh BuildStone()
{
    Mesh mesh;
    Material m;
    m.name = "Stone";
    m.diffuse = {0.92f, 0.92f, 0.92f, 1.0f};
    m.power = 40;
    m.specular = {0.6f, 0.6f, 0.6f};
    m.texture = "S1-L.tga";
    int mat = mesh.AddMaterial(m);

    std::vector<ProfilePoint> profile = StoneProfile();
    std::vector<std::vector<std::uint32_t>> rings;
    for (const ProfilePoint& p : profile)
    {
        std::vector<std::uint32_t> ring;
        int count = p.r == 0 ? 1 : kSegments;
        for (int k = 0; k < count; ++k)
        {
            float c, s;
            Angle(k, &c, &s);
            ring.push_back(mesh.AddVertex({p.r * c, p.y, p.r * s}, {p.nr * c, p.ny, p.nr * s},
                                          {0.5f + p.rho * c, 0.5f - p.rho * s}));
        }
        rings.push_back(ring);
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i)
    {
        const auto &a = rings[i], &b = rings[i + 1];
        float nrs = profile[i].nr + profile[i + 1].nr, nys = profile[i].ny + profile[i + 1].ny;
        for (int k = 0; k < kSegments; ++k)
        {
            int k1 = (k + 1) % kSegments;
            float c, s;
            Angle(k, &c, &s);
            Vec3 out = {nrs * c, nys, nrs * s};
            if (a.size() == 1)
                mesh.AddTriangleFacing(a[0], b[k], b[k1], out, mat);
            else if (b.size() == 1)
                mesh.AddTriangleFacing(a[k], a[k1], b[0], out, mat);
            else
            {
                mesh.AddTriangleFacing(a[k], a[k1], b[k1], out, mat);
                mesh.AddTriangleFacing(a[k], b[k1], b[k], out, mat);
            }
        }
    }
    return mesh;
}

struct StoneLook
{
    Rgba base0, base1, vein, inlay;
    std::uint32_t seed;
};

Image PaintStone(const StoneLook& look)
{
    const int size = 256;
    Image img(size, size);
    ValueNoise noise(look.seed), warp(look.seed + 7);
    const float R = geo::kStoneDiameter / 2;
    ForEachRow(size,
               [&](int y)
               {
                   for (int x = 0; x < size; ++x)
                   {
                       float u = (x + 0.5f) / size - 0.5f, v = 0.5f - (y + 0.5f) / size; // v: up is +z
                       float rho = std::hypot(u, v);
                       // Position on the stone's top in stone units (beyond the flat top: the rounded edge).
                       float r = rho <= kTopRho ? rho / kTopRho * kFlatRadius
                                                : kFlatRadius + (rho - kTopRho) / (kEdgeRho - kTopRho) *
                                                                    (R - kFlatRadius);
                       float px = rho > 0 ? u / rho * r : 0, pz = rho > 0 ? v / rho * r : 0;

                       float n = noise.Fractal(px * 0.35f, pz * 0.35f, 5);
                       Rgba c = Mix(look.base0, look.base1, std::clamp(n * 1.6f - 0.3f, 0.0f, 1.0f));
                       // Veins: thin bands along a warped direction.
                       float w = warp.Fractal(px * 0.16f + 3, pz * 0.16f, 3);
                       float band = std::fabs(std::sin((px * 0.45f + pz * 0.25f) + w * 6.0f));
                       c = Mix(c, look.vein, 0.4f * std::pow(1.0f - band, 4.0f));

                       // Two inlaid rings on the top, with a bright lip on the lit (upper-left) side of each
                       // groove.
                       auto ring = [&](float at, float width, float strength)
                       {
                           float d = std::fabs(r - at);
                           float k = std::clamp(1.0f - d / width, 0.0f, 1.0f);
                           c = Mix(c, look.inlay, strength * k * k);
                       };
                       ring(4.45f, 0.28f, 0.9f);
                       ring(2.2f, 0.16f, 0.7f);

                       // Gloss: a soft highlight towards the light, darker towards the rim.
                       float hx = px + 0.32f * R, hz = pz - 0.32f * R;
                       float gloss = 0.22f * std::exp(-(hx * hx + hz * hz) / (2.0f * 2.2f * 2.2f));
                       float rim = r > 4.9f ? 1.0f - 0.18f * std::min(1.0f, (r - 4.9f) / 1.6f) : 1.0f;
                       c = Scale(c, rim);
                       c = Mix(c, Rgba{1, 1, 1, 1}, gloss);
                       c.a = 1;
                       img.At(x, y) = c;
                   }
               });
    return img;
}
} // namespace

void WriteStone(std::vector<ArtFile>& out)
{
    out.push_back({Place::Art, "S1.x", BuildStone().EncodeX("Stone")});
    StoneLook light{Rgb(240, 232, 212), Rgb(214, 200, 172), Rgb(168, 146, 118), Rgb(150, 104, 52), 1101};
    StoneLook dark{Rgb(62, 34, 26), Rgb(24, 14, 12), Rgb(120, 52, 34), Rgb(205, 160, 80), 2202};
    out.push_back({Place::Art, "S1-L.tga", EncodeTga(PaintStone(light))});
    out.push_back({Place::Art, "S1-D.tga", EncodeTga(PaintStone(dark))});
}

void WriteJadeStones(std::vector<ArtFile>& out)
{
    // Ivory and jade textures for the same stone model, for the second theme.
    StoneLook ivory{Rgb(250, 244, 226), Rgb(232, 222, 196), Rgb(190, 176, 150), Rgb(120, 132, 150), 3303};
    StoneLook jade{Rgb(40, 120, 92), Rgb(14, 70, 52), Rgb(120, 190, 150), Rgb(220, 226, 232), 4404};
    out.push_back({Place::Art, "S2-L.tga", EncodeTga(PaintStone(ivory))});
    out.push_back({Place::Art, "S2-D.tga", EncodeTga(PaintStone(jade))});
}
} // namespace artgen
