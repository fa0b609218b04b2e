// Malformed and randomly mutated inputs for every parser: each must end in a clear result, never a crash,
// an overrun (the sanitizers watch) or a runaway allocation.
#include "platform/d3dx8/d3dx8.h"
#include "platform/d3dx8/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace
{
// Random damage: flipped bytes, interesting values at random places, cuts and duplications.
ByteVec Mutate(const ByteVec& in, std::mt19937& rng, bool text)
{
    ByteVec v = in;
    static const char textChars[] = "0123456789-.;,{}\" <>#/eE\n";
    static const unsigned char binary[] = {0x00, 0x01, 0x7f, 0x80, 0xff, 0xfe, 0x10, 0x20, 0x40};
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && !v.empty(); ++e)
    {
        const size_t at = rng() % v.size();
        switch (rng() % 5)
        {
        case 0:
            v[at] ^= std::uint8_t(1u << (rng() % 8));
            break;
        case 1:
            v[at] = text ? std::uint8_t(textChars[rng() % (sizeof textChars - 1)])
                         : binary[rng() % sizeof binary];
            break;
        case 2:
            v.resize(at);
            break;
        case 3:
        {
            const ByteVec copy(v.begin(), v.begin() + std::ptrdiff_t(std::min<size_t>(at, 16)));
            v.insert(v.begin() + std::ptrdiff_t(at), copy.begin(), copy.end());
        }
        break;
        default:
            // Headers hold the sizes: hit the first 32 bytes more often.
            v[std::min(v.size() - 1, size_t(rng() % 32))] = std::uint8_t(rng());
            break;
        }
    }
    return v;
}

constexpr int kRounds = 1500;

ByteVec Head(const ByteVec& v, size_t n)
{
    return ByteVec(v.begin(), v.begin() + std::ptrdiff_t(std::min(n, v.size())));
}
ByteVec DropTail(const ByteVec& v, size_t n)
{
    return Head(v, v.size() - std::min(n, v.size()));
}
} // namespace

TEST(Fuzz, MalformedPictureHeaders)
{
    const auto px = Pattern(4, 4, false);
    ByteVec hugeBmp = MakeBmp(4, 4, 24, false, px);
    hugeBmp[18] = 0xff, hugeBmp[19] = 0xff, hugeBmp[20] = 0xff, hugeBmp[21] = 0x7f; // width 2^31 - 1
    ByteVec tallBmp = MakeBmp(4, 4, 24, false, px);
    tallBmp[22] = 0x00, tallBmp[23] = 0x00, tallBmp[24] = 0x00, tallBmp[25] = 0x80; // height -2^31
    ByteVec bigTga = MakeTga(4, 4, 24, false, false, px);
    bigTga[12] = 0xff, bigTga[13] = 0xff, bigTga[14] = 0xff, bigTga[15] = 0xff;
    ByteVec rleTga = MakeTga(4, 4, 24, true, false, px);
    rleTga[12] = 0x00, rleTga[13] = 0x20, rleTga[14] = 0x00,
    rleTga[15] = 0x20; // 8192 x 8192 from a few bytes
    ByteVec bigDds = MakeDds(4, 4, px);
    bigDds[12] = 0x00, bigDds[13] = 0x20, bigDds[16] = 0x00, bigDds[17] = 0x20;
    ByteVec dxt = MakeDds(4, 4, px);
    dxt[80] = 0x04; // a compressed four-character-code picture
    ByteVec bigPng = MakePng(4, 4, px, false);
    bigPng[16] = 0x7f; // IHDR width
    ByteVec badPalette = MakeBmp(4, 4, 8, false, px);
    badPalette[46] = 0x00, badPalette[47] = 0x01; // 256 colours declared, fewer present
    const std::string ppmHuge = "P6\n100000 100000\n255\n";
    const std::string ppmZeroMax = "P6 2 2 0\n............";

    const struct
    {
        const char* what;
        ByteVec bytes;
    } cases[] = {
        {"BMP header only", Head(MakeBmp(4, 4, 24, false, px), 20)},
        {"BMP huge width", hugeBmp},
        {"BMP huge negative height", tallBmp},
        {"BMP pixels cut short", DropTail(MakeBmp(4, 4, 24, false, px), 5)},
        {"BMP palette past the end", badPalette},
        {"TGA huge", bigTga},
        {"TGA run-length too large for its data", rleTga},
        {"TGA cut short", DropTail(MakeTga(4, 4, 32, false, true, px), 1)},
        {"DDS huge", bigDds},
        {"DDS compressed", dxt},
        {"DDS header only", Head(MakeDds(4, 4, px), 100)},
        {"PNG huge", bigPng},
        {"PNG cut short", DropTail(MakePng(4, 4, px, false), 20)},
        {"JPEG header only", Head(MakeJpeg(8, 8, Pattern(8, 8, false), false), 30)},
        {"PPM huge", ByteVec(ppmHuge.begin(), ppmHuge.end())},
        {"PPM zero maximum", ByteVec(ppmZeroMax.begin(), ppmZeroMax.end())},
    };
    for (const auto& c : cases)
    {
        D3DXDecodedImage img;
        EXPECT_EQ(D3DXDecodeImage(c.bytes.data(), c.bytes.size(), "Art\\x.tga", &img), D3DXERR_INVALIDDATA)
            << c.what;
        EXPECT_TRUE(img.Pixels.empty()) << c.what;
    }
}

