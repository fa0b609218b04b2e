// The board "doska1.brd" (a text .x mesh): a wooden box with a raised frame, a middle bar and dividers at
// the rail height, two recessed playing fields with painted points and two recessed bear-off trays.
//
// The game draws with fixed board-space numbers: point columns, rows, tray and bar positions and the stack
// heights of Geometry.h. The mesh is built in those coordinates and its vertex mean is held at the origin
// (the mesh cache re-centres every model on it): the box is symmetric in height (bottom at -rail top), and
// the underside and the outer walls absorb what the asymmetric top leaves over (see Balance).
#include "tools/artgen/ArtGen.h"
#include "tools/artgen/Geometry.h"
#include "tools/artgen/Mesh.h"
#include "tools/artgen/Noise.h"
#include "tools/artgen/Wood.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace artgen
{
namespace
{
using namespace geo;

constexpr float kInnerChamfer = 0.6f;
constexpr float kOuterChamfer = 1.0f;
constexpr float kWoodTile = 150.0f; // board units per repeat of the frame picture
constexpr int kFieldTexW = 1024, kFieldTexH = 1024;

struct Opening
{
    float x0, x1;
    bool field; // a playing field (else a bear-off tray)
};

const Opening kOpenings[4] = {
    {kBlackTrayX - kTrayHalfWidth, kBlackTrayX + kTrayHalfWidth, false},
    {kFieldLeft0, kFieldLeft1, true},
    {kFieldRight0, kFieldRight1, true},
    {kWhiteTrayX - kTrayHalfWidth, kWhiteTrayX + kTrayHalfWidth, false},
};

struct Materials
{
    int field, frame, tray, under;
};

enum class Grain
{
    AlongX,
    AlongZ
};

// Frame picture coordinates: along the grain on u, across it on v, from the plane the quad mostly faces.
void FrameQuad(Mesh& mesh, const Vec3 p[4], Vec3 outward, Grain grain, float offset, int material)
{
    Uv uv[4];
    const bool facesUp = std::fabs(outward.y) >= std::max(std::fabs(outward.x), std::fabs(outward.z));
    for (int i = 0; i < 4; ++i)
    {
        float along = grain == Grain::AlongX ? p[i].x : p[i].z;
        float across = facesUp ? (grain == Grain::AlongX ? p[i].z : p[i].x) : p[i].y;
        uv[i] = {along / kWoodTile, across / kWoodTile + offset};
    }
    mesh.AddFlatQuad(p, uv, outward, material);
}

// Horizontal rectangle at height y facing up (or down).
void Flat(Mesh& mesh, float x0, float z0, float x1, float z1, float y, bool up, Grain grain, float offset,
          int material)
{
    const Vec3 p[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    FrameQuad(mesh, p, {0, up ? 1.0f : -1.0f, 0}, grain, offset, material);
}

// A recess from the rail top down to the playing surface: chamfered rim, four walls, the floor.
void Recess(Mesh& mesh, const Opening& o, const Materials& m)
{
    const float c = kInnerChamfer, T = kRailTopY, S = kSurfaceY, z0 = -kFieldZ, z1 = kFieldZ;
    const float ox0 = o.x0 - c, ox1 = o.x1 + c, oz0 = z0 - c, oz1 = z1 + c;
    // Chamfers (outward normals point into the opening and up).
    {
        const Vec3 a[4] = {{ox0, T, oz0}, {ox1, T, oz0}, {o.x1, T - c, z0}, {o.x0, T - c, z0}};
        FrameQuad(mesh, a, {0, 1, 1}, Grain::AlongX, 0.31f, m.frame);
        const Vec3 b[4] = {{ox0, T, oz1}, {ox1, T, oz1}, {o.x1, T - c, z1}, {o.x0, T - c, z1}};
        FrameQuad(mesh, b, {0, 1, -1}, Grain::AlongX, 0.57f, m.frame);
        const Vec3 l[4] = {{ox0, T, oz0}, {ox0, T, oz1}, {o.x0, T - c, z1}, {o.x0, T - c, z0}};
        FrameQuad(mesh, l, {1, 1, 0}, Grain::AlongZ, 0.13f, m.frame);
        const Vec3 r[4] = {{ox1, T, oz0}, {ox1, T, oz1}, {o.x1, T - c, z1}, {o.x1, T - c, z0}};
        FrameQuad(mesh, r, {-1, 1, 0}, Grain::AlongZ, 0.77f, m.frame);
    }
    // Walls.
    {
        const float t = T - c;
        const Vec3 a[4] = {{o.x0, t, z0}, {o.x1, t, z0}, {o.x1, S, z0}, {o.x0, S, z0}};
        FrameQuad(mesh, a, {0, 0, 1}, Grain::AlongX, 0.21f, m.frame);
        const Vec3 b[4] = {{o.x0, t, z1}, {o.x1, t, z1}, {o.x1, S, z1}, {o.x0, S, z1}};
        FrameQuad(mesh, b, {0, 0, -1}, Grain::AlongX, 0.43f, m.frame);
        const Vec3 l[4] = {{o.x0, t, z0}, {o.x0, t, z1}, {o.x0, S, z1}, {o.x0, S, z0}};
        FrameQuad(mesh, l, {1, 0, 0}, Grain::AlongZ, 0.65f, m.frame);
        const Vec3 r[4] = {{o.x1, t, z0}, {o.x1, t, z1}, {o.x1, S, z1}, {o.x1, S, z0}};
        FrameQuad(mesh, r, {-1, 0, 0}, Grain::AlongZ, 0.87f, m.frame);
    }
    // Floor.
    if (o.field)
    {
        // Left field on the left half of the picture, right field on the right half; +z at the top.
        const float u0 = o.x0 < 0 ? 0.0f : 0.5f;
        const Vec3 p[4] = {{o.x0, S, z0}, {o.x1, S, z0}, {o.x1, S, z1}, {o.x0, S, z1}};
        const Uv uv[4] = {{u0, 1}, {u0 + 0.5f, 1}, {u0 + 0.5f, 0}, {u0, 0}};
        mesh.AddFlatQuad(p, uv, {0, 1, 0}, m.field);
    }
    else
        Flat(mesh, o.x0, z0, o.x1, z1, S, true, Grain::AlongZ, o.x0 < 0 ? 0.4f : 0.9f, m.tray);
}

// The loop of x (or z) stations where the top's pieces meet the outer edge; every outer piece is split at
// them so no vertex of the top lies inside another piece's edge.
std::vector<float> XStations()
{
    std::vector<float> xs = {-kOuterX + kOuterChamfer};
    for (const Opening& o : kOpenings)
    {
        xs.push_back(o.x0 - kInnerChamfer);
        xs.push_back(o.x1 + kInnerChamfer);
    }
    xs.push_back(kOuterX - kOuterChamfer);
    return xs;
}
std::vector<float> ZStations()
{
    return {-kOuterZ + kOuterChamfer, -kFieldZ - kInnerChamfer, kFieldZ + kInnerChamfer,
            kOuterZ - kOuterChamfer};
}

// The outer edge: chamfer at the top, wall in two bands (split at wallSplitY), chamfer at the bottom.
// Corners of the top outline (xs, zs at the inset) map to the outer box corners.
void OuterEdge(Mesh& mesh, const std::vector<float>& xs, const std::vector<float>& zs, float wallSplitY,
               int mat)
{
    const float T = kRailTopY, B = kBoardBottomY, c = kOuterChamfer;
    auto outerX = [&](float x) { return x <= xs.front() ? -kOuterX : x >= xs.back() ? kOuterX : x; };
    auto outerZ = [&](float z) { return z <= zs.front() ? -kOuterZ : z >= zs.back() ? kOuterZ : z; };
    auto side = [&](Vec3 a, Vec3 b, Vec3 outward, Grain grain, float offset)
    {
        // a, b: consecutive stations on the inset outline (y ignored).
        Vec3 A = {outerX(a.x), 0, outerZ(a.z)}, Bo = {outerX(b.x), 0, outerZ(b.z)};
        const Vec3 top[4] = {{a.x, T, a.z}, {b.x, T, b.z}, {Bo.x, T - c, Bo.z}, {A.x, T - c, A.z}};
        FrameQuad(mesh, top, Normalize(outward + Vec3{0, 1, 0}), grain, offset, mat);
        const Vec3 w1[4] = {
            {A.x, T - c, A.z}, {Bo.x, T - c, Bo.z}, {Bo.x, wallSplitY, Bo.z}, {A.x, wallSplitY, A.z}};
        FrameQuad(mesh, w1, outward, grain, offset, mat);
        const Vec3 w2[4] = {
            {A.x, wallSplitY, A.z}, {Bo.x, wallSplitY, Bo.z}, {Bo.x, B + c, Bo.z}, {A.x, B + c, A.z}};
        FrameQuad(mesh, w2, outward, grain, offset, mat);
        const Vec3 bot[4] = {{A.x, B + c, A.z}, {Bo.x, B + c, Bo.z}, {b.x, B, b.z}, {a.x, B, a.z}};
        FrameQuad(mesh, bot, Normalize(outward + Vec3{0, -1, 0}), grain, offset, mat);
    };
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        side({xs[i], 0, zs.front()}, {xs[i + 1], 0, zs.front()}, {0, 0, -1}, Grain::AlongX, 0.11f);
        side({xs[i], 0, zs.back()}, {xs[i + 1], 0, zs.back()}, {0, 0, 1}, Grain::AlongX, 0.61f);
    }
    for (size_t i = 0; i + 1 < zs.size(); ++i)
    {
        side({xs.front(), 0, zs[i]}, {xs.front(), 0, zs[i + 1]}, {-1, 0, 0}, Grain::AlongZ, 0.29f);
        side({xs.back(), 0, zs[i]}, {xs.back(), 0, zs[i + 1]}, {1, 0, 0}, Grain::AlongZ, 0.83f);
    }
}

// The underside: a grid whose inner vertices may move within the plane by (dx, dz).
void Underside(Mesh& mesh, int nx, int nz, float dx, float dz, int mat)
{
    const float x0 = -kOuterX + kOuterChamfer, x1 = kOuterX - kOuterChamfer;
    const float z0 = -kOuterZ + kOuterChamfer, z1 = kOuterZ - kOuterChamfer;
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i)
        {
            bool inner = i > 0 && i < nx && j > 0 && j < nz;
            float x = x0 + (x1 - x0) * i / nx + (inner ? dx : 0),
                  z = z0 + (z1 - z0) * j / nz + (inner ? dz : 0);
            grid.push_back(mesh.AddVertex({x, kBoardBottomY, z}, {0, -1, 0}, {x / kWoodTile, z / kWoodTile}));
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i)
        {
            std::uint32_t a = grid[j * (nx + 1) + i], b = grid[j * (nx + 1) + i + 1],
                          c = grid[(j + 1) * (nx + 1) + i + 1], d = grid[(j + 1) * (nx + 1) + i];
            mesh.AddTriangleFacing(a, b, c, {0, -1, 0}, mat);
            mesh.AddTriangleFacing(a, c, d, {0, -1, 0}, mat);
        }
}

// Everything on top: rails, bar, dividers, recesses.
void Top(Mesh& mesh, const Materials& m)
{
    const std::vector<float> xs = XStations(), zs = ZStations();
    const float T = kRailTopY;
    // Long rails along the near and far edges, split at every station.
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        Flat(mesh, xs[i], zs[0], xs[i + 1], zs[1], T, true, Grain::AlongX, 0.05f, m.frame);
        Flat(mesh, xs[i], zs[2], xs[i + 1], zs[3], T, true, Grain::AlongX, 0.55f, m.frame);
    }
    // Between the openings: end rails, dividers and the bar, grain along z.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
        Flat(mesh, xs[i], zs[1], xs[i + 1], zs[2], T, true, Grain::AlongZ, 0.17f * static_cast<float>(i),
             m.frame);
    for (const Opening& o : kOpenings)
        Recess(mesh, o, m);
}

