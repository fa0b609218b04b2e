/*
 * Tests the picture decoders, the surface loader and the texture loaders. Each format is checked
 * pixel for pixel, along with the PNG and JPEG transforms and the refusal of unsupported or
 * cut-short data. Surface loads are checked for their filters, rectangles and colour key, and
 * texture loads for their chosen formats and their failure codes. The ImageTest fixture gives each
 * test a headless device and requires its last reference to be released at teardown, so a leaked
 * surface or texture fails the test.
 */
#include "platform/d3dx8/d3dx8.h"
#include "platform/d3dx8/tests/TestFiles.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <string>

namespace
{
// Forces the alpha byte to 0xff, for example 0x00123456 becomes 0xff123456, because pictures
// without alpha decode as opaque.
std::vector<std::uint32_t> Opaque(std::vector<std::uint32_t> px)
{
    for (std::uint32_t& c : px)
        c |= 0xff000000u;
    return px;
}

// The result is checked with a non-fatal EXPECT and the image is returned even on failure, so
// callers can go on to inspect it.
D3DXDecodedImage Decode(const ByteVec& bytes, const char* name = nullptr, HRESULT expect = S_OK)
{
    D3DXDecodedImage img;
    EXPECT_EQ(D3DXDecodeImage(bytes.data(), bytes.size(), name, &img), expect);
    return img;
}

// libpng write callback: appends each chunk of output to the ByteVec registered as the I/O
// pointer.
void PngWriteFn(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<ByteVec*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A PNG of any colour type from ready-made rows.
ByteVec PngFromRows(unsigned w, unsigned h, int colourType, int depth, const std::vector<ByteVec>& rows,
                    const std::vector<png_color>& palette = {}, const ByteVec& trns = {}, double gamma = 0)
{
    ByteVec out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWriteFn, nullptr);
    png_set_IHDR(png, info, w, h, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // For a palette picture the tRNS values are alphas per palette entry; {255, 0} leaves entry 0
    // opaque and makes entry 1 fully transparent.
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    // A gAMA chunk is written only for a positive gamma, so the default of 0 writes none.
    if (gamma > 0) png_set_gAMA(png, info, gamma);
    // The header, palette and transparency chunks must be set before png_write_info, and rows may
    // only follow it.
    png_write_info(png, info);
    for (const ByteVec& r : rows)
        png_write_row(png, r.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Reads the pixel's bytes at y * Pitch + x * bytes per pixel. Because v starts at zero, a 2-byte
// pixel leaves the upper bytes zero, which is why white in R5G6B5 reads as 0xffff.
DWORD SurfacePixel(IDirect3DSurface8* s, int x, int y)
{
    D3DLOCKED_RECT lr;
    s->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    DWORD v = 0;
    D3DSURFACE_DESC d;
    s->GetDesc(&d);
    std::memcpy(&v,
                static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * int(D3DFormatBytesPerPixel(d.Format)),
                D3DFormatBytesPerPixel(d.Format));
    s->UnlockRect();
    return v;
}

class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override { dev = MakeHeadlessDevice(); }
    // Expecting 0 from the device's final Release catches any object a test forgot to release.
    void TearDown() override { EXPECT_EQ(dev->Release(), 0u); }
    IDirect3DSurface8* Surface(UINT w, UINT h, D3DFORMAT f = D3DFMT_A8R8G8B8)
    {
        IDirect3DSurface8* s = nullptr;
        EXPECT_EQ(dev->CreateImageSurface(w, h, f, &s), D3D_OK);
        return s;
    }
    // The bytes are written under the real path with forward slashes, but the Windows-style name
    // with backslashes is returned, so the loaders' own name handling is exercised.
    std::string File(const std::string& name, const ByteVec& bytes)
    {
        WriteBytes(ScratchDir() + "/Art/" + name, bytes);
        return ScratchDir() + "\\Art\\" + name;
    }
    IDirect3DDevice8* dev = nullptr;
};
} // namespace

TEST(ImageDecode, EveryFormatGivesThePixelsBack)
{
    const unsigned w = 5, h = 3; // an odd width: rows are padded
    const auto px = Pattern(w, h, false), alpha = Pattern(w, h, true);
    const struct
    {
        const char* what;
        ByteVec bytes;
        const char* name;
        // A reference is enough here, because px and alpha outlive the cases array.
        const std::vector<std::uint32_t>& expect;
        bool hasAlpha;
        D3DXIMAGE_FILEFORMAT format;
    } cases[] = {
        {"BMP 24 bottom-up", MakeBmp(w, h, 24, false, px), nullptr, px, false, D3DXIFF_BMP},
        {"BMP 32 top-down", MakeBmp(w, h, 32, true, px), nullptr, px, false, D3DXIFF_BMP},
        {"BMP 8 palette", MakeBmp(w, h, 8, false, px), nullptr, px, false, D3DXIFF_BMP},
        {"BMP 4 palette", MakeBmp(w, h, 4, true, px), nullptr, px, false, D3DXIFF_BMP},
        {"DIB with file header", MakeBmp(w, h, 24, false, px), "Art\\x.DIB", px, false, D3DXIFF_DIB},
        {"TGA 24 bottom-up", MakeTga(w, h, 24, false, false, px), nullptr, px, false, D3DXIFF_TGA},
        {"TGA 32 run-length top-down", MakeTga(w, h, 32, true, true, alpha), nullptr, alpha, true,
         D3DXIFF_TGA},
        {"TGA 24 run-length bottom-up", MakeTga(w, h, 24, true, false, px), nullptr, px, false, D3DXIFF_TGA},
        {"PPM", MakePpm(w, h, px), nullptr, px, false, D3DXIFF_PPM},
        {"DDS with alpha", MakeDds(w, h, alpha), nullptr, alpha, true, D3DXIFF_DDS},
        {"PNG interlaced", MakePng(w, h, px, false), nullptr, px, false, D3DXIFF_PNG},
        {"PNG with alpha", MakePng(w, h, alpha, true), nullptr, alpha, true, D3DXIFF_PNG},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const D3DXDecodedImage img = Decode(c.bytes, c.name);
        EXPECT_EQ(img.Width, w);
        EXPECT_EQ(img.Height, h);
        EXPECT_EQ(img.HasAlpha, c.hasAlpha);
        EXPECT_EQ(img.FileFormat, c.format);
        // Formats without alpha are compared against the opaque version of the pattern; formats
        // with alpha must keep each alpha exactly.
        EXPECT_EQ(img.Pixels, c.hasAlpha ? c.expect : Opaque(c.expect));
    }
}

TEST(ImageDecode, OneBitPackedDibAndRunLengthBitmaps)
{
    // Nine 1-bit pixels per row do not fill whole bytes, so each row also tests padding.
    std::vector<std::uint32_t> checker(9 * 2);
    for (unsigned i = 0; i < checker.size(); ++i)
        checker[i] = (i % 2) ? 0xffffffffu : 0xff102030u;
    EXPECT_EQ(Decode(MakeBmp(9, 2, 1, false, checker)).Pixels, checker);

    // A packed DIB is a bitmap without its 14-byte file header; only its name tells it.
    const ByteVec bmp = MakeBmp(9, 2, 1, false, checker);
    const ByteVec dib(bmp.begin() + 14, bmp.end());
    const D3DXDecodedImage packed = Decode(dib, "Art\\packed.dib");
    EXPECT_EQ(packed.FileFormat, D3DXIFF_DIB);
    EXPECT_EQ(packed.Pixels, checker);
    // The same bytes under a .bmp name have no file header to identify them and must be refused.
    Decode(dib, "Art\\packed.bmp", D3DXERR_INVALIDDATA);

    // Run-length 8-bit, 4 by 2, bottom up: a run of four, then three literal pixels and one more.
    ByteVec rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Width 4, height 2, one plane, 8 bits, compression 1 (run-length 8-bit) and 3 colours used at
    // offset 32.
    const unsigned char info[40] = {40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0,
                                    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    rle.insert(rle.end(), info, info + 40);
    // BGR plus a pad byte per entry: index 0 is red, 1 is green, 2 is blue.
    const unsigned char palette[12] = {0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0};
    rle.insert(rle.end(), palette, palette + 12);
    // The pixel data starts after 14 + 40 + 12 = 66 bytes.
    rle[10] = std::uint8_t(rle.size());
    // Reading the codes: 4,1 is a run of four green pixels; 0,0 ends the line; 0,3 gives three
    // literal pixels 0,1,2 and a pad byte to keep an even count; 1,2 is one blue pixel; 0,1 ends
    // the bitmap. Because rows are stored bottom up, the top row decodes as red, green, blue,
    // blue.
    const unsigned char bits[] = {4, 1, 0, 0, 0, 3, 0, 1, 2, 0, 1, 2, 0, 1};
    rle.insert(rle.end(), bits, bits + sizeof bits);
    const D3DXDecodedImage img = Decode(rle);
    const std::vector<std::uint32_t> expect = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xff0000ff,
                                               0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00};
    EXPECT_EQ(img.Pixels, expect);
}

TEST(ImageDecode, PngTransforms)
{
    // 1-bit palette with a transparent second entry: expanded, unpacked and given alpha.
    const ByteVec bits = {0x50}; // 0 1 0 1
    // 0x50 is the bit pattern 0101 followed by padding, so the pixels alternate between index 0
    // (red, opaque) and index 1 (blue, transparent), and blue keeps its colour at alpha 0.
    const ByteVec pal =
        PngFromRows(4, 1, PNG_COLOR_TYPE_PALETTE, 1, {bits}, {{255, 0, 0}, {0, 0, 255}}, {255, 0});
    const D3DXDecodedImage a = Decode(pal);
    EXPECT_TRUE(a.HasAlpha);
    EXPECT_EQ(a.Pixels, (std::vector<std::uint32_t>{0xffff0000, 0x000000ff, 0xffff0000, 0x000000ff}));

    // 16-bit grey: stripped to 8 bits and spread to three channels.
    const ByteVec grey16 = PngFromRows(2, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x80, 0x00, 0xff, 0xff}});
    const D3DXDecodedImage g = Decode(grey16);
    EXPECT_FALSE(g.HasAlpha);
    EXPECT_EQ(g.Pixels, (std::vector<std::uint32_t>{0xff808080, 0xffffffff}));

