// Malformed and randomly mutated inputs for every parser: each must end in a clear result, never a crash,
// an overrun (the sanitizers watch) or a runaway allocation.
#include "platform/d3dx8/d3dx8.h"
#include "platform/d3dx8/tests/TestFiles.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook interface (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

#include <zlib.h>

#include <atomic>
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

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every allocation passes a hook: the largest one made while a case is decoded
// shows a picture allocated before its data was found wanting.
std::atomic<bool> g_bWatchAllocations{false};
std::atomic<size_t> g_nLargestAllocation{0};
void OnAllocation(const volatile void*, size_t n)
{
    if (!g_bWatchAllocations) return;
    size_t seen = g_nLargestAllocation;
    while (n > seen && !g_nLargestAllocation.compare_exchange_weak(seen, n))
    {
    }
}
void OnFree(const volatile void*) {}
const int g_nHooks = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);
#endif

// The largest allocation made by decode() (0 where allocations cannot be watched).
template <typename F> size_t LargestAllocation(F decode)
{
#if defined(__SANITIZE_ADDRESS__)
    g_nLargestAllocation = 0;
    g_bWatchAllocations = true;
    decode();
    g_bWatchAllocations = false;
    return g_nLargestAllocation;
#else
    decode();
    return 0;
#endif
}

size_t FindMarker(const ByteVec& v, unsigned char code)
{
    for (size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i] == 0xff && v[i + 1] == code) return i;
    return v.size();
}

// The JPEG with its frame header claiming another size.
ByteVec JpegSized(ByteVec v, unsigned w, unsigned h)
{
    size_t sof = FindMarker(v, 0xc0);
    if (sof == v.size()) sof = FindMarker(v, 0xc2);
    v.at(sof + 5) = std::uint8_t(h >> 8), v[sof + 6] = std::uint8_t(h);
    v[sof + 7] = std::uint8_t(w >> 8), v[sof + 8] = std::uint8_t(w);
    return v;
}

// The JPEG with its scan data cut in the middle and the end marker written after what is left.
ByteVec JpegCutShort(const ByteVec& v)
{
    const size_t sos = FindMarker(v, 0xda);
    ByteVec cut(v.begin(), v.begin() + std::ptrdiff_t(sos + (v.size() - sos) / 2));
    while (cut.back() == 0xff)
        cut.pop_back();
    cut.push_back(0xff);
    cut.push_back(0xd9);
    return cut;
}

// The progressive JPEG without its last scans: the end marker follows the scan before them.
ByteVec JpegWithoutLastScans(const ByteVec& v)
{
    size_t lastScan = v.size();
    for (size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i] == 0xff && v[i + 1] == 0xda) lastScan = i;
    ByteVec cut(v.begin(), v.begin() + std::ptrdiff_t(lastScan));
    cut.push_back(0xff);
    cut.push_back(0xd9);
    return cut;
}

// The PNG with its header claiming another size, its checksum made good again.
ByteVec PngSized(ByteVec v, unsigned w, unsigned h)
{
    for (int i = 0; i < 4; ++i)
        v[16 + i] = std::uint8_t(w >> (24 - 8 * i)), v[20 + i] = std::uint8_t(h >> (24 - 8 * i));
    const uLong crc = crc32(0, v.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        v[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    return v;
}

// An 8-bit run-length bitmap of that size whose only run ends the picture.
ByteVec RunLengthBmp(unsigned w, unsigned h)
{
    ByteVec v = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0, 40, 0, 0, 0};
    for (unsigned x : {w, h})
        for (int i = 0; i < 4; ++i)
            v.push_back(std::uint8_t(x >> (8 * i)));
    const unsigned char rest[] = {1, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    v.insert(v.end(), rest, rest + sizeof rest);
    const unsigned char paletteAndBits[] = {0, 0, 0xff, 0, 0xff, 0, 0, 0, 0, 1};
    v.insert(v.end(), paletteAndBits, paletteAndBits + sizeof paletteAndBits);
    return v;
}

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
    std::vector<std::uint32_t> noise(64 * 64);
    std::mt19937 rng(5);
    for (std::uint32_t& c : noise)
        c = rng() & 0xffffff; // detail that takes a long scan to code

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
        // Data that ends early, whatever follows it; sizes far beyond what the data can hold.
        {"JPEG scan cut short before its end marker", JpegCutShort(MakeJpeg(64, 64, noise, false))},
        {"JPEG progressive scan cut short before its end marker",
         JpegCutShort(MakeJpeg(64, 64, noise, true))},
        {"JPEG progressive without its last scan", JpegWithoutLastScans(MakeJpeg(64, 64, noise, true))},
        {"JPEG arithmetic-coded cut short before its end marker",
         JpegCutShort(MakeJpeg(64, 64, noise, false, true))},
        {"JPEG arithmetic-coded progressive cut short before its end marker",
         JpegCutShort(MakeJpeg(64, 64, noise, true, true))},
        {"JPEG declaring 7168 x 8192", JpegSized(MakeJpeg(8, 8, Pattern(8, 8, false), false), 7168, 8192)},
        {"JPEG progressive declaring 8192 x 8192",
         JpegSized(MakeJpeg(8, 8, Pattern(8, 8, false), true), 8192, 8192)},
        {"PNG declaring 8192 x 8192", PngSized(MakePng(4, 4, px, false), 8192, 8192)},
        {"BMP run-length 8192 x 8192 ending at once", RunLengthBmp(8192, 8192)},
    };
    for (const auto& c : cases)
    {
        D3DXDecodedImage img;
        HRESULT hr = S_OK;
        const size_t largest = LargestAllocation(
            [&] { hr = D3DXDecodeImage(c.bytes.data(), c.bytes.size(), "Art\\x.tga", &img); });
        EXPECT_EQ(hr, D3DXERR_INVALIDDATA) << c.what;
        EXPECT_TRUE(img.Pixels.empty()) << c.what;
        EXPECT_LT(largest, size_t(16) << 20) << c.what; // refused before the picture is allocated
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