// The texture files a board names: the playing fields and the wood of everything else.
struct BoardTextures
{
    const char* field;
    const char* frame;
};

// Builds the board with the underside grid and the wall split chosen so that the vertex mean is the origin.
Mesh BuildBoard(const BoardTextures& tex)
{
    Materials mats{};
    auto build = [&](Mesh& mesh, int nx, int nz, float dx, float dz, float split)
    {
        Material field{"Field", {0.9f, 0.9f, 0.9f, 1}, 10, {0.2f, 0.2f, 0.2f}, {}, tex.field};
        Material frame{"Frame", {0.9f, 0.9f, 0.9f, 1}, 20, {0.3f, 0.3f, 0.3f}, {}, tex.frame};
        Material tray{"Tray", {0.62f, 0.6f, 0.58f, 1}, 10, {0.1f, 0.1f, 0.1f}, {}, tex.frame};
        Material under{"Under", {0.5f, 0.5f, 0.5f, 1}, 0, {}, {}, tex.frame};
        mats = {mesh.AddMaterial(field), mesh.AddMaterial(frame), mesh.AddMaterial(tray),
                mesh.AddMaterial(under)};
        Top(mesh, mats);
        OuterEdge(mesh, XStations(), ZStations(), split, mats.frame);
        Underside(mesh, nx, nz, dx, dz, mats.under);
    };
    auto sums = [](const Mesh& mesh)
    {
        double s[3] = {0, 0, 0};
        for (const Vertex& v : mesh.Vertices())
        {
            s[0] += v.pos.x;
            s[1] += v.pos.y;
            s[2] += v.pos.z;
        }
        return std::array<double, 3>{s[0], s[1], s[2]};
    };
    // Height: each underside vertex adds -T, each vertex of the wall split adds the split height. Choose the
    // grid so that a split near the middle of the wall balances the rest.
    const float wallHalf = kRailTopY - kOuterChamfer - 0.5f;
    int bestNx = 0, bestNz = 0;
    double bestSplit = 1e9;
    size_t splitCount = 0;
    std::array<double, 3> base{};
    {
        Mesh probe;
        build(probe, 1, 1, 0, 0, 0);
        base = sums(probe);
        // Vertices at the split: four per wall piece, two bands' worth.
        splitCount = 0;
        for (const Vertex& v : probe.Vertices())
            if (v.pos.y == 0.0f && std::fabs(v.normal.y) < 1e-6f) ++splitCount;
        base[1] -= 4 * static_cast<double>(kBoardBottomY); // the 1x1 grid's corners
    }
    for (int nx = 4; nx <= 72; ++nx)
        for (int nz = std::max(2, nx * 4 / 5 - 3); nz <= nx * 4 / 5 + 3; ++nz)
        {
            double y = base[1] + static_cast<double>(kBoardBottomY) * (nx + 1) * (nz + 1);
            double split = -y / static_cast<double>(splitCount);
            if (std::fabs(split) < std::fabs(bestSplit))
            {
                bestSplit = split, bestNx = nx, bestNz = nz;
            }
        }
    if (std::fabs(bestSplit) > wallHalf) throw std::logic_error("board: cannot balance the height");
    // Across: the inner underside vertices shift to cancel the top's asymmetry.
    Mesh mesh;
    build(mesh, bestNx, bestNz, 0, 0, static_cast<float>(bestSplit));
    std::array<double, 3> s = sums(mesh);
    const double inner = static_cast<double>(bestNx - 1) * (bestNz - 1);
    Mesh balanced;
    build(balanced, bestNx, bestNz, static_cast<float>(-s[0] / inner), static_cast<float>(-s[2] / inner),
          static_cast<float>(bestSplit));
    return balanced;
}

