// The generated art as the game will read it: every model parses as a text .x file with sound counts and
// indices, fits the board-space numbers the drawing and picking code uses, and every picture has the
// header and size the loaders expect. The numbers below are the game's own, written out here so that a
// change in the generator's Geometry.h cannot silently move both sides.
#include "tools/artgen/ArtGen.h"
#include "tools/artgen/tests/XFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kColumn = 17.5f, kRightX = 105.8f, kLeftX = -105.4f, kRowZ = 99.5f;
constexpr float kStackY = 4.0f, kRaisedY = 8.5f, kDieY = 4.5f;

float PointX(int p)
{
    if (p < 6) return kLeftX + p * kColumn;
    if (p < 12) return kRightX - (11 - p) * kColumn;
    if (p < 18) return kRightX - (p - 12) * kColumn;
    return kLeftX + (23 - p) * kColumn;
}

using V3 = std::array<float, 3>;

class ArtTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_files = new std::map<std::string, artgen::Bytes>;
        for (artgen::ArtFile& f : artgen::GenerateAll())
            (*s_files)[f.name] = std::move(f.data);
    }
    static void TearDownTestSuite()
    {
        delete s_files;
        s_files = nullptr;
    }
    static const artgen::Bytes& File(const std::string& name)
    {
        static const artgen::Bytes none;
        auto it = s_files->find(name);
        return it == s_files->end() ? none : it->second;
    }
    static xcheck::XMesh Model(const std::string& name)
    {
        xcheck::XMesh mesh;
        const artgen::Bytes& b = File(name);
        std::string err = xcheck::ParseX(std::string(b.begin(), b.end()), &mesh);
        EXPECT_EQ(err, "") << name;
        return mesh;
    }
    static xcheck::Picture Picture(const std::string& name)
    {
        xcheck::Picture p;
        EXPECT_EQ(xcheck::ReadPicture(name, File(name), &p), "") << name;
        return p;
    }
    static std::map<std::string, artgen::Bytes>* s_files;
};
std::map<std::string, artgen::Bytes>* ArtTest::s_files = nullptr;

