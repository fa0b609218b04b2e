/*
 * Builds test inputs for the graphics helper tests: a windowed 64 by 64 device, a per-process
 * scratch folder, and in-memory image files in BMP, TGA, PPM, DDS, PNG and JPEG encodings, plus a
 * text mesh file. Pattern gives 0xAARRGGBB pixels row-major with the top row first. Each Make
 * function reads that grid and lays out bytes the way its format needs, reversing rows where a
 * format stores them bottom-up. WriteBytes stores a result under ScratchDir so loaders can read it
 * back.
 */
#include "platform/d3dx8/tests/TestFiles.h"

#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace
{
// Little-endian, low byte first: 0x1234 becomes 34 12.
void Put16(ByteVec& v, unsigned x)
{
    v.push_back(x & 0xff);
    v.push_back((x >> 8) & 0xff);
}
void Put32(ByteVec& v, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back((x >> (8 * i)) & 0xff);
}
} // namespace

// The Direct3D object is released once the device exists; the device stays nullptr if CreateDevice
// does not set it.
IDirect3DDevice8* MakeHeadlessDevice()
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 64;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* dev = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &dev);
    d3d->Release();
    return dev;
}

std::string ScratchDir()
{
    // A function-local static, so the lambda runs once per process; a leftover folder of the same
    // process id is removed first, and the Art subfolder is created with it.
    static const std::string dir = []
    {
        const std::string d = "d3dx8_scratch_" + std::to_string(getpid());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d + "/Art");
        return d;
    }();
    return dir;
}