    // A picture stored with linear gamma is brightened for the display: 64 becomes about 136.
    const ByteVec linear = PngFromRows(1, 1, PNG_COLOR_TYPE_RGB, 8, {{64, 64, 64}}, {}, {}, 1.0);
    const std::uint32_t c = Decode(linear).Pixels.at(0);
    EXPECT_NEAR(int(c & 0xff), 136, 3);
}

TEST(ImageDecode, JpegBaselineAndProgressive)
{
    std::vector<std::uint32_t> halves(16 * 16);
    for (unsigned i = 0; i < halves.size(); ++i)
        halves[i] = (i % 16) < 8 ? 0xffd02020u : 0xff2020d0u;
    for (bool progressive : {false, true})
    {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const D3DXDecodedImage img = Decode(MakeJpeg(16, 16, halves, progressive));
        ASSERT_EQ(img.Pixels.size(), 256u);
        EXPECT_EQ(img.FileFormat, D3DXIFF_JPG);
        EXPECT_FALSE(img.HasAlpha);
        // Both samples lie on row 8, well away from the boundary at column 8 where lossy coding
        // blurs the two colours.
        for (std::uint32_t p : {img.Pixels[8 * 16 + 2], img.Pixels[8 * 16 + 13]})
            EXPECT_EQ(p >> 24, 0xffu);
        EXPECT_NEAR(int((img.Pixels[8 * 16 + 2] >> 16) & 0xff), 0xd0, 8);
        EXPECT_NEAR(int(img.Pixels[8 * 16 + 13] & 0xff), 0xd0, 8);
    }
    // A file cut short is refused rather than padded with grey.
    ByteVec cut = MakeJpeg(16, 16, halves, false);
    // Keeping two thirds of the file removes the end of the scan data and the end marker.
    cut.resize(cut.size() * 2 / 3);
    Decode(cut, nullptr, D3DXERR_INVALIDDATA);

    // Whole files of every coding, some with restart markers, are read to their last row: the checks for
    // data that ends early do not fire on them.
    const unsigned w = 48, h = 72;
    std::vector<std::uint32_t> ramp(w * h);
    // Red is x * 5 and green is y * 3, reaching 47 * 5 = 235 and 71 * 3 = 213, so both fit in 8
    // bits.
    for (unsigned i = 0; i < ramp.size(); ++i)
        ramp[i] = 0xff000000u | ((i % w) * 5 << 16) | ((i / w) * 3 << 8) | 0x80;
    const struct
    {
        const char* what;
        bool progressive, arithmetic;
        int restartRows;
    } codings[] = {{"baseline with restarts", false, false, 1},
                   {"arithmetic", false, true, 0},
                   {"arithmetic with restarts", false, true, 2},
                   {"arithmetic progressive", true, true, 0}};
    for (const auto& c : codings)
    {
        SCOPED_TRACE(c.what);
        const D3DXDecodedImage img = Decode(MakeJpeg(w, h, ramp, c.progressive, c.arithmetic, c.restartRows));
        ASSERT_EQ(img.Pixels.size(), size_t(w) * h);
        const std::uint32_t last = img.Pixels.back();
        // The last pixel must carry the ramp's final values (235, 213) within 12, which shows the
        // bottom row was really decoded and not filled in.
        EXPECT_NEAR(int((last >> 16) & 0xff), int((w - 1) * 5), 12);
        EXPECT_NEAR(int((last >> 8) & 0xff), int((h - 1) * 3), 12);
    }
}