V3 Sub(V3 a, V3 b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
V3 Cross(V3 a, V3 b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(V3 a, V3 b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
float Len(V3 a)
{
    return std::sqrt(Dot(a, a));
}

V3 Centroid(const xcheck::XMesh& m)
{
    double s[3] = {0, 0, 0};
    for (const V3& p : m.positions)
        for (int k = 0; k < 3; ++k)
            s[k] += p[k];
    const double n = static_cast<double>(m.positions.size());
    return {static_cast<float>(s[0] / n), static_cast<float>(s[1] / n), static_cast<float>(s[2] / n)};
}
V3 BoxSize(const xcheck::XMesh& m)
{
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const V3& p : m.positions)
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    return Sub(hi, lo);
}
float Radius(const xcheck::XMesh& m)
{
    V3 c = Centroid(m);
    float r = 0;
    for (const V3& p : m.positions)
        r = std::max(r, Len(Sub(p, c)));
    return r;
}

// Highest surface of the mesh straight below (x, z): its height, the face and the texture coordinates.
struct Hit
{
    bool found = false;
    float y = -1e9f;
    size_t face = 0;
    float u = 0, v = 0;
};
Hit RayDown(const xcheck::XMesh& m, float x, float z)
{
    Hit best;
    for (size_t f = 0; f < m.faces.size(); ++f)
    {
        const V3 &a = m.positions[m.faces[f][0]], &b = m.positions[m.faces[f][1]],
                 &c = m.positions[m.faces[f][2]];
        // Barycentric coordinates in the x-z plane.
        float det = (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
        if (std::fabs(det) < 1e-9f) continue;
        float w1 = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / det;
        float w2 = ((b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2])) / det;
        float w0 = 1 - w1 - w2;
        const float eps = -1e-5f;
        if (w0 < eps || w1 < eps || w2 < eps) continue;
        float y = w0 * a[1] + w1 * b[1] + w2 * c[1];
        if (y > best.y)
        {
            const auto &ta = m.uvs[m.faces[f][0]], &tb = m.uvs[m.faces[f][1]], &tc = m.uvs[m.faces[f][2]];
            best = {true, y, f, w0 * ta[0] + w1 * tb[0] + w2 * tc[0], w0 * ta[1] + w1 * tb[1] + w2 * tc[1]};
        }
    }
    return best;
}

std::array<float, 3> Texel(const xcheck::Picture& p, float u, float v)
{
    int x = std::clamp(static_cast<int>(u * p.width), 0, p.width - 1);
    int y = std::clamp(static_cast<int>(v * p.height), 0, p.height - 1);
    const auto& c = p.At(x, y);
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
}
float Luma(std::array<float, 3> c)
{
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

// D3DX's RotationYawPitchRoll applied to a row vector: roll about z, then pitch about x, then yaw about y.
V3 YawPitchRoll(V3 v, float yaw, float pitch, float roll)
{
    V3 a = {v[0] * std::cos(roll) - v[1] * std::sin(roll), v[0] * std::sin(roll) + v[1] * std::cos(roll),
            v[2]};
    V3 b = {a[0], a[1] * std::cos(pitch) - a[2] * std::sin(pitch),
            a[1] * std::sin(pitch) + a[2] * std::cos(pitch)};
    return {b[0] * std::cos(yaw) + b[2] * std::sin(yaw), b[1], -b[0] * std::sin(yaw) + b[2] * std::cos(yaw)};
}

TEST_F(ArtTest, EveryRunWritesTheSameBytes)
{
    std::vector<artgen::ArtFile> again = artgen::GenerateAll();
    ASSERT_EQ(again.size(), s_files->size());
    for (const artgen::ArtFile& f : again)
        EXPECT_TRUE(f.data == File(f.name)) << f.name << " differs between runs";
}

TEST_F(ArtTest, ModelsAreWellFormedAndFaceOutwards)
{
    for (const char* name : {"doska1.brd", "S1.x", "kubik-mod-b.X", "stakan.X"})
    {
        SCOPED_TRACE(name);
        xcheck::XMesh m = Model(name);
        ASSERT_FALSE(m.faces.empty());
        ASSERT_EQ(m.normals.size(), m.positions.size());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m.frameMatrix[i], i % 5 == 0 ? 1.0f : 0.0f);
        for (const V3& n : m.normals)
            EXPECT_NEAR(Len(n), 1.0f, 1e-3f);
        for (const auto& uv : m.uvs)
            EXPECT_TRUE(std::isfinite(uv[0]) && std::isfinite(uv[1]));
        size_t inward = 0;
        for (const auto& f : m.faces)
        {
            // The game culls counter-clockwise faces: (b - a) x (c - a) must point outward, the way the
            // vertex normals point.
            V3 n =
                Cross(Sub(m.positions[f[1]], m.positions[f[0]]), Sub(m.positions[f[2]], m.positions[f[0]]));
            ASSERT_GT(Len(n), 1e-7f) << "degenerate triangle";
            V3 vn = {0, 0, 0};
            for (std::uint32_t i : f)
                for (int k = 0; k < 3; ++k)
                    vn[k] += m.normals[i][k];
            if (Dot(n, vn) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0u);
        for (const xcheck::XMaterial& mat : m.materials)
        {
            ASSERT_FALSE(mat.texture.empty());
            EXPECT_FALSE(File(mat.texture).empty()) << mat.texture << " is named but not written";
            Picture(mat.texture);
        }
    }
}

TEST_F(ArtTest, BoardStoneAndDieAreCentredOnTheirVertexMean)
{
    // The mesh cache moves each model so that this mean is the origin; the file's own coordinates are then
    // exactly where the game draws. The boxes are centred too, so a tighter sphere would not move them.
    for (const char* name : {"doska1.brd", "S1.x", "kubik-mod-b.X"})
    {
        xcheck::XMesh m = Model(name);
        V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const V3& p : m.positions)
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(lo[k] + hi[k], 0, 1e-3f) << name << " box axis " << k;
        V3 c = Centroid(m);
        EXPECT_NEAR(c[0], 0, 1e-3f) << name;
        EXPECT_NEAR(c[1], 0, 1e-3f) << name;
        EXPECT_NEAR(c[2], 0, 1e-3f) << name;
    }
}

struct Sizes
{
    float stoneH, stoneD, dieE, surface;
};

class BoardTest : public ArtTest
{
protected:
    void SetUp() override
    {
        board = Model("doska1.brd");
        V3 s = BoxSize(Model("S1.x"));
        V3 d = BoxSize(Model("kubik-mod-b.X"));
        ASSERT_NEAR(s[0], s[2], 1e-4f);
        ASSERT_NEAR(d[0], d[1], 1e-4f);
        sizes = {s[1], s[2], d[1], kStackY - s[1] / 2};
    }
    // Every sample of a footprint of this radius around (x, z) rests on a surface at height y.
    void ExpectRestsAt(float x, float z, float radius, float y, const char* what)
    {
        for (auto [dx, dz] : {std::pair{0.f, 0.f},
                              {1.f, 0.f},
                              {-1.f, 0.f},
                              {0.f, 1.f},
                              {0.f, -1.f},
                              {.7f, .7f},
                              {-.7f, -.7f}})
        {
            Hit h = RayDown(board, x + dx * radius, z + dz * radius);
            ASSERT_TRUE(h.found) << what << " at " << x << "," << z;
            EXPECT_NEAR(h.y, y, 1e-3f) << what << " at " << x + dx * radius << "," << z + dz * radius;
        }
    }
    xcheck::XMesh board;
    Sizes sizes{};
};

TEST_F(BoardTest, StonesRestOnTheFieldAlongEveryPointAndTray)
{
    // The stone's centre is drawn at 4.0, so the field lies half a stone lower; a point's row of 15 (its
    // facing point empty) and each tray's row of 15 stay on it from base to end.
    EXPECT_LE(sizes.stoneD, kColumn);
    const float r = sizes.stoneD / 2 * 0.97f;
    for (int p = 0; p < 24; ++p)
        for (int j = 0; j < 15; ++j)
            ExpectRestsAt(PointX(p), (p < 12 ? -kRowZ : kRowZ) + (p < 12 ? 1 : -1) * j * sizes.stoneD, r,
                          sizes.surface, "point stone");
    for (int j = 0; j < 15; ++j)
    {
        ExpectRestsAt(kRightX + 1.5f * kColumn, -kRowZ + j * sizes.stoneD, r, sizes.surface,
                      "white tray stone");
        ExpectRestsAt(kLeftX - 1.34f * kColumn, kRowZ - j * sizes.stoneD, r, sizes.surface,
                      "black tray stone");
    }
}

TEST_F(BoardTest, BarStonesMarksAndDiceRestOnTheirSurfaces)
{
    const float r = sizes.stoneD / 2 * 0.97f;
    // Bar stacks (short nards): centres at 8.5 at x = 0, up to 7 deep from either row.
    for (int j = 0; j < 7; ++j)
    {
        ExpectRestsAt(0, -kRowZ + j * sizes.stoneD, r, kRaisedY - sizes.stoneH / 2, "black bar stone");
        ExpectRestsAt(0, kRowZ - j * sizes.stoneD, r, kRaisedY - sizes.stoneH / 2, "white bar stone");
    }
    // Highlight marks: half-size stones 0.7 stone depths outside each stack's base, 0.25 heights below 8.5.
    const float markBottom = kRaisedY - 0.25f * sizes.stoneH - 0.25f * sizes.stoneH;
    for (int p = 0; p < 24; ++p)
    {
        const float z = p < 12 ? -kRowZ - 0.7f * sizes.stoneD : kRowZ + 0.7f * sizes.stoneD;
        for (float dx : {-0.45f, 0.f, 0.45f})
            EXPECT_LE(RayDown(board, PointX(p) + dx * sizes.stoneD, z).y, markBottom + 1e-3f)
                << "mark of point " << p;
    }
    // Thrown dice: centre 4.5, anywhere within 15 of (+-60, 0); they rest where the stones do.
    EXPECT_NEAR(kDieY - sizes.dieE / 2, sizes.surface, 1e-3f);
    for (float ox : {-60.f, 60.f})
        for (float dx : {-15.f, 0.f, 15.f})
            for (float dz : {-15.f, 0.f, 15.f})
                ExpectRestsAt(ox + dx, dz, sizes.dieE * 0.7f, sizes.surface, "thrown die");
    // Small dice (scale 0.6, centre 8.5) beside the board never sink into it.
    const float smallBottom = kRaisedY - 0.6f * sizes.dieE / 2;
    for (float x : {144.5f, -141.5f})
        for (int n = 0; n < 4; ++n)
        {
            Hit h = RayDown(board, x, 99 - n * Radius(Model("kubik-mod-b.X")));
            EXPECT_LE(h.y, smallBottom + 1e-3f);
            EXPECT_GE(h.y, smallBottom - 1.0f) << "small die floats";
        }
}

TEST_F(BoardTest, PaintedPointsLieInTheirColumnsAndAlternate)
{
    xcheck::Picture field =
        Picture(board.materials[board.faceMaterials[RayDown(board, PointX(0), -60).face]].texture);
    float previous = -1;
    for (int p = 0; p < 24; ++p)
    {
        SCOPED_TRACE(p);
        const float zMid = p < 12 ? -kRowZ + 40 : kRowZ - 40; // well inside the triangle's length
        for (float dx : {-2.0f, 0.f, 2.0f})
        {
            Hit h = RayDown(board, PointX(p) + dx, zMid);
            EXPECT_LT(Luma(Texel(field, h.u, h.v)), 0.35f) << "no paint on the point's column";
        }
        // Between two columns the light wood shows (towards the middle of the point's half).
        const float inward =
            PointX(p) < 0 ? (PointX(p) < -61.65f ? 1.f : -1.f) : (PointX(p) < 62.05f ? 1.f : -1.f);
        Hit gap = RayDown(board, PointX(p) + inward * kColumn / 2, zMid);
        EXPECT_GT(Luma(Texel(field, gap.u, gap.v)), 0.45f) << "paint between the columns";
        // Neighbouring points along a row differ in colour (red against black): compare redness.
        Hit h = RayDown(board, PointX(p), zMid);
        auto c = Texel(field, h.u, h.v);
        float redness = c[0] - c[1];
        if (p % 12 != 0)
        {
            EXPECT_GT(std::fabs(redness - previous), 0.15f);
        }
        previous = redness;
    }
}

TEST_F(BoardTest, FlatViewShowsTheWholeBoard)
{
    // The 2D view is 1.2578616 x 1.58 board radii wide (at a 4:3 back buffer, a quarter less high).
    const float width = 1.2578616f * 1.58f * Radius(board), height = width * 0.75f;
    V3 size = BoxSize(board);
    EXPECT_LT(size[0], width);
    EXPECT_LT(size[2], height);
    EXPECT_GT(size[0], 0.7f * width) << "the board is lost in the middle of the view";
}

TEST_F(ArtTest, EachDieValueLooksUpAfterItsFaceTurn)
{
    xcheck::XMesh die = Model("kubik-mod-b.X");
    EXPECT_LT(Radius(die), 15.0f);
    ASSERT_EQ(die.materials.size(), 1u);
    xcheck::Picture atlas = Picture(die.materials[0].texture);
    const float faceTable[7][3] = {{0, 0, 0},   {0, 0, 0},        {0, 0, kPi / 2}, {0, -kPi / 2, 0},
                                   {0, 0, kPi}, {0, 0, -kPi / 2}, {0, kPi / 2, 0}};
    for (int value = 1; value <= 6; ++value)
    {
        SCOPED_TRACE(value);
        // The flat faces that look straight up after the turn, and the part of the atlas they show.
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        int upFaces = 0;
        for (const auto& f : die.faces)
        {
            V3 p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = YawPitchRoll(die.positions[f[k]], faceTable[value][0], faceTable[value][1],
                                    faceTable[value][2]);
            V3 n = Cross(Sub(p[1], p[0]), Sub(p[2], p[0]));
            if (n[1] / Len(n) < 0.9999f) continue;
            ++upFaces;
            for (std::uint32_t i : f)
            {
                u0 = std::min(u0, die.uvs[i][0]), u1 = std::max(u1, die.uvs[i][0]);
                v0 = std::min(v0, die.uvs[i][1]), v1 = std::max(v1, die.uvs[i][1]);
            }
        }
        ASSERT_GT(upFaces, 0);
        // Count the pips: dark blobs in that part of the picture.
        const int x0 = static_cast<int>(u0 * atlas.width), x1 = static_cast<int>(u1 * atlas.width);
        const int y0 = static_cast<int>(v0 * atlas.height), y1 = static_cast<int>(v1 * atlas.height);
        std::vector<int> seen(static_cast<size_t>(atlas.width) * atlas.height, 0);
        auto dark = [&](int x, int y)
        {
            const auto& c = atlas.At(x, y);
            return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2] < 0.45f * 255;
        };
        int blobs = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                if (!dark(x, y) || seen[y * atlas.width + x]) continue;
                ++blobs;
                std::vector<std::pair<int, int>> stack = {{x, y}};
                seen[y * atlas.width + x] = 1;
                while (!stack.empty())
                {
                    auto [cx, cy] = stack.back();
                    stack.pop_back();
                    for (auto [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}})
                        if (nx >= x0 && nx < x1 && ny >= y0 && ny < y1 && !seen[ny * atlas.width + nx] &&
                            dark(nx, ny))
                        {
                            seen[ny * atlas.width + nx] = 1;
                            stack.push_back({nx, ny});
                        }
                }
            }
        EXPECT_EQ(blobs, value);
    }
}