// The colours of the playing fields: the wood, the two paints of the points and their edge line.
struct FieldLook
{
    Rgba early, late;
    Rgba red, black, gold;
};
const FieldLook kMapleField{Rgb(226, 190, 132), Rgb(176, 128, 74), Rgb(132, 24, 20), Rgb(34, 24, 20),
                            Rgb(214, 170, 84)};

// The playing fields with their painted points: the left field on the left half, the right field on the
// right half, +z at the top, painted over wood.
Image PaintField(const FieldLook& look = kMapleField)
{
    Image img(kFieldTexW, kFieldTexH);
    WoodGrain grain(5151);
    ValueNoise paintNoise(5252);
    const Rgba early = look.early, late = look.late;
    const Rgba red = look.red, black = look.black, gold = look.gold;
    const float tipDepth = kFieldZ - kPointTipZ;
    ForEachRow(
        kFieldTexH,
        [&](int py)
        {
            for (int px = 0; px < kFieldTexW; ++px)
            {
                const bool left = px < kFieldTexW / 2;
                const float x0 = left ? kFieldLeft0 : kFieldRight0, x1 = left ? kFieldLeft1 : kFieldRight1;
                const float fx = (px % (kFieldTexW / 2) + 0.5f) / (kFieldTexW / 2);
                const float x = x0 + (x1 - x0) * fx, z = kFieldZ - 2 * kFieldZ * (py + 0.5f) / kFieldTexH;
                const float unit = (x1 - x0) / (kFieldTexW / 2); // board units per pixel
                // Planks run along z.
                float g = grain.At(z + (left ? 0 : 400), x * 1.0f + (left ? 0 : 500), 5.5f);
                Rgba c = Mix(early, late, g);

                // The point whose column holds x, in the row on this side of the middle.
                const int col = std::clamp(static_cast<int>(std::floor((x - x0) / kColumnWidth)), 0, 5);
                const int p = z < 0 ? (left ? col : 6 + col) : (left ? 23 - col : 17 - col);
                const float cx = PointX(p);
                const float along = kFieldZ - std::fabs(z); // from the base towards the tip
                const float halfBase = kPointBase / 2;
                if (along < tipDepth + 1)
                {
                    const float halfWidth = halfBase * (1 - along / tipDepth);
                    const float slope = halfBase / tipDepth;
                    // Signed distance to the triangle's slanted sides (inside negative), then to its tip.
                    float d = (std::fabs(x - cx) - halfWidth) / std::sqrt(1 + slope * slope);
                    d = std::max(d, along - tipDepth);
                    const Rgba paint = p % 2 == 0 ? red : black;
                    float n = paintNoise.Fractal(x * 0.3f, z * 0.3f, 3);
                    Rgba fill = Scale(paint, 0.85f + 0.3f * n + 0.25f * (0.5f - g));
                    float cover = std::clamp(0.5f - d / unit, 0.0f, 1.0f);
                    c = Mix(c, fill, cover);
                    // A thin gold line just inside the edge.
                    float line = std::clamp(1.0f - std::fabs(d + 0.55f) / 0.28f, 0.0f, 1.0f);
                    c = Mix(c, gold, 0.9f * line);
                }
                // Shade near the walls, as if the rails shadow the field.
                float edge = std::min({x - x0, x1 - x, kFieldZ - std::fabs(z)});
                c = Scale(c, 1.0f - 0.28f * std::exp(-edge / 1.8f));
                img.At(px, py) = c;
            }
        });
    return img;
}
} // namespace

