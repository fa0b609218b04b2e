// artgen_preview ART_DIR OUT_DIR: a developer's look at the generated art. Renders the board with stones
// and dice the way the game places them (models centred on their vertex mean, the scene light, ambient
// 0x60) with a small CPU rasteriser, from above and at a slant, and converts every picture to PNG.
#include "tools/artgen/Geometry.h"
#include "tools/artgen/Image.h"
#include "tools/artgen/Mesh.h"
#include "tools/artgen/tests/XFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using namespace artgen;
namespace fs = std::filesystem;

namespace
{
// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const fs::path& p)
{
    std::ifstream is(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(is), {}};
}
void Save(const fs::path& p, const Bytes& b)
{
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// textures runs parallel to mesh.materials and holds null where the named picture was not loaded;
// Sample treats null as white.
struct Model
{
    xcheck::XMesh mesh;
    std::vector<const xcheck::Picture*> textures; // per material
};

struct Mat4
{
    // Row-vector convention: points multiply from the left and the translation sits in the last
    // row.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
// With row vectors, Mul(a, b) applies a first and then b, so Mul(Scaling(0.5), Translation(t))
// shrinks about the origin before moving.
Mat4 Mul(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            r.m[i][j] = 0;
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    return r;
}
Mat4 Translation(Vec3 t)
{
    Mat4 r;
    r.m[3][0] = t.x, r.m[3][1] = t.y, r.m[3][2] = t.z;
    return r;
}
Mat4 Scaling(float s)
{
    Mat4 r;
    r.m[0][0] = r.m[1][1] = r.m[2][2] = s;
    return r;
}
// D3DX's RotationYawPitchRoll: roll about z, then pitch about x, then yaw about y (row vectors).
Mat4 YawPitchRoll(float yaw, float pitch, float roll)
{
    Mat4 z, x, y;
    z.m[0][0] = std::cos(roll), z.m[0][1] = std::sin(roll), z.m[1][0] = -std::sin(roll),
    z.m[1][1] = std::cos(roll);
    x.m[1][1] = std::cos(pitch), x.m[1][2] = std::sin(pitch), x.m[2][1] = -std::sin(pitch),
    x.m[2][2] = std::cos(pitch);
    y.m[0][0] = std::cos(yaw), y.m[0][2] = -std::sin(yaw), y.m[2][0] = std::sin(yaw),
    y.m[2][2] = std::cos(yaw);
    // For a yaw of π/2, the unit x vector maps to (0, 0, -1).
    return Mul(Mul(z, x), y);
}
// Point applies the full matrix; Dir skips the translation row and is used for normals, which
// Render normalises afterwards.
Vec3 Point(const Mat4& m, Vec3 p)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}
Vec3 Dir(const Mat4& m, Vec3 p)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2]};
}

struct Instance
{
    const Model* model;
    Mat4 world;
    const xcheck::Picture* overrideTexture = nullptr;
};

// right, up and fwd form an orthonormal basis; focal maps camera-space units at depth 1 to pixels
// from the image centre.
struct Camera
{
    Vec3 eye, right, up, fwd;
    float focal; // pixels
};