TEST_F(ArtTest, PicturesHaveTheirFormatsAndSizes)
{
    xcheck::Picture splash = Picture("SplashScreen.BM");
    EXPECT_EQ(splash.width, 400);
    EXPECT_EQ(splash.height, 300);
    // The title band holds bright gold letters on the dark baize.
    int gold = 0;
    for (int y = 60; y < 135; ++y)
        for (int x = 60; x < 340; ++x)
        {
            const auto& c = splash.At(x, y);
            if (c[0] > 180 && c[1] > 120 && c[2] < 140) ++gold;
        }
    EXPECT_GT(gold, 2000);
    for (const char* name :
         {"S1-L.tga", "S1-D.tga", "kubik-mod-b.tga", "doska1-pole.tga", "doska1-rama.tga", "stakan.tga"})
    {
        xcheck::Picture p = Picture(name);
        EXPECT_TRUE((p.width & (p.width - 1)) == 0 && (p.height & (p.height - 1)) == 0)
            << name << " is not a power of two";
    }
    // The two stone textures must tell the sides apart.
    xcheck::Picture light = Picture("S1-L.tga"), darkStone = Picture("S1-D.tga");
    EXPECT_GT(Luma(Texel(light, 0.5f, 0.5f)) - Luma(Texel(darkStone, 0.5f, 0.5f)), 0.5f);
}

