// The dice cup: a leather-covered tapered cup with a rolled lip and a closed bottom, made by turning a
// wall profile (outside up, over the lip, inside down to the inner floor) about the y axis. Nothing in
// the game draws it yet, but it belongs to the default model set.
#include "tools/artgen/ArtGen.h"
#include "tools/artgen/Mesh.h"
#include "tools/artgen/Noise.h"

#include <algorithm>
#include <cmath>

namespace artgen
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 40;

struct ProfilePoint
{
    float r, y, nr, ny, v;
};

Mesh BuildCup()
{
    Mesh mesh;
    Material m;
    m.name = "Leather";
    m.diffuse = {0.9f, 0.9f, 0.9f, 1.0f};
    m.power = 12;
    m.specular = {0.25f, 0.25f, 0.25f};
    m.texture = "stakan.tga";
    int mat = mesh.AddMaterial(m);

    // Outer bottom centre, outer wall up, the rolled lip, the inner wall down, the inner floor.
    std::vector<ProfilePoint> p = {
        {0, -12, 0, -1, 1.0f},
        {7.5f, -12, 0, -1, 0.97f},
        {8.5f, -11.4f, 0.7f, -0.7f, 0.95f},
        {9.0f, -10.2f, 1, -0.05f, 0.92f},
    };
    const int wallSteps = 6;
    for (int i = 1; i <= wallSteps; ++i)
    {
        float t = static_cast<float>(i) / wallSteps;
        p.push_back({9.0f + 2.0f * t, -10.2f + 20.6f * t, 1, -0.1f, 0.92f - 0.72f * t});
    }
    const int lipSteps = 6;
    for (int i = 1; i <= lipSteps; ++i)
    {
        float a = kPi * i / lipSteps; // half turn over the top of the lip
        p.push_back({10.4f + 0.6f * std::cos(a), 10.4f + 0.9f * std::sin(a), std::cos(a), std::sin(a),
                     0.2f - 0.1f * i / lipSteps});
    }
    p.push_back({9.6f, 8.0f, -1, 0.1f, 0.08f});
    p.push_back({8.0f, -10.0f, -1, 0.1f, 0.04f});
    p.push_back({7.2f, -10.8f, -0.5f, 0.8f, 0.03f});
    p.push_back({0, -10.8f, 0, 1, 0.0f});

    std::vector<std::vector<std::uint32_t>> rings;
    for (const ProfilePoint& q : p)
    {
        std::vector<std::uint32_t> ring;
        for (int k = 0; k <= kSegments; ++k) // the seam column is doubled for the wrapped texture
        {
            float a = 2 * kPi * (k % kSegments) / kSegments, c = std::cos(a), s = std::sin(a);
            ring.push_back(mesh.AddVertex({q.r * c, q.y, q.r * s}, {q.nr * c, q.ny, q.nr * s},
                                          {static_cast<float>(k) / kSegments, q.v}));
        }
        rings.push_back(ring);
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int k = 0; k < kSegments; ++k)
        {
            float a = 2 * kPi * (k + 0.5f) / kSegments;
            float nr = p[i].nr + p[i + 1].nr, ny = p[i].ny + p[i + 1].ny;
            Vec3 out = {nr * std::cos(a), ny, nr * std::sin(a)};
            const auto &ra = rings[i], &rb = rings[i + 1];
            if (p[i].r == 0)
                mesh.AddTriangleFacing(ra[k], rb[k], rb[k + 1], out, mat);
            else if (p[i + 1].r == 0)
                mesh.AddTriangleFacing(ra[k], ra[k + 1], rb[k], out, mat);
            else
            {
                mesh.AddTriangleFacing(ra[k], ra[k + 1], rb[k + 1], out, mat);
                mesh.AddTriangleFacing(ra[k], rb[k + 1], rb[k], out, mat);
            }
        }
    return mesh;
}

Image PaintLeather()
{
    const int size = 256;
    Image img(size, size);
    ValueNoise noise(4404, 16, 16), fine(4405, 64, 64);
    const Rgba dark = Rgb(58, 30, 18), light = Rgb(112, 62, 34), gold = Rgb(214, 168, 82);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            float n = noise.Fractal(u * 16, v * 16, 4);
            float pores = fine.At(u * 64, v * 64);
            Rgba c = Mix(dark, light, std::clamp(n * 1.5f - 0.25f, 0.0f, 1.0f));
            c = Scale(c, 0.88f + 0.18f * pores);
            // Two tooled gold bands near the lip and a row of stitches below them.
            for (float band : {0.26f, 0.34f})
            {
                float d = std::fabs(v - band);
                if (d < 0.012f) c = Mix(c, gold, 0.85f * (1 - d / 0.012f));
            }
            float stitch = std::fmod(u * 48, 1.0f);
            if (std::fabs(v - 0.40f) < 0.004f && stitch < 0.6f) c = Mix(c, Rgb(230, 214, 170), 0.8f);
            img.At(x, y) = c;
        }
    return img;
}
} // namespace

void WriteCup(std::vector<ArtFile>& out)
{
    out.push_back({Place::Art, "stakan.X", BuildCup().EncodeX("Cup")});
    out.push_back({Place::Art, "stakan.tga", EncodeTga(PaintLeather())});
}
} // namespace artgen
