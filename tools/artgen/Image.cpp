/*
 * Paints pictures and turns them into file bytes. Blend mixes one colour into a pixel, and the
 * shape fillers pass it a coverage of clamp(0.5 - d), where d is the pixel centre's signed
 * distance to the shape's edge. The result is a soft edge about one pixel wide. ForEachRow shares
 * rows out to a few threads through an atomic counter. The encoders turn float channels into bytes
 * through Image::Byte. TGA and BMP write the last row first, while PNG writes rows top-down
 * through libpng into a Bytes vector.
 */
#include "tools/artgen/Image.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace artgen
{
Image::Image(int width, int height, Rgba fill)
    : m_nWidth(width), m_nHeight(height), m_pixels(static_cast<size_t>(width) * height, fill)
{
}

void Image::Blend(int x, int y, const Rgba& c, float t)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    // The coverage is scaled by the colour's alpha. Pixel alpha builds up as over-compositing:
    // with p.a 0.5 and t 0.5, the new alpha is 0.75.
    t = std::clamp(t * c.a, 0.0f, 1.0f);
    if (t <= 0) return;
    Rgba& p = At(x, y);
    p.r += (c.r - p.r) * t;
    p.g += (c.g - p.g) * t;
    p.b += (c.b - p.b) * t;
    p.a = p.a + (1 - p.a) * t;
}

void Image::FillCircle(float cx, float cy, float radius, const Rgba& c)
{
    // The box reaches one pixel past the radius so that every pixel with partial coverage is
    // visited. Pixels outside the picture are then dropped by Blend.
    int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // A pixel centre lying exactly on the circle gets d = 0 and coverage 0.5. A centre
            // half a pixel inside gets full coverage.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
            Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Image::FillRoundRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c)
{
    // hx and hy are the half-sizes of the inner rectangle. Its outline grown by radius forms the
    // rounded rectangle.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    for (int y = static_cast<int>(y0) - 1; y <= static_cast<int>(y1) + 1; ++y)
        for (int x = static_cast<int>(x0) - 1; x <= static_cast<int>(x1) + 1; ++x)
        {
            float qx = std::fabs(x + 0.5f - cx) - hx, qy = std::fabs(y + 0.5f - cy) - hy;
            // The signed distance to a rounded box has two parts. Outside, it is the length of the
            // positive overshoot; inside, it is the larger negative overshoot. Both are then
            // reduced by the radius.
            float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                      radius;
            Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void ForEachRow(int height, const std::function<void(int)>& paintRow)
{
    // The build runs the generator beside other jobs: a few threads are enough.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // Each thread claims the next unpainted row and stops once the counter passes height. Threads
    // that finish early therefore take more rows.
    std::atomic<int> next{0};
    auto work = [&]
    {
        for (int y; (y = next.fetch_add(1)) < height;)
            paintRow(y);
    };
    std::vector<std::thread> pool;
    // The calling thread also runs work, so only threads - 1 extra threads start. When
    // hardware_concurrency reports 0, the clamp gives 1 and the caller paints every row alone.
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

std::uint8_t Image::Byte(float v)
{
    // For example, 0.5 becomes 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

namespace
{
// Values are stored little-endian, low byte first.
void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
} // namespace

Bytes EncodeTga(const Image& image, bool withAlpha)
{
    Bytes b;
    // The reserve covers the 18-byte header plus 4 bytes per pixel, the most the 32-bit form
    // needs.
    b.reserve(18 + static_cast<size_t>(image.Width()) * image.Height() * 4);
    b.push_back(0); // no image id
    b.push_back(0); // no colour map
    b.push_back(2); // uncompressed true colour
    // Five zero bytes fill the colour-map fields, then the x and y origin are written as zero.
    for (int i = 0; i < 5; ++i)
        b.push_back(0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, static_cast<unsigned>(image.Width()));
    Put16(b, static_cast<unsigned>(image.Height()));
    b.push_back(withAlpha ? 32 : 24);
    // Bit 5 of the descriptor is clear, which means a bottom-left origin, so the rows below are
    // written from last to first.
    b.push_back(withAlpha ? 8 : 0); // alpha bits; origin bottom-left
    for (int y = image.Height() - 1; y >= 0; --y)
        for (int x = 0; x < image.Width(); ++x)
        {
            const Rgba& p = image.At(x, y);
            // TGA stores channels in blue, green, red order.
            b.push_back(Image::Byte(p.b));
            b.push_back(Image::Byte(p.g));
            b.push_back(Image::Byte(p.r));
            if (withAlpha) b.push_back(Image::Byte(p.a));
        }
    return b;
}

Bytes EncodeBmp(const Image& image)
{
    // Rows are rounded up to a multiple of 4 bytes. For example, width 22 gives 66 bytes and a
    // stride of 68.
    const std::uint32_t stride = (static_cast<std::uint32_t>(image.Width()) * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * static_cast<std::uint32_t>(image.Height());
    Bytes b;
    b.reserve(54 + dataSize);
    b.push_back('B');
    b.push_back('M');
    // The file size is the 54 header bytes (14 for the file header and 40 for the info header)
    // plus the pixel data.
    Put32(b, 54 + dataSize);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(image.Width()));
    Put32(b, static_cast<std::uint32_t>(image.Height())); // positive: bottom-up
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0); // BI_RGB
    Put32(b, dataSize);
    Put32(b, 2835); // 72 dpi
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = image.Height() - 1; y >= 0; --y)
    {
        for (int x = 0; x < image.Width(); ++x)
        {
            const Rgba& p = image.At(x, y);
            b.push_back(Image::Byte(p.b));
            b.push_back(Image::Byte(p.g));
            b.push_back(Image::Byte(p.r));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(image.Width()) * 3; pad < stride; ++pad)
            b.push_back(0);
    }
    return b;
}

namespace
{
void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    // The I/O pointer is the out vector passed to png_set_write_fn.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// The data is already in memory, so flush has nothing to do.
void PngFlush(png_structp) {}
} // namespace

Bytes EncodePng(const Image& image)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(static_cast<size_t>(image.Width()) * 3);
    // On an error, libpng jumps back here with a nonzero result. The structs are then freed and an
    // empty result is returned.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG rows go top-down, so they follow the picture's own row order, unlike the TGA and BMP
    // writers.
    for (int y = 0; y < image.Height(); ++y)
    {
        for (int x = 0; x < image.Width(); ++x)
        {
            const Rgba& p = image.At(x, y);
            row[x * 3] = Image::Byte(p.r);
            row[x * 3 + 1] = Image::Byte(p.g);
            row[x * 3 + 2] = Image::Byte(p.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
} // namespace artgen