TEST_F(ArtTest, MarbleTilesSeamlessly)
{
    xcheck::Picture m = Picture("Mramor.bmp");
    ASSERT_GT(m.width, 16);
    auto diff = [&](int xa, int ya, int xb, int yb)
    {
        float s = 0;
        for (int k = 0; k < 3; ++k)
            s += std::fabs(static_cast<float>(m.At(xa, ya)[k]) - m.At(xb, yb)[k]);
        return s;
    };
    // The step across the tile's seam is no larger than a typical step between neighbours inside it.
    float seamX = 0, innerX = 0, seamY = 0, innerY = 0;
    for (int i = 0; i < m.height; ++i)
    {
        seamX += diff(m.width - 1, i, 0, i);
        innerX += diff(m.width / 2 - 1, i, m.width / 2, i);
    }
    for (int i = 0; i < m.width; ++i)
    {
        seamY += diff(i, m.height - 1, i, 0);
        innerY += diff(i, m.height / 2 - 1, i, m.height / 2);
    }
    EXPECT_LT(seamX, 1.5f * innerX + m.height);
    EXPECT_LT(seamY, 1.5f * innerY + m.width);
}

TEST_F(ArtTest, InterfacePicturesAreLightEnoughForTheFramesTexts)
{
    // The frame writes black menu and bar texts on the theme's interface picture, and disabled items in
    // grey with a white relief: on a dark picture black is lost and the relief makes disabled items the
    // brightest. Every theme's picture is light like paper: black stands out everywhere (a contrast of at
    // least 4.5 even on the darkest veins) and a white relief barely shows.
    auto luminance = [](const std::array<std::uint8_t, 3>& c)
    {
        auto lin = [](std::uint8_t v)
        {
            const float f = v / 255.0f;
            return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c[0]) + 0.7152f * lin(c[1]) + 0.0722f * lin(c[2]);
    };
    for (const char* name : {"Mramor.bmp", "Malahit.bmp"})
    {
        const xcheck::Picture p = Picture(name);
        ASSERT_GT(p.width * p.height, 0) << name;
        std::vector<float> l;
        for (const auto& c : p.rgb)
            l.push_back(luminance(c));
        std::sort(l.begin(), l.end());
        const float darkest = l[l.size() / 100], median = l[l.size() / 2];
        EXPECT_GE((darkest + 0.05f) / 0.05f, 4.5f) << name; // black on the darkest hundredth
        EXPECT_GE((median + 0.05f) / 0.05f, 7.0f) << name;
        EXPECT_LE(1.05f / (median + 0.05f), 2.5f) << name; // a white relief on the typical tone
    }
}