// Bilinear sampling with wrap-around at the edges; the -0.5 puts texel centres on whole numbers.
// At u = 0 on a 64-wide picture, x = -0.5 and x0 = -1, which wraps to 63, so the last and first
// columns are blended half and half.
Rgba Sample(const xcheck::Picture* t, float u, float v)
{
    if (!t) return {1, 1, 1, 1};
    float x = u * t->width - 0.5f, y = v * t->height - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto px = [&](int xx, int yy)
    {
        // The C++ remainder keeps the sign of its left operand (-1 % 64 is -1), so the width is
        // added before taking the remainder again.
        xx = ((xx % t->width) + t->width) % t->width;
        yy = ((yy % t->height) + t->height) % t->height;
        const auto& c = t->At(xx, yy);
        return Rgba{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
    };
    return Mix(Mix(px(x0, y0), px(x0 + 1, y0), fx), Mix(px(x0, y0 + 1), px(x0 + 1, y0 + 1), fx), fy);
}

void Render(Image& img, std::vector<float>& depth, const Camera& cam, const std::vector<Instance>& scene)
{
    const Vec3 light = Normalize({0.596f, -0.745f, -0.298f}); // travel direction in board space
    // The ambient term, about 0.376, is added to the diffuse term; the sum can exceed 1 and is
    // capped only when the pixel is written.
    const float ambient = 0x60 / 255.0f;
    const int W = img.Width(), H = img.Height();
    for (const Instance& inst : scene)
    {
        const auto& m = inst.model->mesh;
        // Camera-space positions and per-vertex shades are computed once for each instance and
        // shared by all its faces.
        std::vector<Vec3> cp(m.positions.size());
        std::vector<Rgba> shade(m.positions.size());
        for (size_t i = 0; i < m.positions.size(); ++i)
        {
            Vec3 p = Point(inst.world, {m.positions[i][0], m.positions[i][1], m.positions[i][2]});
            Vec3 n = Normalize(Dir(inst.world, {m.normals[i][0], m.normals[i][1], m.normals[i][2]}));
            Vec3 d = p - cam.eye;
            // Camera space: x to the right, y up, and z the distance along the view direction.
            cp[i] = {Dot(d, cam.right), Dot(d, cam.up), Dot(d, cam.fwd)};
            // The light is a travel direction, so a surface facing it has a negative dot product;
            // only the red channel of shade is read later.
            float l = ambient + std::max(0.0f, -Dot(n, light));
            shade[i] = {l, l, l, 1};
        }
        for (size_t f = 0; f < m.faces.size(); ++f)
        {
            const auto& fc = m.faces[f];
            const xcheck::XMaterial& mat = m.materials[m.faceMaterials[f]];
            const xcheck::Picture* tex =
                inst.overrideTexture ? inst.overrideTexture : inst.model->textures[m.faceMaterials[f]];
            Vec3 a = cp[fc[0]], b = cp[fc[1]], c = cp[fc[2]];
            // A triangle with any vertex closer than one unit in front of the eye is dropped
            // whole; there is no clipping.
            if (a.z < 1 || b.z < 1 || c.z < 1) continue;
            float sx[3], sy[3], iz[3];
            Vec3 v[3] = {a, b, c};
            for (int k = 0; k < 3; ++k)
            {
                // 1/z is kept for depth testing and perspective-correct interpolation.
                iz[k] = 1 / v[k].z;
                sx[k] = W / 2.0f + v[k].x * cam.focal * iz[k];
                // Image rows grow downward, so camera-space y is subtracted.
                sy[k] = H / 2.0f - v[k].y * cam.focal * iz[k];
            }
            // Twice the signed screen-space area; it also divides the edge functions below into
            // barycentric weights.
            float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
            if (area <= 0) continue; // clockwise on screen (y down: positive area) is the front
            int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
            int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
            int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
            int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    float px = x + 0.5f, py = y + 0.5f;
                    float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                    float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                    float w2 = 1 - w0 - w1;
                    // A pixel centre lying exactly on an edge shared by two triangles passes for
                    // both, and the depth test decides.
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // Interpolated 1/z: a larger value is nearer, so the depth buffer starts at 0
                    // and keeps the maximum.
                    float z = w0 * iz[0] + w1 * iz[1] + w2 * iz[2];
                    float& dz = depth[static_cast<size_t>(y) * W + x];
                    if (z <= dz) continue;
                    dz = z;
                    // Perspective-correct weights: each screen weight is scaled by its vertex's
                    // 1/z and the result renormalised, so k0 + k1 + k2 = 1.
                    float k0 = w0 * iz[0] / z, k1 = w1 * iz[1] / z, k2 = w2 * iz[2] / z;
                    float u = k0 * m.uvs[fc[0]][0] + k1 * m.uvs[fc[1]][0] + k2 * m.uvs[fc[2]][0];
                    float vv = k0 * m.uvs[fc[0]][1] + k1 * m.uvs[fc[1]][1] + k2 * m.uvs[fc[2]][1];
                    float l = k0 * shade[fc[0]].r + k1 * shade[fc[1]].r + k2 * shade[fc[2]].r;
                    Rgba t = Sample(tex, u, vv);
                    // Texture times material colour times light, each channel capped at 1, always
                    // opaque.
                    img.At(x, y) = {std::min(1.0f, t.r * mat.r * l), std::min(1.0f, t.g * mat.g * l),
                                    std::min(1.0f, t.b * mat.b * l), 1};
                }
        }
    }
}