void WriteBoard(std::vector<ArtFile>& out)
{
    out.push_back(
        {Place::Art, "doska1.brd", BuildBoard({"doska1-pole.tga", "doska1-rama.tga"}).EncodeX("Board")});
    out.push_back({Place::Art, "doska1-pole.tga", EncodeTga(PaintField())});
    WoodLook walnut{Rgb(128, 76, 42), Rgb(66, 34, 18), 13, 6161};
    out.push_back({Place::Art, "doska1-rama.tga", EncodeTga(PaintTileableWood(512, 512, walnut))});
}

void WriteEbonyBoard(std::vector<ArtFile>& out)
{
    // The same board in dark wood with ivory and teal points, for the second theme.
    out.push_back(
        {Place::Art, "doska2.brd", BuildBoard({"doska2-pole.tga", "doska2-rama.tga"}).EncodeX("Board")});
    const FieldLook ebony{Rgb(92, 62, 44), Rgb(44, 26, 18), Rgb(226, 214, 186), Rgb(24, 104, 104),
                          Rgb(200, 204, 212)};
    out.push_back({Place::Art, "doska2-pole.tga", EncodeTga(PaintField(ebony))});
    WoodLook ebonyFrame{Rgb(58, 38, 30), Rgb(20, 12, 10), 17, 6262};
    out.push_back({Place::Art, "doska2-rama.tga", EncodeTga(PaintTileableWood(512, 512, ebonyFrame))});
}
} // namespace artgen