TEST(ImageDecode, UnsupportedFormatsAreRefused)
{
    const struct
    {
        const char* what;
        ByteVec bytes;
    } cases[] = {
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"TIFF little-endian", {'I', 'I', '*', 0, 8, 0, 0, 0}},
        {"TIFF big-endian", {'M', 'M', 0, '*', 0, 0, 0, 8}},
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!', '!'}},
        {"empty", {}},
    };
    for (const auto& c : cases)
    {
        D3DXDecodedImage img;
        // A .tga name hint does not make these bytes acceptable, since they lack a plausible TGA
        // header.
        EXPECT_EQ(D3DXDecodeImage(c.bytes.data(), c.bytes.size(), "Art\\picture.tga", &img),
                  D3DXERR_INVALIDDATA)
            << c.what;
        EXPECT_TRUE(img.Pixels.empty()) << c.what;
    }
}

TEST_F(ImageTest, ProbeLoadFillsInfoAndFullLoadScales)
{
    // 8 by 4 in four blocks of 4 by 2: red, green above blue, white.
    std::vector<std::uint32_t> px(8 * 4);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 8; ++x)
            px[y * 8 + x] = y < 2 ? (x < 4 ? 0xffff0000 : 0xff00ff00) : (x < 4 ? 0xff0000ff : 0xffffffff);
    const std::string name = File("blocks.bmp", MakeBmp(8, 4, 24, false, px));

    // With D3DX_FILTER_NONE only the top-left pixel fits, while the info still reports the file's
    // full 8 by 4 size.
    IDirect3DSurface8* probe = Surface(1, 1, D3DFMT_X8R8G8B8);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(
        D3DXLoadSurfaceFromFileA(probe, nullptr, nullptr, name.c_str(), nullptr, D3DX_FILTER_NONE, 0, &info),
        D3D_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
    EXPECT_EQ(SurfacePixel(probe, 0, 0), 0xffff0000u);
    probe->Release();

    // Shrinking to 2 by 2 makes each destination pixel average one 4 by 2 block of a single
    // colour, so the colours come through exactly; the dither flag is accepted alongside the
    // filter.
    IDirect3DSurface8* small = Surface(2, 2, D3DFMT_X8R8G8B8);
    ASSERT_EQ(D3DXLoadSurfaceFromFileA(small, nullptr, nullptr, name.c_str(), nullptr,
                                       D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0, nullptr),
              D3D_OK);
    EXPECT_EQ(SurfacePixel(small, 0, 0), 0xffff0000u);
    EXPECT_EQ(SurfacePixel(small, 1, 0), 0xff00ff00u);
    EXPECT_EQ(SurfacePixel(small, 0, 1), 0xff0000ffu);
    EXPECT_EQ(SurfacePixel(small, 1, 1), 0xffffffffu);
    // A source rectangle into a destination rectangle of a 16-bit surface.
    IDirect3DSurface8* rgb565 = Surface(4, 4, D3DFMT_R5G6B5);
    // The source rectangle is the white bottom-right block, loaded into the middle 2 by 2 of the
    // surface. White in R5G6B5 is 0xffff, and pixel (0,0), outside the destination rectangle,
    // stays 0.
    const RECT src = {4, 2, 8, 4}, dst = {1, 1, 3, 3};
    ASSERT_EQ(D3DXLoadSurfaceFromFileA(rgb565, nullptr, &dst, name.c_str(), &src, D3DX_DEFAULT, 0, nullptr),
              D3D_OK);
    EXPECT_EQ(SurfacePixel(rgb565, 1, 1), 0xffffu);
    EXPECT_EQ(SurfacePixel(rgb565, 0, 0), 0u);
    // Right edge 9 lies past the picture's width of 8.
    const RECT outside = {4, 2, 9, 4};
    EXPECT_EQ(
        D3DXLoadSurfaceFromFileA(rgb565, nullptr, nullptr, name.c_str(), &outside, D3DX_DEFAULT, 0, nullptr),
        D3DERR_INVALIDCALL);

    // Loading a GIF or a missing file fails with the codes the error messages name.
    const std::string gif = File("picture.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0});
    HRESULT hr =
        D3DXLoadSurfaceFromFileA(small, nullptr, nullptr, gif.c_str(), nullptr, D3DX_FILTER_NONE, 0, &info);
    // The error strings checked here are the ones the failure messages would show.
    EXPECT_STREQ(DXGetErrorString8A(hr), "D3DXERR_INVALIDDATA");
    hr = D3DXLoadSurfaceFromFileA(small, nullptr, nullptr, (ScratchDir() + "\\Art\\none.bmp").c_str(),
                                  nullptr, D3DX_FILTER_NONE, 0, &info);
    EXPECT_STREQ(DXGetErrorString8A(hr), "D3DERR_NOTFOUND");

    IDirect3DSurface8* bb = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    EXPECT_EQ(D3DXLoadSurfaceFromFileA(bb, nullptr, nullptr, name.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr),
              D3DERR_INVALIDCALL);
    bb->Release();
    small->Release();
    rgb565->Release();
}

TEST_F(ImageTest, SurfaceToSurfaceFiltersAndColourKey)
{
    IDirect3DSurface8* src = Surface(2, 1, D3DFMT_X8R8G8B8);
    D3DLOCKED_RECT lr;
    src->LockRect(&lr, nullptr, 0);
    const DWORD two[2] = {0xff000000, 0xffffffff};
    std::memcpy(lr.pBits, two, 8);
    src->UnlockRect();

    IDirect3DSurface8* wide = Surface(4, 1);
    // Linear filtering maps destination centres to source x = (x + 0.5) * 2 / 4 - 0.5, giving
    // -0.25, 0.25, 0.75 and 1.25. Clamped and blended, these yield 0, 64, 191 and 255.
    ASSERT_EQ(
        D3DXLoadSurfaceFromSurface(wide, nullptr, nullptr, src, nullptr, nullptr, D3DX_FILTER_LINEAR, 0),
        D3D_OK);
    const int expect[4] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(int(SurfacePixel(wide, x, 0) & 0xff), expect[x], 1) << x;
    // Point sampling picks source (x + 0.5) / 2 rounded down: pixel 1 takes 0.75, which is black,
    // and pixel 2 takes 1.25, which is white.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(wide, nullptr, nullptr, src, nullptr, nullptr, D3DX_FILTER_POINT, 0),
              D3D_OK);
    EXPECT_EQ(SurfacePixel(wide, 1, 0), 0xff000000u);
    EXPECT_EQ(SurfacePixel(wide, 2, 0), 0xffffffffu);
    // The colour key makes matching pixels transparent black.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(wide, nullptr, nullptr, src, nullptr, nullptr, D3DX_FILTER_POINT,
                                         0xffffffff),
              D3D_OK);
    EXPECT_EQ(SurfacePixel(wide, 3, 0), 0u);
    EXPECT_EQ(SurfacePixel(wide, 0, 0), 0xff000000u);
    src->Release();
    wide->Release();
}