TEST(Fuzz, MutatedPictures)
{
    const auto px = Pattern(6, 5, false), alpha = Pattern(6, 5, true);
    const std::vector<std::pair<const char*, ByteVec>> seeds = {
        {"bmp24", MakeBmp(6, 5, 24, false, px)},
        {"bmp8", MakeBmp(6, 5, 8, true, px)},
        {"bmp4", MakeBmp(4, 3, 4, false, Pattern(4, 3, false))},
        {"tga", MakeTga(6, 5, 24, false, false, px)},
        {"tga-rle", MakeTga(6, 5, 32, true, true, alpha)},
        {"ppm", MakePpm(6, 5, px)},
        {"dds", MakeDds(6, 5, alpha)},
        {"png", MakePng(6, 5, alpha, true)},
        {"jpeg", MakeJpeg(6, 5, px, false)},
        {"jpeg-progressive", MakeJpeg(6, 5, px, true)},
    };
    std::mt19937 rng(20240607);
    for (const auto& [what, seed] : seeds)
    {
        int decoded = 0;
        for (int i = 0; i < kRounds; ++i)
        {
            const ByteVec input = Mutate(seed, rng, false);
            D3DXDecodedImage img;
            const HRESULT hr = D3DXDecodeImage(input.data(), input.size(), "Art\\x.tga", &img);
            if (SUCCEEDED(hr))
            {
                ++decoded;
                ASSERT_EQ(img.Pixels.size(), size_t(img.Width) * img.Height) << what;
                ASSERT_LE(img.Width, D3DX_MAX_IMAGE_SIDE);
            }
            else
                ASSERT_TRUE(hr == D3DXERR_INVALIDDATA || hr == E_OUTOFMEMORY) << what;
        }
        EXPECT_GT(decoded, 0) << what; // some damage leaves a readable picture
    }
}

TEST(Fuzz, MutatedMeshes)
{
    IDirect3DDevice8* dev = MakeHeadlessDevice();
    const std::string quad = kQuadX;
    const ByteVec seed(quad.begin(), quad.end());
    std::mt19937 rng(7);
    int loaded = 0;
    for (int i = 0; i < kRounds * 3; ++i)
    {
        const ByteVec input = Mutate(seed, rng, true);
        ID3DXMesh* mesh = nullptr;
        ID3DXBuffer *materials = nullptr, *adjacency = nullptr;
        DWORD n = 0;
        const HRESULT hr = D3DXLoadMeshFromXInMemory(input.data(), DWORD(input.size()), D3DXMESH_SYSTEMMEM,
                                                     dev, &adjacency, &materials, &n, &mesh);
        if (SUCCEEDED(hr))
        {
            ++loaded;
            ASSERT_GT(mesh->GetNumFaces(), 0u);
            // Every index of a loaded mesh names a vertex, and every attribute a material.
            for (DWORD f = 0; f < mesh->GetNumFaces(); ++f)
                for (int c = 0; c < 3; ++c)
                    ASSERT_LT(mesh->GetFaceIndex(f, c), mesh->GetNumVertices());
            DWORD* attr = nullptr;
            mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attr);
            for (DWORD f = 0; f < mesh->GetNumFaces(); ++f)
                ASSERT_TRUE(n == 0 ? attr[f] == 0 : attr[f] < n);
            mesh->UnlockAttributeBuffer();
            mesh->Release();
            if (materials) materials->Release();
            adjacency->Release();
        }
        else
            ASSERT_TRUE(hr == D3DXERR_INVALIDDATA || hr == E_OUTOFMEMORY || hr == D3DERR_INVALIDCALL);
    }
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(dev->Release(), 0u);
}