void WriteBytes(const std::string& path, const ByteVec& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint32_t> Pattern(unsigned w, unsigned h, bool withAlpha)
{
    std::vector<std::uint32_t> px(size_t(w) * h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
        {
            // The modulo keeps alpha between 56 and 255: at x=1, y=2, (7+26)%200 = 33 gives alpha
            // 222.
            const unsigned a = withAlpha ? 255 - (x * 7 + y * 13) % 200 : 255;
            // Channels are red, green and blue from high to low byte; at x=1, y=2 they are 50, 120
            // and 48.
            px[y * w + x] = (a << 24) | ((x * 40 + 10) % 256) << 16 | ((y * 50 + 20) % 256) << 8 |
                            ((x * y * 9 + 30) % 256);
        }
    return px;
}

ByteVec MakeBmp(unsigned w, unsigned h, unsigned bpp, bool topDown, const std::vector<std::uint32_t>& px)
{
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, unsigned> index;
    // Only palette formats collect colours, with alpha masked off; emplace keeps the first index
    // of a repeated colour, so the palette has no duplicates.
    if (bpp <= 8)
        for (std::uint32_t c : px)
            if (index.emplace(c & 0xffffff, unsigned(palette.size())).second) palette.push_back(c & 0xffffff);
    // Rows are padded to 4 bytes: w=3 at 24 bits is 72 bits, (72+31)/32 = 3 words, 12 bytes.
    const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry.
    const std::uint32_t offBits = 14 + 40 + std::uint32_t(palette.size()) * 4;
    ByteVec v;
    v.push_back('B');
    v.push_back('M');
    Put32(v, offBits + std::uint32_t(stride * h));
    Put32(v, 0);
    Put32(v, offBits);
    Put32(v, 40);
    Put32(v, w);
    // A negative height marks top-down rows; the two's-complement value is written as unsigned.
    Put32(v, topDown ? std::uint32_t(-std::int32_t(h)) : h);
    Put16(v, 1);
    Put16(v, bpp);
    Put32(v, 0);
    Put32(v, std::uint32_t(stride * h));
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, std::uint32_t(palette.size()));
    Put32(v, 0);
    for (std::uint32_t c : palette)
        Put32(v, c);
    for (unsigned row = 0; row < h; ++row)
    {
        // A bottom-up file stores the picture's last row first.
        const unsigned y = topDown ? row : h - 1 - row;
        ByteVec line(stride, 0);
        for (unsigned x = 0; x < w; ++x)
        {
            const std::uint32_t c = px[y * w + x];
            switch (bpp)
            {
            case 1:
                // The leftmost pixel takes the most significant bit: x=9 goes to byte 1, shifted
                // by 6.
                line[x / 8] |= std::uint8_t(index[c & 0xffffff] << (7 - x % 8));
                break;
            case 4:
                // An even x takes the high nibble, an odd x the low one.
                line[x / 2] |= std::uint8_t(index[c & 0xffffff] << (x % 2 ? 0 : 4));
                break;
            case 8:
                line[x] = std::uint8_t(index[c & 0xffffff]);
                break;
            case 24:
                // BMP stores 24-bit pixels as blue, green, red.
                line[x * 3] = c & 0xff, line[x * 3 + 1] = (c >> 8) & 0xff, line[x * 3 + 2] = (c >> 16) & 0xff;
                break;
            default:
                // 32 bits copy the value in host byte order, which is blue, green, red, alpha on a
                // little-endian host.
                std::memcpy(&line[x * 4], &c, 4);
                break;
            }
        }
        v.insert(v.end(), line.begin(), line.end());
    }
    return v;
}

ByteVec MakeTga(unsigned w, unsigned h, unsigned bpp, bool rle, bool topDown,
                const std::vector<std::uint32_t>& px)
{
    // Twelve header bytes with no ID and no colour map; image type 10 is run-length truecolour and
    // 2 is uncompressed, followed by width and height.
    ByteVec v = {0, 0, std::uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(v, w);
    Put16(v, h);
    v.push_back(std::uint8_t(bpp));
    // 0x20 sets a top-left origin; the low bits count 8 alpha bits for 32-bit pixels.
    v.push_back(std::uint8_t((topDown ? 0x20 : 0) | (bpp == 32 ? 8 : 0)));
    // emit writes the low bytes of each value, blue first, so 24 bits drop alpha.
    const unsigned bytes = bpp / 8;
    std::vector<std::uint32_t> order;
    for (unsigned row = 0; row < h; ++row)
        for (unsigned x = 0; x < w; ++x)
            order.push_back(px[(topDown ? row : h - 1 - row) * w + x]);
    auto emit = [&](std::uint32_t c)
    {
        for (unsigned k = 0; k < bytes; ++k)
            v.push_back((c >> (8 * k)) & 0xff);
    };
    if (!rle)
        for (std::uint32_t c : order)
            emit(c);
    else
    {
        // Runs of equal pixels as repeat packets, everything else as raw packets of one pixel.
        for (size_t i = 0; i < order.size();)
        {
            size_t n = 1;
            // A run stops at 128 because the packet header holds n-1 in its low 7 bits.
            while (i + n < order.size() && n < 128 && order[i + n] == order[i])
                ++n;
            // Five equal pixels become header 0x84 followed by one pixel.
            if (n > 1)
                v.push_back(std::uint8_t(0x80 | (n - 1))), emit(order[i]);
            else
                v.push_back(0), emit(order[i]);
            i += n;
        }
    }
    return v;
}

ByteVec MakePpm(unsigned w, unsigned h, const std::vector<std::uint32_t>& px)
{
    // Binary RGB with a comment line and a maximum sample of 255; alpha is dropped.
    const std::string head =
        "P6\n# made by the tests\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    ByteVec v(head.begin(), head.end());
    for (std::uint32_t c : px)
        v.push_back((c >> 16) & 0xff), v.push_back((c >> 8) & 0xff), v.push_back(c & 0xff);
    return v;
}

ByteVec MakeDds(unsigned w, unsigned h, const std::vector<std::uint32_t>& px)
{
    ByteVec v = {'D', 'D', 'S', ' '};
    // The header is 124 bytes long, not counting the four magic bytes.
    Put32(v, 124);
    Put32(v, 0x100f); // caps, height, width, pitch, pixel format
    Put32(v, h);
    Put32(v, w);
    // The pitch is 4 bytes per pixel; the depth is 0 and the mip count is 1.
    Put32(v, w * 4);
    Put32(v, 0);
    Put32(v, 1);
    for (int i = 0; i < 11; ++i)
        Put32(v, 0);
    // The pixel-format block is 32 bytes, followed by its flags.
    Put32(v, 32);
    Put32(v, 0x41); // RGB with alpha
    Put32(v, 0);
    Put32(v, 32);
    // Masks for red, green, blue and alpha match the little-endian pixels written below.
    Put32(v, 0x00ff0000);
    Put32(v, 0x0000ff00);
    Put32(v, 0x000000ff);
    Put32(v, 0xff000000);
    // The caps value marks a texture; the remaining caps and reserved words are zero.
    Put32(v, 0x1000);
    for (int i = 0; i < 4; ++i)
        Put32(v, 0);
    for (std::uint32_t c : px)
        Put32(v, c);
    return v;
}

namespace
{
// Appends to the ByteVec registered as libpng's io pointer; the flush does nothing because nothing
// is buffered here.
void PngWrite(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<ByteVec*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void PngFlush(png_structp) {}
} // namespace

ByteVec MakePng(unsigned w, unsigned h, const std::vector<std::uint32_t>& px, bool withAlpha)
{
    ByteVec out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    // Adam7 interlacing; png_set_interlace_handling after png_write_info lets png_write_image
    // produce every pass from full rows.
    png_set_IHDR(png, info, w, h, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_interlace_handling(png);
    // Row buffers must outlive png_write_image, which reads them through ptrs.
    std::vector<ByteVec> rows(h);
    std::vector<png_bytep> ptrs(h);
    for (unsigned y = 0; y < h; ++y)
    {
        for (unsigned x = 0; x < w; ++x)
        {
            const std::uint32_t c = px[y * w + x];
            rows[y].push_back((c >> 16) & 0xff), rows[y].push_back((c >> 8) & 0xff),
                rows[y].push_back(c & 0xff);
            // Alpha is appended last, giving RGBA order.
            if (withAlpha) rows[y].push_back(c >> 24);
        }
        ptrs[y] = rows[y].data();
    }
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

ByteVec MakeJpeg(unsigned w, unsigned h, const std::vector<std::uint32_t>& px, bool progressive,
                 bool arithmetic, int restartRows)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates mem and sets size when compression finishes; it is released with free
    // below.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it comes after that is set and before quality and
    // progression, which it would otherwise reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    // A restart marker is written every restartRows MCU rows; 0 writes none.
    cinfo.restart_in_rows = restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    ByteVec row(w * 3);
    while (cinfo.next_scanline < h)
    {
        for (unsigned x = 0; x < w; ++x)
        {
            // next_scanline grows by one per jpeg_write_scanlines call, so it picks the source
            // row.
            const std::uint32_t c = px[cinfo.next_scanline * w + x];
            row[x * 3] = (c >> 16) & 0xff, row[x * 3 + 1] = (c >> 8) & 0xff, row[x * 3 + 2] = c & 0xff;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    ByteVec out(mem, mem + size);
    std::free(mem);
    return out;
}

// In the mesh's material list, face 0 (the quad) uses the inline half-transparent textured
// material and face 1 uses Red; Root scales by 2 and moves 10 along x, and Inner moves 5 along y.
const char* const kQuadX = R"(xof 0302txt 0032
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
template MeshMaterialList {
 <F6F23F42-7686-11cf-8F52-0040333594A3>
 DWORD nMaterials;
 DWORD nFaceIndexes;
 array DWORD faceIndexes[nFaceIndexes];
 [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>]
}
Header { 1; 0; 1; }
# a comment
Material Red {
 1.000000;0.000000;0.000000;1.000000;;
 20.000000;
 0.500000;0.500000;0.500000;;
 0.000000;0.000000;0.000000;;
}
Frame Root {
 FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 10,0,0,1;; }
 Frame Inner {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1;; }
  Mesh Quad {
   4;
   0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;;
   2;
   4;0,1,2,3;,
   3;0,2,1;;
   MeshNormals {
    2;
    0;0;-1;, 0;0;1;;
    2;
    4;0,0,0,0;,
    3;1,1,1;;
   }
   MeshTextureCoords { 4; 0;1;, 0;0;, 1;0;, 1;1;; }
   MeshMaterialList {
    2; 2; 1, 0;;
    { Red }
    Material { 1;1;1;0.5;; 5; 0;0;0;; 0;0;0;; TextureFilename { "wood.bmp"; } }
   }
  }
 }
}
)";