TEST_F(ImageTest, TexturesFromFiles)
{
    const std::string opaque = File("opaque.bmp", MakeBmp(5, 3, 24, false, Pattern(5, 3, false)));
    const std::string clear = File("clear.png", MakePng(5, 3, Pattern(5, 3, true), true));

    IDirect3DTexture8* tex = nullptr;
    // A picture without alpha gets X8R8G8B8 and keeps its width of 5, even though that is not a
    // power of two.
    ASSERT_EQ(D3DXCreateTextureFromFileA(dev, opaque.c_str(), &tex), D3D_OK);
    D3DSURFACE_DESC desc;
    tex->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Width, 5u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    tex->Release();

    ASSERT_EQ(D3DXCreateTextureFromFileA(dev, clear.c_str(), &tex), D3D_OK);
    tex->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    tex->Release();

    // Explicit size, format and colour key.
    const std::uint32_t key = Pattern(5, 3, false)[0];
    D3DXIMAGE_INFO info{};
    // Doubling the 5 by 3 picture to 10 by 6 with D3DFMT_UNKNOWN and a colour key selects
    // A8R8G8B8, while the info still reports the file's own size.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(dev, opaque.c_str(), 10, 6, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                           D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_DEFAULT, key, &info,
                                           nullptr, &tex),
              D3D_OK);
    tex->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 10u);
    EXPECT_EQ(desc.Height, 6u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(info.Width, 5u);
    IDirect3DSurface8* level = nullptr;
    tex->GetSurfaceLevel(0, &level);
    // Pixel (0,0) samples the keyed source pixel, so it becomes transparent black.
    EXPECT_EQ(SurfacePixel(level, 0, 0), 0u);
    // With point sampling at double size, (9,5) samples source (4,2), which is pattern index 2 * 5
    // + 4 = 14.
    EXPECT_EQ(SurfacePixel(level, 9, 5), Pattern(5, 3, false)[14]);
    level->Release();
    tex->Release();

    // A non-null value beforehand shows that a failed load writes null to the output.
    tex = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileA(dev, (ScratchDir() + "\\Art\\nothing.tga").c_str(), &tex),
              D3DERR_NOTFOUND);
    EXPECT_EQ(tex, nullptr);
    // Only a regular file is read: not a folder, a device that never ends or a pipe nobody writes to.
    const std::string fifo = ScratchDir() + "/Art/pipe.tga";
    // mkfifo fails when the name already exists, so a leftover from an earlier run is removed
    // first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name :
         {ScratchDir() + "\\Art", std::string("/dev/zero"), ScratchDir() + "\\Art\\pipe.tga"})
    {
        tex = reinterpret_cast<IDirect3DTexture8*>(1);
        EXPECT_EQ(D3DXCreateTextureFromFileA(dev, name.c_str(), &tex), D3DXERR_INVALIDDATA) << name;
        EXPECT_EQ(tex, nullptr);
    }
    // Removing the pipe keeps it out of the next run's scratch folder.
    std::remove(fifo.c_str());
}