TEST_F(ArtTest, DefaultThemeNamesTheDefaultModelSet)
{
    const artgen::Bytes& b = File("Default.tem");
    std::string text(b.begin(), b.end());
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();)
    {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    const std::vector<std::string> expected = {
        "Qel Orvane Interface Theme", "BOARD=doska1.brd",   "STONE=S1.x",
        "WHITE_TEX=S1-L.tga",         "BLACK_TEX=S1-D.tga", "DICE=kubik-mod-b.X",
        "MENU_BACK=Mramor.bmp",       "3D_BACK=Mramor.bmp"};
    EXPECT_EQ(lines, expected);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_FALSE(File(lines[i].substr(lines[i].find('=') + 1)).empty()) << lines[i];
}

TEST_F(ArtTest, SecondThemeNamesItsOwnBoardStonesAndPictures)
{
    const artgen::Bytes& b = File("Ebony.tem");
    const std::string text(b.begin(), b.end());
    ASSERT_EQ(text.rfind("Qel Orvane Interface Theme\r\n", 0), 0u);
    for (const char* line : {"BOARD=doska2.brd\r\n", "WHITE_TEX=S2-L.tga\r\n", "BLACK_TEX=S2-D.tga\r\n",
                             "MENU_BACK=Malahit.bmp\r\n", "3D_BACK=Malahit.bmp\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    for (const char* name :
         {"doska2.brd", "doska2-pole.tga", "doska2-rama.tga", "S2-L.tga", "S2-D.tga", "Malahit.bmp"})
        EXPECT_FALSE(File(name).empty()) << name;
    // The look differs from the default one, and the board names its own textures.
    EXPECT_FALSE(File("doska2-pole.tga") == File("doska1-pole.tga"));
    EXPECT_FALSE(File("S2-L.tga") == File("S1-L.tga"));
    const artgen::Bytes& board = File("doska2.brd");
    const std::string boardText(board.begin(), board.end());
    EXPECT_NE(boardText.find("doska2-pole.tga"), std::string::npos);
    EXPECT_EQ(boardText.find("doska1-"), std::string::npos);
}

TEST_F(ArtTest, WritesTheFoldersAndReportsWhatFails)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("artgen_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<artgen::ArtFile> files = {{artgen::Place::Art, "Default.tem", File("Default.tem")},
                                          {artgen::Place::Gdata, "kelvo.bmp", File("kelvo.bmp")}};
    std::string error;
    ASSERT_TRUE(artgen::WriteAll(files, dir, &error)) << error;
    std::ifstream is(dir / "Install" / "Art" / "Default.tem", std::ios::binary);
    artgen::Bytes back{std::istreambuf_iterator<char>(is), {}};
    EXPECT_TRUE(back == File("Default.tem"));
    EXPECT_FALSE(fs::exists(dir / "Install" / "Art" / "Default.tem.tmp"));
    EXPECT_EQ(fs::file_size(dir / "gdata" / "kelvo.bmp"), File("kelvo.bmp").size());
    // A plain file where the folder should be: a message, no crash.
    std::ofstream(dir / "blocked") << "x";
    EXPECT_FALSE(artgen::WriteAll(files, dir / "blocked", &error));
    EXPECT_NE(error.find("blocked"), std::string::npos);
    fs::remove_all(dir);
}

TEST_F(ArtTest, DiscMenuPicturesFitTheirPlacesInTheMenu)
{
    // The background fills the menu; the logos and each frame of the emblem are 64 pixels square, and
    // the emblem's corner pixel is the background's at its place, so the squares blend in.
    xcheck::Picture back = Picture("autog.bmp"), kelvo = Picture("kelvo.bmp"), rilo = Picture("rilo.bmp");
    xcheck::Picture emblem = Picture("rotau.bmp");
    EXPECT_EQ(back.width, 480);
    EXPECT_EQ(back.height, 360);
    for (const xcheck::Picture* logo : {&kelvo, &rilo})
    {
        EXPECT_EQ(logo->width, 64);
        EXPECT_EQ(logo->height, 64);
    }
    ASSERT_EQ(emblem.width, 64);
    EXPECT_EQ(emblem.height % 64, 0);
    EXPECT_GT(emblem.height / 64, 1);
    if (back.width == 480 && emblem.width == 64)
    {
        EXPECT_EQ(emblem.At(63, 0), back.At(479, 0));
        EXPECT_EQ(kelvo.At(0, 0), back.At(272, 8));
    }
}
} // namespace