// A k×k box filter; integer division drops any right or bottom pixels that do not fill a whole
// block.
Image Downsample(const Image& big, int k)
{
    Image out(big.Width() / k, big.Height() / k);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
        {
            Rgba s{0, 0, 0, 1};
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i)
                {
                    const Rgba& p = big.At(x * k + i, y * k + j);
                    s.r += p.r, s.g += p.g, s.b += p.b;
                }
            out.At(x, y) = {s.r / (k * k), s.g / (k * k), s.b / (k * k), 1};
        }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: artgen_preview ART_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path art = argv[1], outDir = argv[2];
    fs::create_directories(outDir);
    std::map<std::string, xcheck::Picture> pictures;
    for (const auto& e : fs::directory_iterator(art))
    {
        std::string name = e.path().filename().string(), ext = e.path().extension().string();
        // The extension test is case-sensitive: ".BM" only in capitals, ".tga" and ".bmp" only in
        // lower case.
        if (ext == ".tga" || ext == ".bmp" || ext == ".BM")
        {
            xcheck::Picture p;
            std::string err = xcheck::ReadPicture(name, ReadFile(e.path()), &p);
            if (!err.empty())
            {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), err.c_str());
                return 1;
            }
            Image img(p.width, p.height);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    img.At(x, y) = Rgb(p.At(x, y)[0], p.At(x, y)[1], p.At(x, y)[2]);
            // Every picture also gets a PNG copy named after the file plus ".png".
            Save(outDir / (name + ".png"), EncodePng(img));
            // Keyed by file name so that the materials' texture names can find them.
            pictures[name] = std::move(p);
        }
    }
    std::map<std::string, Model> models;
    for (const char* name : {"doska1.brd", "S1.x", "kubik-mod-b.X", "stakan.X"})
    {
        std::vector<std::uint8_t> bytes = ReadFile(art / name);
        Model m;
        std::string err = xcheck::ParseX(std::string(bytes.begin(), bytes.end()), &m.mesh);
        if (!err.empty())
        {
            std::fprintf(stderr, "%s: %s\n", name, err.c_str());
            return 1;
        }
        // Centre on the vertex mean, as the game's mesh cache does.
        double s[3] = {0, 0, 0};
        // The sum is kept in double so rounding stays small over many vertices.
        for (auto& p : m.mesh.positions)
            for (int k = 0; k < 3; ++k)
                s[k] += p[k];
        for (auto& p : m.mesh.positions)
            for (int k = 0; k < 3; ++k)
                p[k] -= static_cast<float>(s[k] / m.mesh.positions.size());
        for (const auto& mat : m.mesh.materials)
            m.textures.push_back(pictures.count(mat.texture) ? &pictures[mat.texture] : nullptr);
        models[name] = std::move(m);
    }
    const Model *board = &models["doska1.brd"], *stone = &models["S1.x"], *die = &models["kubik-mod-b.X"],
                *cup = &models["stakan.X"];
    // operator[] adds an empty picture here if the file was absent from ART_DIR.
    const xcheck::Picture *white = &pictures["S1-L.tga"], *black = &pictures["S1-D.tga"];

    // A long-nards position in play: counts per point (positive white).
    int board24[24] = {9, 0, 2, 0, 1, 0, 0, 2, 0, 0, 0, 1, -10, 0, -1, 0, 0, -2, 0, 0, 0, -1, 0, 0};
    std::vector<Instance> scene;
    scene.push_back({board, Mat4{}});
    const float h = geo::kStoneHeight, d = geo::kStoneDiameter;
    for (int p = 0; p < 24; ++p)
    {
        // cap is how many stones fit in one row on point p: 15 minus the count on the facing point
        // 23 - p, but never below 7. Point 12 holds 10 against 1 on point 11, so cap is 14 and all
        // ten fit in one row.
        int n = board24[p], cap = std::max(7, 15 - std::abs(board24[23 - p]));
        for (int j = 0; j < std::abs(n); ++j)
        {
            // j / cap picks the layer and j % cap the place along the row; rows on points 0 to 11
            // grow towards +z, the others towards -z.
            Vec3 pos = {geo::PointX(p), geo::kStackY + (j / cap) * h,
                        geo::PointBaseZ(p) + (p < 12 ? 1 : -1) * (j % cap) * d};
            scene.push_back({stone, Translation(pos), n > 0 ? white : black});
        }
    }
    for (int j = 0; j < 3; ++j)
        scene.push_back({stone, Translation({geo::kWhiteTrayX, geo::kStackY, -geo::kRowZ + j * d}), white});
    for (int j = 0; j < 2; ++j)
        scene.push_back({stone, Translation({geo::kBlackTrayX, geo::kStackY, geo::kRowZ - j * d}), black});
    scene.push_back({stone, Translation({0, geo::kRaisedY, -geo::kRowZ}), black});
    scene.push_back({stone, Translation({0, geo::kRaisedY, geo::kRowZ}), white});
    // Highlight mark beside point 4's base.
    scene.push_back(
        {stone,
         Mul(Scaling(0.5f), Translation({geo::PointX(4), geo::kRaisedY - 0.25f * h, -geo::kRowZ - 0.7f * d})),
         white});
    const float pi = 3.14159265f;
    // Indexed by die value, row 0 is not used; each row is the yaw, pitch and roll that turns that
    // value's face upward.
    const float faceYpr[7][3] = {{0, 0, 0},  {0, 0, 0},       {0, 0, pi / 2}, {0, -pi / 2, 0},
                                 {0, 0, pi}, {0, 0, -pi / 2}, {0, pi / 2, 0}};
    auto face = [&](int v) { return YawPitchRoll(faceYpr[v][0], faceYpr[v][1], faceYpr[v][2]); };
    // Turn the wanted face up, spin about the vertical axis, then place the die beside x = 60 at
    // the die height.
    scene.push_back({die, Mul(Mul(face(3), YawPitchRoll(0.4f, 0, 0)), Translation({60 + 4, geo::kDieY, 5}))});
    scene.push_back(
        {die, Mul(Mul(face(5), YawPitchRoll(-0.7f, 0, 0)), Translation({60 - 7, geo::kDieY, -6}))});
    // The die's largest vertex distance from the origin, used as the spacing between the small
    // dice.
    float r = 0;
    for (auto& p : die->mesh.positions)
        r = std::max(r, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    // Two small dice at 0.6 scale, at x = 144.5 and spaced r apart in z from z = 99.
    for (int j = 0; j < 2; ++j)
        scene.push_back({die, Mul(Mul(Scaling(0.6f), face(j ? 5 : 3)),
                                  Translation({144.5f, geo::kRaisedY, 99 - j * r}))});
    scene.push_back({cup, Translation({185, 12, -60})});

    float R = 0;
    for (auto& p : board->mesh.positions)
        R = std::max(R, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    std::printf("board radius %.3f, die radius %.3f\n", R, r);

    struct View
    {
        const char* name;
        Vec3 eye, target, up;
    } views[] = {
        {"preview-top.png", {0, 1.58f * R + 1, 0}, {0, 0, 0}, {0, 0, 1}},
        {"preview-slant.png", {0, 1.2f * R, -1.05f * R}, {0, 0, -10}, {0, 1, 0}},
        {"preview-close.png", {40, 60, -150}, {70, 0, -60}, {0, 1, 0}},
    };
    for (const View& v : views)
    {
        // Renders at twice 1024×768 and box-filters back down, giving 2×2 antialiasing.
        const int k = 2, W = 1024 * k, H = 768 * k;
        Image img(W, H, Rgb(100, 100, 255));
        // 0 means nothing drawn yet, since nearer fragments have larger 1/z.
        std::vector<float> depth(static_cast<size_t>(W) * H, 0);
        Camera cam;
        cam.eye = v.eye;
        cam.fwd = Normalize(v.target - v.eye);
        // up is derived again so the basis stays orthonormal; v.up must not be parallel to the
        // view direction, which is why the top view uses +z.
        cam.right = Normalize(Cross(v.up, cam.fwd));
        cam.up = Cross(cam.fwd, cam.right);
        // A vertical field of view of 45 degrees: with a half-angle of π/8, the focal length is
        // 768 / 0.4142, about 1854 pixels at the doubled size.
        cam.focal = (H / 2.0f) / std::tan(pi / 8);
        Render(img, depth, cam, scene);
        Save(outDir / v.name, EncodePng(Downsample(img, k)));
    }
    return 0;
}
