// The die: a cube with rounded edges and corners, kDieEdge across, its vertex mean at the origin. Each
// face is a grid that also carries its half of the neighbouring rounded edges, mapped into one cell of a
// pip atlas. The faces are placed as the game's die-face table turns them: after the turn for value v the
// face that shows v looks up (+y). With yaw, pitch and roll turning about y, x and z, that puts
// 1 on +y, 2 on +x, 3 on +z, 4 on -y, 5 on -x and 6 on -z.
#include "tools/artgen/ArtGen.h"
#include "tools/artgen/Geometry.h"
#include "tools/artgen/Mesh.h"
#include "tools/artgen/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace artgen
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kCellsX = 4, kCellsY = 2, kCellSize = 128;
constexpr float kFlatStart = 0.15f; // the flat face starts this far into its cell (the rest: rounded edge)

struct DieFace
{
    int value;
    Vec3 normal, sAxis, tAxis; // s and t run across the face; t is "up" in the cell picture
};

// value v's face and its in-face axes.
const std::array<DieFace, 6> kFaces = {{
    {1, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {2, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {3, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {4, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {5, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {6, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
}};

void CellOrigin(int value, float* u0, float* v0)
{
    *u0 = static_cast<float>((value - 1) % kCellsX) / kCellsX;
    *v0 = static_cast<float>((value - 1) / kCellsX) / kCellsY;
}

Mesh BuildDie()
{
    Mesh mesh;
    Material m;
    m.name = "Ivory";
    m.diffuse = {0.95f, 0.95f, 0.95f, 1.0f};
    m.power = 30;
    m.specular = {0.5f, 0.5f, 0.5f};
    m.texture = "kubik-mod-b.tga";
    int mat = mesh.AddMaterial(m);

    const float half = geo::kDieEdge / 2, radius = geo::kDieCornerRadius, inner = half - radius;
    // Grid lines across a face: the rounded part in equal angle steps up to the 45 degree seam.
    std::vector<float> lines;
    const int arcSteps = 2;
    for (int i = arcSteps; i >= 1; --i)
        lines.push_back(-(inner + radius * std::tan(kPi / 4 * i / arcSteps)));
    lines.push_back(-inner);
    lines.push_back(0);
    lines.push_back(inner);
    for (int i = 1; i <= arcSteps; ++i)
        lines.push_back(inner + radius * std::tan(kPi / 4 * i / arcSteps));
    lines.front() = -half;
    lines.back() = half;
    const int n = static_cast<int>(lines.size());

    for (const DieFace& f : kFaces)
    {
        float u0, v0;
        CellOrigin(f.value, &u0, &v0);
        std::vector<std::uint32_t> grid;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                float s = lines[i], t = lines[j];
                Vec3 p = f.sAxis * s + f.tAxis * t + f.normal * half; // on the sharp cube
                Vec3 q = {std::clamp(p.x, -inner, inner), std::clamp(p.y, -inner, inner),
                          std::clamp(p.z, -inner, inner)};
                Vec3 dir = Normalize(p - q);
                Vec3 pos = q + dir * radius;
                // Cell coordinates: the flat face fills [kFlatStart, 1 - kFlatStart], the rounded part the
                // rim.
                auto cell = [&](float a)
                {
                    if (std::fabs(a) <= inner) return 0.5f + a / inner * (0.5f - kFlatStart);
                    float k = (std::fabs(a) - inner) / (half - inner);
                    return a > 0 ? 1 - kFlatStart + k * (kFlatStart - 0.01f)
                                 : kFlatStart - k * (kFlatStart - 0.01f);
                };
                float cu = cell(s), cv = 1 - cell(t); // picture rows run down
                grid.push_back(mesh.AddVertex(pos, dir, {u0 + cu / kCellsX, v0 + cv / kCellsY}));
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i)
            {
                std::uint32_t a = grid[j * n + i], b = grid[j * n + i + 1], c = grid[(j + 1) * n + i + 1],
                              d = grid[(j + 1) * n + i];
                Vec3 out = Normalize(mesh.Vertices()[a].normal + mesh.Vertices()[c].normal);
                mesh.AddTriangleFacing(a, b, c, out, mat);
                mesh.AddTriangleFacing(a, c, d, out, mat);
            }
    }
    return mesh;
}

// Pip centres of a face in [0, 1] (x right, y down in the picture).
std::vector<std::array<float, 2>> Pips(int value)
{
    const float a = 0.24f, b = 0.5f, c = 0.76f;
    switch (value)
    {
    case 1:
        return {{b, b}};
    case 2:
        return {{a, c}, {c, a}};
    case 3:
        return {{a, c}, {b, b}, {c, a}};
    case 4:
        return {{a, a}, {c, a}, {a, c}, {c, c}};
    case 5:
        return {{a, a}, {c, a}, {b, b}, {a, c}, {c, c}};
    default:
        return {{a, a}, {c, a}, {a, b}, {c, b}, {a, c}, {c, c}};
    }
}

Image PaintDie()
{
    Image img(kCellsX * kCellSize, kCellsY * kCellSize);
    ValueNoise grain(3303);
    const Rgba ivory = Rgb(246, 240, 224), shade = Rgb(226, 216, 194);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
        {
            float g = grain.Fractal(x * 0.05f, y * 0.012f, 4);
            img.At(x, y) = Mix(ivory, shade, std::clamp(g * 1.4f - 0.35f, 0.0f, 1.0f));
        }
    for (int value = 1; value <= 6; ++value)
    {
        float u0, v0;
        CellOrigin(value, &u0, &v0);
        const float x0 = u0 * img.Width() + kFlatStart * kCellSize,
                    y0 = v0 * img.Height() + kFlatStart * kCellSize;
        const float face = (1 - 2 * kFlatStart) * kCellSize;
        const bool ace = value == 1;
        const float r = face * (ace ? 0.15f : 0.095f);
        const Rgba ink = ace ? Rgb(170, 22, 26) : Rgb(22, 20, 24);
        for (auto [px, py] : Pips(value))
        {
            float cx = x0 + px * face, cy = y0 + py * face;
            // A drilled pip: a light lip below right, the dark hole, a darker crescent above left.
            img.FillCircle(cx + 0.8f, cy + 0.8f, r + 0.8f, Rgba{1, 1, 1, 0.55f});
            img.FillCircle(cx, cy, r, ink);
            img.FillCircle(cx + r * 0.18f, cy + r * 0.18f, r * 0.72f, Scale(ink, ace ? 1.25f : 1.9f));
        }
    }
    return img;
}
} // namespace

void WriteDie(std::vector<ArtFile>& out)
{
    out.push_back({Place::Art, "kubik-mod-b.X", BuildDie().EncodeX("Die")});
    out.push_back({Place::Art, "kubik-mod-b.tga", EncodeTga(PaintDie())});
}
} // namespace artgen
