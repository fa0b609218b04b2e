// Picture decoders. Every file is outside input: sizes are read as unsigned, checked against the bytes
// actually present before any pixel is touched, and limited to D3DX_MAX_IMAGE_SIDE on a side.
#include "platform/d3dx8/d3dx8tex.h"

#include <png.h>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstring>
#include <string>

namespace
{
using Bytes = const unsigned char*;

// Reads a little-endian 16-bit value, the byte order of BMP, TGA and DDS headers: the bytes 0x34
// 0x12 give 0x1234.
std::uint16_t U16(Bytes p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t U32(Bytes p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Packs 8-bit channels into one 0xAARRGGBB word, the layout of every decoded pixel; each argument
// must already be in 0..255, since nothing is masked.
constexpr std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Both sides must be non-zero and at most D3DX_MAX_IMAGE_SIDE. Taking 64-bit arguments lets a
// decoder pass a raw header field, including one that was negative and then cast, without it
// wrapping first.
bool SizeOk(std::uint64_t w, std::uint64_t h)
{
    return w > 0 && h > 0 && w <= D3DX_MAX_IMAGE_SIDE && h <= D3DX_MAX_IMAGE_SIDE;
}

// Sizes the picture and fills every pixel with opaque black, so pixels a decoder never writes are
// defined. A failed allocation becomes E_OUTOFMEMORY instead of an exception; Width and Height are
// already set by then, and D3DXDecodeImage resets the whole image on any failure.
HRESULT Allocate(D3DXDecodedImage* img, UINT w, UINT h)
{
    img->Width = w;
    img->Height = h;
    try
    {
        img->Pixels.assign(size_t(w) * h, 0xff000000u);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Only the name is lowered, so ext must be given in lower case: "PIC.DIB" matches ".dib", but
// nothing matches ".DIB". A null name never matches.
bool EndsWithNoCase(const char* name, const char* ext)
{
    if (!name) return false;
    const size_t n = std::strlen(name), e = std::strlen(ext);
    if (n < e) return false;
    for (size_t i = 0; i < e; ++i)
        if (std::tolower(static_cast<unsigned char>(name[n - e + i])) != ext[i]) return false;
    return true;
}

// A channel under a bit mask, scaled to 0..255.
struct Channel
{
    // The channel's bits in the packed pixel; zero means the pixel has no such channel.
    std::uint32_t mask = 0;
    // Position of the mask's lowest set bit.
    int shift = 0;
    // The largest value the channel can hold once shifted down; zero makes Get return its
    // fallback.
    std::uint32_t max = 0;

    // For mask 0x7c00 the loop stops at shift 10 and max becomes 31. A zero mask returns at once,
    // because the loop would never find a set bit.
    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (!m) return;
        while (!((m >> shift) & 1))
            ++shift;
        max = m >> shift;
    }
    // Rescales to 0..255 with rounding to nearest. With max 31, a field of 16 gives (16*255 + 15)
    // / 31 = 132, and 31 gives 255. A missing channel yields none, so callers can pass 0xff for
    // alpha and 0 for colour.
    unsigned Get(std::uint32_t v, unsigned none) const
    {
        if (!max) return none;
        return unsigned((std::uint64_t((v & mask) >> shift) * 255 + max / 2) / max);
    }
};

// --- BMP and DIB
// -----------------------------------------------------------------------------------------------

HRESULT DecodeBitmapInfo(Bytes data, size_t size, size_t infoOffset, size_t bitsOffset, bool hasFileHeader,
                         D3DXDecodedImage* img)
{
    // The first four bytes of the info header hold its own size, which selects the layout that
    // follows.
    if (infoOffset + 4 > size) return D3DXERR_INVALIDDATA;
    Bytes h = data + infoOffset;
    const std::uint32_t hdrSize = U32(h);
    // Size 12 is the old core header; any other size must be at least 40 and is capped at 1024.
    // Every field read below lies inside hdrSize bytes, which must all be present.
    if ((hdrSize != 12 && (hdrSize < 40 || hdrSize > 1024)) || infoOffset + hdrSize > size)
        return D3DXERR_INVALIDDATA;
    std::int64_t width, height;
    unsigned bpp, compression = 0, colorsUsed = 0;
    unsigned paletteEntrySize = 4;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (hdrSize == 12)
    {
        width = U16(h + 4);
        // In the core header the width is an unsigned 16-bit field, but the height is signed,
        // because a negative height marks a top-down picture.
        height = std::int16_t(U16(h + 6));
        bpp = U16(h + 10);
        paletteEntrySize = 3;
    }
    else
    {
        width = std::int32_t(U32(h + 4));
        height = std::int32_t(U32(h + 8));
        bpp = U16(h + 14);
        compression = U32(h + 16);
        colorsUsed = U32(h + 32);
        // Longer headers carry the red, green and blue masks at byte 40 and the alpha mask at byte
        // 52.
        if (hdrSize >= 52) masks[0] = U32(h + 40), masks[1] = U32(h + 44), masks[2] = U32(h + 48);
        if (hdrSize >= 56) masks[3] = U32(h + 52);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // Height 0 is refused by SizeOk. Negating in 64 bits keeps even the most negative 32-bit
    // height from overflowing before it is checked.
    if (width <= 0 || !SizeOk(std::uint64_t(width), std::uint64_t(height))) return D3DXERR_INVALIDDATA;
    const UINT w = UINT(width), hgt = UINT(height);
    size_t afterHeader = infoOffset + hdrSize;
    // BI_RGB 0, BI_RLE8 1, BI_RLE4 2, BI_BITFIELDS 3.
    if (compression == 3)
    {
        // Bit fields apply only to 16- and 32-bit pixels. With a 40-byte header, the three masks
        // follow the header as 12 separate bytes and push the palette and pixel data back.
        if (bpp != 16 && bpp != 32) return D3DXERR_INVALIDDATA;
        if (hdrSize == 40)
        {
            if (afterHeader + 12 > size) return D3DXERR_INVALIDDATA;
            masks[0] = U32(data + afterHeader), masks[1] = U32(data + afterHeader + 4),
            masks[2] = U32(data + afterHeader + 8);
            afterHeader += 12;
        }
    }
    else if (compression == 0)
    {
        // With no compression, 16-bit pixels are 5-5-5 with the top bit ignored, and 32-bit pixels
        // are XRGB. A zero alpha mask later makes every pixel opaque and HasAlpha false.
        if (bpp == 16)
            masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f, masks[3] = 0;
        else if (bpp == 32)
            masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff,
            masks[3] = 0; // the fourth byte is unused
    }
    else if (!((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4)) || topDown)
        return D3DXERR_INVALIDDATA;
    // Reached by every compression that passed the checks above; this rejects depths such as 2 or
    // 64 that no branch below can decode.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return D3DXERR_INVALIDDATA;

    // The palette.
    std::uint32_t palette[256];
    // Indexes past the colours the file supplies read as opaque black.
    std::fill(std::begin(palette), std::end(palette), 0xff000000u);
    if (bpp <= 8)
    {
        // At most 2^bpp entries are read, and a colorsUsed of zero means all of them. Core-header
        // entries are 3 bytes (BGR), the others 4 (BGRX). For 1 bpp with colorsUsed 0, two entries
        // are read, so 8 or 6 bytes.
        const unsigned maxColours = 1u << bpp;
        const unsigned n = colorsUsed ? colorsUsed : maxColours;
        if (n > maxColours || afterHeader + size_t(n) * paletteEntrySize > size) return D3DXERR_INVALIDDATA;
        for (unsigned i = 0; i < n; ++i)
        {
            Bytes e = data + afterHeader + size_t(i) * paletteEntrySize;
            palette[i] = Argb(0xff, e[2], e[1], e[0]);
        }
        afterHeader += size_t(n) * paletteEntrySize;
    }
    // A headerless DIB, or a file whose offset field is zero, has its pixels right after the
    // palette.
    if (!hasFileHeader || bitsOffset == 0) bitsOffset = afterHeader;
    if (bitsOffset > size) return D3DXERR_INVALIDDATA;
    Bytes bits = data + bitsOffset;
    const size_t avail = size - bitsOffset;

    if (compression == 1 || compression == 2)
    {
        // Run-length rows, bottom up. Pixels a file never reaches stay black, but a picture larger than all
        // of its two-byte runs could paint (255 pixels each) is refused before it is allocated.
        if (std::uint64_t(w) * hgt > std::uint64_t(avail / 2) * 255) return D3DXERR_INVALIDDATA;
        // Allocate already fills with opaque black.
        if (HRESULT hr = Allocate(img, w, hgt); FAILED(hr)) return hr;
        std::fill(img->Pixels.begin(), img->Pixels.end(), 0xff000000u);
        const bool rle4 = compression == 2;
        size_t i = 0;
        UINT x = 0, y = 0;
        auto put = [&](unsigned index)
        {
            // Run-length files are always bottom up, so row y goes to row hgt-1-y. Pixels a run, a
            // move or a line end carries off the picture are counted but dropped.
            if (x < w && y < hgt) img->Pixels[size_t(hgt - 1 - y) * w + x] = palette[index & 0xff];
            ++x;
        };
        while (i + 1 < avail)
        {
            const unsigned count = bits[i], value = bits[i + 1];
            i += 2;
            if (count > 0)
            {
                for (unsigned k = 0; k < count; ++k)
                    put(rle4 ? ((k & 1) ? (value & 0x0f) : (value >> 4)) : value);
                continue;
            }
            if (value == 0) // end of line
                x = 0, ++y;
            else if (value == 1) // end of picture
                break;
            else if (value == 2) // move
            {
                // A move takes two more bytes, a right and a down offset.
                if (i + 1 >= avail) return D3DXERR_INVALIDDATA;
                x += bits[i], y += bits[i + 1];
                i += 2;
            }
            else // a literal run of value pixels, padded to a whole number of 16-bit words
            {
                // A 4-bit literal packs two pixels per byte, so 5 pixels take 3 bytes.
                const size_t bytes = rle4 ? (value + 1) / 2 : value;
                if (i + bytes > avail) return D3DXERR_INVALIDDATA;
                for (unsigned k = 0; k < value; ++k)
                    put(rle4 ? ((k & 1) ? (bits[i + k / 2] & 0x0f) : (bits[i + k / 2] >> 4)) : bits[i + k]);
                // Literal data is padded to an even byte count: 3 bytes advance i by 4.
                i += (bytes + 1) & ~size_t(1);
            }
            // Once the row passes the picture's last row, nothing further could land inside it.
            if (y > hgt) break;
        }
        // Palette entries are made opaque, so run-length pictures never carry alpha.
        img->HasAlpha = false;
        return S_OK;
    }

    // Rows are padded to whole 32-bit words: 5 pixels at 24 bpp take 15 bytes and a stride of 16.
    const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    // All rows must be present for uncompressed data, unlike run-length data.
    if (stride * hgt > avail) return D3DXERR_INVALIDDATA;
    if (HRESULT hr = Allocate(img, w, hgt); FAILED(hr)) return hr;
    const Channel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
    // Alpha comes only from an explicit fourth mask; XRGB and 5-5-5 pixels are opaque.
    img->HasAlpha = masks[3] != 0;
    for (UINT row = 0; row < hgt; ++row)
    {
        Bytes src = bits + stride * row;
        // A top-down file stores its first row first; otherwise stored row 0 is the bottom row of
        // the picture.
        std::uint32_t* dst = img->Pixels.data() + size_t(topDown ? row : hgt - 1 - row) * w;
        for (UINT x = 0; x < w; ++x)
        {
            switch (bpp)
            {
            case 1:
                // The leftmost pixel is in the most significant bit of each byte.
                dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // The even pixel of each byte is in the high nibble.
                dst[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0f];
                break;
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 16:
            {
                const std::uint32_t v = U16(src + x * 2);
                // Each channel is scaled by its own mask, so a 5-6-5 file gives green in 64 steps
                // and red and blue in 32, all rescaled to 0..255.
                dst[x] = Argb(a.Get(v, 0xff), r.Get(v, 0), g.Get(v, 0), b.Get(v, 0));
                break;
            }
            case 24:
                // Stored as blue, green, red.
                dst[x] = Argb(0xff, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            default:
            {
                const std::uint32_t v = U32(src + x * 4);
                dst[x] = Argb(a.Get(v, 0xff), r.Get(v, 0), g.Get(v, 0), b.Get(v, 0));
                break;
            }
            }
        }
    }
    return S_OK;
}

// The 14-byte file header comes first, with the offset of the pixel data at byte 10. Requiring 18
// bytes covers that offset and the info header's own size field.
HRESULT DecodeBmp(Bytes data, size_t size, D3DXDecodedImage* img)
{
    if (size < 18) return D3DXERR_INVALIDDATA;
    return DecodeBitmapInfo(data, size, 14, U32(data + 10), true, img);
}

// --- TGA
// -------------------------------------------------------------------------------------------------------

bool PlausibleTga(Bytes p, size_t size)
{
    // Used both to detect a TGA, which has no signature and is therefore tried last, and to check
    // its header. The colour map type must be 0 or 1, the image type one of raw or run-length
    // mapped, true-colour or grey, and both sides non-zero.
    if (size < 18) return false;
    const unsigned cmapType = p[1], type = p[2], bpp = p[16];
    const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    return cmapType <= 1 && typeOk && (bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32) &&
           U16(p + 12) > 0 && U16(p + 14) > 0;
}

HRESULT DecodeTga(Bytes p, size_t size, D3DXDecodedImage* img)
{
    if (!PlausibleTga(p, size)) return D3DXERR_INVALIDDATA;
    // After the 18-byte header comes an image ID of idLength bytes, which is skipped, and then the
    // colour map.
    const unsigned idLength = p[0], cmapType = p[1], type = p[2];
    const unsigned cmapFirst = U16(p + 3), cmapLength = U16(p + 5), cmapBits = p[7];
    const UINT w = U16(p + 12), h = U16(p + 14);
    const unsigned bpp = p[16], descriptor = p[17];
    if (!SizeOk(w, h)) return D3DXERR_INVALIDDATA;
    // Types 9 to 11 are the run-length forms of types 1 to 3.
    const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11, rle = type >= 9;
    // Mapped and grey pictures must use 8-bit pixels, and only those; a mapped one must also have
    // a colour map.
    if ((mapped && (bpp != 8 || cmapType != 1)) || (grey && bpp != 8) || (!mapped && !grey && bpp == 8))
        return D3DXERR_INVALIDDATA;
    size_t pos = 18 + idLength;
    std::vector<std::uint32_t> cmap;
    if (cmapType == 1)
    {
        // 15- and 16-bit entries take 2 bytes, 24-bit 3 and 32-bit 4. Other entry sizes are
        // refused.
        const unsigned entryBytes = (cmapBits + 7) / 8;
        if (entryBytes < 2 || entryBytes > 4 || pos + size_t(cmapLength) * entryBytes > size)
            return D3DXERR_INVALIDDATA;
        for (unsigned i = 0; i < cmapLength; ++i)
        {
            Bytes e = p + pos + size_t(i) * entryBytes;
            if (entryBytes == 2)
            {
                const unsigned v = U16(e);
                // Entries of 5-5-5 bits scale by truncating, so 31 gives 255 and 16 gives 131.
                cmap.push_back(
                    Argb(0xff, ((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31));
            }
            else
                cmap.push_back(Argb(entryBytes == 4 ? e[3] : 0xff, e[2], e[1], e[0]));
        }
        pos += size_t(cmapLength) * entryBytes;
    }
    // Guards the subtraction below when an ID field or colour map runs past the end.
    if (pos > size) return D3DXERR_INVALIDDATA;
    const unsigned bytesPP = (bpp + 7) / 8;
    const size_t pixels = size_t(w) * h;
    const size_t avail = size - pos;
    // Plain data must be all there; run-length data can at most repeat each pixel 128 times per packet.
    if (!rle && pixels * bytesPP > avail) return D3DXERR_INVALIDDATA;
    // A packet takes at least 1 + bytesPP bytes and covers up to 128 pixels. With 24-bit pixels
    // and 400 bytes, at most (100 + 1) * 128 = 12928 pixels are allowed before anything is
    // allocated.
    if (rle && pixels > (avail / (1 + bytesPP) + 1) * 128) return D3DXERR_INVALIDDATA;
    if (HRESULT hr = Allocate(img, w, h); FAILED(hr)) return hr;
    // The low four descriptor bits count attribute bits per pixel; any count gives 16-bit pixels a
    // one-bit alpha.
    const bool alpha16 = (descriptor & 0x0f) > 0;
    auto decode = [&](Bytes px) -> std::uint32_t
    {
        switch (bpp)
        {
        case 8:
            if (grey) return Argb(0xff, px[0], px[0], px[0]);
            {
                // Pixel values index the map starting at cmapFirst, so with cmapFirst 16 the value
                // 20 is entry 4. Values outside the map are opaque black.
                const int idx = int(px[0]) - int(cmapFirst);
                return idx >= 0 && size_t(idx) < cmap.size() ? cmap[size_t(idx)] : 0xff000000u;
            }
        case 15:
        case 16:
        {
            const unsigned v = U16(px);
            // 15-bit pixels, and 16-bit ones without attribute bits, are opaque.
            const unsigned a = (bpp == 16 && alpha16) ? ((v & 0x8000) ? 0xff : 0) : 0xff;
            return Argb(a, ((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        }
        case 24:
            return Argb(0xff, px[2], px[1], px[0]);
        default:
            // 32-bit pixels are stored as blue, green, red, alpha.
            return Argb(px[3], px[2], px[1], px[0]);
        }
    };
    // Pixels are first decoded in file order, then placed by the orientation bits.
    std::vector<std::uint32_t> linear(pixels);
    Bytes src = p + pos;
    if (!rle)
        for (size_t i = 0; i < pixels; ++i)
            linear[i] = decode(src + i * bytesPP);
    else
    {
        size_t i = 0, s = 0;
        while (i < pixels)
        {
            // Each packet's header byte must be present. The low seven bits give 1 to 128 pixels,
            // and a packet reaching past the picture is refused instead of truncated.
            if (s >= avail) return D3DXERR_INVALIDDATA;
            const unsigned head = src[s++];
            const size_t count = (head & 0x7f) + 1;
            if (i + count > pixels) return D3DXERR_INVALIDDATA;
            // The high bit marks one pixel repeated count times; otherwise count literal pixels
            // follow.
            if (head & 0x80)
            {
                if (s + bytesPP > avail) return D3DXERR_INVALIDDATA;
                const std::uint32_t v = decode(src + s);
                s += bytesPP;
                std::fill(linear.begin() + std::ptrdiff_t(i), linear.begin() + std::ptrdiff_t(i + count), v);
            }
            else
            {
                if (s + count * bytesPP > avail) return D3DXERR_INVALIDDATA;
                for (size_t k = 0; k < count; ++k)
                    linear[i + k] = decode(src + s + k * bytesPP);
                s += count * bytesPP;
            }
            i += count;
        }
    }
    // Rows are stored bottom up unless the descriptor says top down; columns right to left when asked.
    const bool topDown = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
    // Bit 5 of the descriptor marks top-down rows and bit 4 right-to-left columns; by default the
    // first stored pixel lands at the bottom left.
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            img->Pixels[size_t(topDown ? y : h - 1 - y) * w + (rightToLeft ? w - 1 - x : x)] =
                linear[size_t(y) * w + x];
    // A mapped picture has alpha when any map entry is less than fully opaque; grey and 24-bit
    // pictures never do.
    img->HasAlpha =
        bpp == 32 || (bpp == 16 && alpha16) ||
        (mapped && std::any_of(cmap.begin(), cmap.end(), [](std::uint32_t c) { return (c >> 24) != 0xff; }));
    return S_OK;
}

// --- PPM
// -------------------------------------------------------------------------------------------------------

HRESULT DecodePpm(Bytes p, size_t size, D3DXDecodedImage* img)
{
    // The caller has checked that byte 1 is '5' (grey) or '6' (colour) and that byte 2 is
    // whitespace.
    const bool colour = p[1] == '6';
    // Reads width, height and the largest sample value in that order.
    size_t pos = 2;
    std::uint64_t fields[3];
    for (std::uint64_t& f : fields)
    {
        // Whitespace and comments, then a decimal number.
        for (;;)
        {
            while (pos < size && std::isspace(p[pos]))
                ++pos;
            if (pos < size && p[pos] == '#')
                while (pos < size && p[pos] != '\n')
                    ++pos;
            else
                break;
        }
        if (pos >= size || !std::isdigit(p[pos])) return D3DXERR_INVALIDDATA;
        f = 0;
        // Digits stop accumulating once the value reaches 100000000, which keeps it far inside 64
        // bits; such a value already exceeds SizeOk.
        while (pos < size && std::isdigit(p[pos]) && f < 100000000)
            f = f * 10 + (p[pos++] - '0');
    }
    if (pos >= size || !std::isspace(p[pos])) return D3DXERR_INVALIDDATA;
    // Samples start after this single byte, so a sample that is itself a whitespace byte is still
    // read as data.
    ++pos; // exactly one whitespace character before the samples
    const std::uint64_t w = fields[0], h = fields[1], maxval = fields[2];
    if (!SizeOk(w, h) || maxval == 0 || maxval > 65535) return D3DXERR_INVALIDDATA;
    const unsigned sampleBytes = maxval > 255 ? 2 : 1, channels = colour ? 3 : 1;
    // Since w and h are already bounded, this product cannot overflow 64 bits; every sample must
    // be present.
    if (w * h * channels * sampleBytes > size - pos) return D3DXERR_INVALIDDATA;
    if (HRESULT hr = Allocate(img, UINT(w), UINT(h)); FAILED(hr)) return hr;
    Bytes s = p + pos;
    auto sample = [&](size_t i) -> unsigned
    {
        // Two-byte samples are big-endian.
        const unsigned v = sampleBytes == 2 ? unsigned(s[i * 2] << 8 | s[i * 2 + 1]) : s[i];
        // Rescales 0..maxval to 0..255 with rounding, clamping samples above maxval. With maxval
        // 15, a sample of 8 gives (2040 + 7) / 15 = 136.
        return unsigned((std::min<std::uint64_t>(v, maxval) * 255 + maxval / 2) / maxval);
    };
    for (size_t i = 0; i < w * h; ++i)
        img->Pixels[i] = colour ? Argb(0xff, sample(i * 3), sample(i * 3 + 1), sample(i * 3 + 2))
                                : Argb(0xff, sample(i), sample(i), sample(i));
    img->HasAlpha = false;
    return S_OK;
}

// --- DDS
// -------------------------------------------------------------------------------------------------------

HRESULT DecodeDds(Bytes p, size_t size, D3DXDecodedImage* img)
{
    // The magic of 4 bytes plus a 124-byte header puts the pixels at byte 128. The pixel format
    // block, whose size must be 32, sits at byte 76.
    if (size < 128 || U32(p + 4) != 124 || U32(p + 76) != 32) return D3DXERR_INVALIDDATA;
    // The header stores the height before the width.
    const UINT h = U32(p + 12), w = U32(p + 16);
    const std::uint32_t pfFlags = U32(p + 80), bits = U32(p + 88);
    const std::uint32_t caps2 = U32(p + 112);
    // Compressed (four-character-code), cube and volume pictures are not read.
    if ((pfFlags & 0x4) || (caps2 & 0x200000) || (caps2 & 0x200) || !SizeOk(w, h)) return D3DXERR_INVALIDDATA;
    // Flag 0x40 marks RGB masks, 0x20000 luminance in the red mask, 0x2 alpha only, and 0x1 an
    // alpha mask beside the colour.
    const bool rgb = pfFlags & 0x40, luminance = pfFlags & 0x20000, alphaOnly = pfFlags & 0x2,
               alphaPixels = pfFlags & 0x1;
    if (!(rgb || luminance || alphaOnly) || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return D3DXERR_INVALIDDATA;
    const unsigned bytesPP = bits / 8;
    // Only the top-level picture is read, and it must be complete; any smaller mip levels after it
    // are ignored.
    if (size_t(w) * h * bytesPP > size - 128) return D3DXERR_INVALIDDATA;
    if (HRESULT hr = Allocate(img, w, h); FAILED(hr)) return hr;
    const Channel r(U32(p + 92)), g(U32(p + 96)), b(U32(p + 100)),
        a((alphaPixels || alphaOnly) ? U32(p + 104) : 0);
    Bytes s = p + 128;
    for (size_t i = 0; i < size_t(w) * h; ++i)
    {
        Bytes px = s + i * bytesPP;
        std::uint32_t v = 0;
        // Pixels are little-endian values of 1 to 4 bytes, matched against the masks.
        for (unsigned k = 0; k < bytesPP; ++k)
            v |= std::uint32_t(px[k]) << (8 * k);
        if (luminance)
        {
            // Luminance is taken through the red mask and repeated into all three colour channels.
            const unsigned l = r.Get(v, 0);
            img->Pixels[i] = Argb(a.Get(v, 0xff), l, l, l);
        }
        else if (alphaOnly && !rgb)
            img->Pixels[i] = Argb(a.Get(v, 0xff), 0, 0, 0);
        else
            img->Pixels[i] = Argb(a.Get(v, 0xff), r.Get(v, 0), g.Get(v, 0), b.Get(v, 0));
    }
    // True exactly when an alpha mask was used and was non-zero.
    img->HasAlpha = a.max != 0;
    return S_OK;
}

// --- PNG
// -------------------------------------------------------------------------------------------------------

struct PngSource
{
    // The whole file in memory and the read position within it.
    Bytes data;
    size_t size, pos;
};

// Feeds the library from memory. A request past the end raises a library error, which ends in the
// long jump of PngError instead of reading out of bounds.
void PngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

// Leaves through the setjmp in PngDecodeInto; the message is dropped.
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings are ignored.
void PngWarning(png_structp, png_const_charp) {}

// Kept apart from the caller so that nothing the long jump skips over needs destroying.
bool PngDecodeInto(PngSource* src, D3DXDecodedImage* img, std::vector<png_bytep>* rows)
{
    // Errors go to PngError and warnings to PngWarning.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Every library error after this point returns here, and the read structures are freed before
    // the caller reports invalid data.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, src, PngRead);
    // The library refuses sides beyond the limit while reading the header.
    png_set_user_limits(png, D3DX_MAX_IMAGE_SIDE, D3DX_MAX_IMAGE_SIDE);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    if (!SizeOk(w, h)) png_error(png, "size");
    // Palette and grey pictures gain alpha only through a transparency chunk.
    bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
    {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    // The transforms turn every colour type into 8-bit channels: palettes into RGB, low-depth grey
    // into 8 bits, grey into RGB, and 16-bit samples cut to 8.
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    // A picture that states its gamma is shown for a display of gamma 2.2; sRGB and unstated ones as stored.
    double gamma = 0;
    if (!png_get_valid(png, info, PNG_INFO_sRGB) && png_get_gAMA(png, info, &gamma) && gamma > 0)
        png_set_gamma(png, 2.2, gamma);
    // Bytes come out as blue, green, red, alpha, which read as one little-endian 32-bit word give
    // the 0xAARRGGBB layout.
    png_set_bgr(png);
    // Pictures without alpha get an opaque fourth byte, so every row is 4 bytes a pixel.
    if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Lets png_read_image run all passes of an interlaced picture.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Any combination the transforms did not reduce to 4 bytes per pixel is refused before rows
    // are written.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "layout");
    img->Width = w;
    img->Height = h;
    img->Pixels.assign(size_t(w) * h, 0);
    // The row pointers point straight into the picture's pixels, so the library writes the result
    // in place.
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        (*rows)[y] = reinterpret_cast<png_bytep>(img->Pixels.data() + size_t(y) * w);
    png_read_image(png, rows->data());
    img->HasAlpha = alpha;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// PNG chunk lengths and header fields are big-endian.
std::uint32_t U32BigEndian(Bytes p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Whether the picture's compressed data can hold the rows its header declares: deflate packs at most about
// 1032 bytes into one, so a few bytes of data declaring a picture of a gigabyte are refused before anything
// is allocated. Chunks the walk cannot follow are left to the library, which refuses them.
bool PngDataCanHoldRows(Bytes p, size_t size)
{
    // Signature (8), chunk length and type (8), and the 13-byte IHDR body must all be present,
    // with IHDR first.
    if (size < 8 + 8 + 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return true;
    const std::uint64_t w = U32BigEndian(p + 16), h = U32BigEndian(p + 20);
    if (!SizeOk(w, h)) return true; // the library's own limits refuse it
    const unsigned depth = p[24], colourType = p[25];
    // Colour type 2 is RGB, 4 grey with alpha, 6 RGBA; grey and palette pictures have one sample.
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const std::uint64_t rowBytes = (w * channels * depth + 7) / 8;
    std::uint64_t compressed = 0;
    // Each chunk is a length, a type, the data and a CRC, hence 12 extra bytes; the walk stops at
    // IEND or at a length the file cannot contain.
    for (size_t pos = 8; pos + 12 <= size;)
    {
        const std::uint64_t len = U32BigEndian(p + pos);
        if (len > size - pos - 12) break;
        if (std::memcmp(p + pos + 4, "IDAT", 4) == 0) compressed += len;
        if (std::memcmp(p + pos + 4, "IEND", 4) == 0) break;
        pos += 12 + size_t(len);
    }
    // Each row carries one filter byte. A 1000-row picture of 4000-byte rows needs 4001000 bytes,
    // so it needs at least 3832 bytes of IDAT data.
    return h * (1 + rowBytes) <= (compressed + 16) * 1040;
}

// The row pointers live here so that they are freed whether the decode returns normally or through
// the long jump.
HRESULT DecodePng(Bytes p, size_t size, D3DXDecodedImage* img)
{
    if (!PngDataCanHoldRows(p, size)) return D3DXERR_INVALIDDATA;
    PngSource src{p, size, 0};
    std::vector<png_bytep> rows;
    try
    {
        if (!PngDecodeInto(&src, img, &rows))
        {
            img->Pixels.clear();
            return D3DXERR_INVALIDDATA;
        }
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// --- JPEG
// ------------------------------------------------------------------------------------------------------

struct JpegError
{
    // pub comes first, so the library's pointer to it can be cast back to the whole struct in
    // JpegExit.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces the library's default exit on fatal errors with a jump back to JpegDecodeInto.
void JpegExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegMessage(j_common_ptr cinfo, int level)
{
    // The library pads data that ends early (with or without an end marker after it) and steps over damaged
    // data with a warning; we refuse such a file at the first of those warnings, before decoding any further.
    if (level >= 0) return;
    // Level -1 is a warning about the data; only these codes, which mark truncated, damaged or
    // excessive data, abort the decode.
    switch (cinfo->err->msg_code)
    {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
#if JPEG_LIB_VERSION >= 70 || defined(C_ARITH_CODING_SUPPORTED) || defined(D_ARITH_CODING_SUPPORTED)
    case JWRN_ARITH_BAD_CODE:
#endif
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_TOO_MUCH_DATA:
        JpegExit(cinfo);
        break;
    default:
        break;
    }
}

// Whether the bytes behind the headers can hold the blocks the frame declares. Huffman-coded sequential data
// spends at least two bits on every block (a DC code and an end-of-block or last coefficient); a progressive
// file at least one bit on each block of the component its first scan carries. Arithmetic-coded data has no
// such floor.
bool JpegDataCanHoldFrame(const jpeg_decompress_struct& cinfo)
{
    // After the header, bytes_in_buffer is what remains of the file for the scans.
    if (cinfo.arith_code) return true;
    std::uint64_t total = 0, smallest = ~std::uint64_t(0);
    for (int c = 0; c < cinfo.num_components; ++c)
    {
        const std::uint64_t blocks =
            std::uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
        total += blocks;
        smallest = std::min(smallest, blocks);
    }
    const std::uint64_t bits = std::uint64_t(cinfo.src->bytes_in_buffer) * 8;
    // Three components of 100 blocks each need 600 bits, so 75 bytes, when sequential; a
    // progressive file needs only 100 bits.
    return cinfo.progressive_mode ? smallest <= bits : total * 2 <= bits;
}

// A progressive file has been read whole once starting the decompression returns. Its scans must have brought
// every coefficient of every component to full precision: a file whose scans stop early (at a scan boundary,
// or anywhere in arithmetic-coded data, which the library fills with zeros without a word) is refused.
bool JpegScansComplete(const jpeg_decompress_struct& cinfo)
{
    // coef_bits is tracked only for progressive files. A non-zero value for any coefficient means
    // its precision was never completed.
    if (!cinfo.progressive_mode || !cinfo.coef_bits) return true;
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo.coef_bits[c][k] != 0) return false;
    return true;
}

bool JpegDecodeInto(Bytes p, size_t size, D3DXDecodedImage* img)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegExit;
    err.pub.emit_message = JpegMessage;
    // Every library error and refused warning lands here, and the decompressor is freed before
    // failure is reported.
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, p, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeOk(cinfo.image_width, cinfo.image_height) || !JpegDataCanHoldFrame(cinfo))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Asks for 4 bytes per pixel, so each output row fills exactly one row of the picture.
    cinfo.out_color_space = JCS_EXT_BGRA; // 0xAARRGGBB in memory order, alpha 255
    jpeg_start_decompress(&cinfo);
    if (!JpegScansComplete(cinfo))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const UINT w = cinfo.output_width, h = cinfo.output_height;
    img->Width = w;
    img->Height = h;
    img->Pixels.assign(size_t(w) * h, 0);
    // Arithmetic-coded data that runs into a marker is filled with zeros without a warning. In a file of one
    // scan, the entropy decoder runs at most two rows of blocks ahead of the output: meeting a marker other
    // than a restart marker before then means the data stopped early.
    const bool oneScan = !jpeg_has_multiple_scans(&cinfo);
    // With a vertical sampling factor of 2, that is 32 rows.
    const UINT ahead = 2 * DCTSIZE * UINT(cinfo.max_v_samp_factor);
    while (cinfo.output_scanline < h)
    {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(img->Pixels.data() + size_t(cinfo.output_scanline) * w);
        jpeg_read_scanlines(&cinfo, &row, 1);
        const int marker = cinfo.unread_marker;
        // Markers 0xD0 to 0xD7 are restart markers and are normal within the data. Any other
        // marker seen while more than ahead rows remain means the data stopped early.
        if (oneScan && marker != 0 && (marker < 0xd0 || marker > 0xd7) && cinfo.output_scanline + ahead < h)
        {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
    }
    // Finishing also meets any trailing-data warnings, which JpegMessage turns into failure.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    img->HasAlpha = false;
    return true;
}

// A failed decode leaves no pixels behind, and an allocation failure is reported as E_OUTOFMEMORY
// instead of thrown.
HRESULT DecodeJpeg(Bytes p, size_t size, D3DXDecodedImage* img)
{
    try
    {
        if (!JpegDecodeInto(p, size, img))
        {
            img->Pixels.clear();
            return D3DXERR_INVALIDDATA;
        }
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
} // namespace

HRESULT D3DXDecodeImage(const void* pData, size_t size, const char* nameHint, D3DXDecodedImage* pImage)
{
    // A null image, or a null buffer with a non-zero size, is a bad call; a null empty buffer is
    // merely not a picture.
    if (!pImage || (!pData && size > 0)) return D3DERR_INVALIDCALL;
    *pImage = {};
    if (!pData) return D3DXERR_INVALIDDATA;
    Bytes p = static_cast<Bytes>(pData);
    HRESULT hr = D3DXERR_INVALIDDATA;
    D3DXIMAGE_FILEFORMAT format = D3DXIFF_BMP;
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Formats are chosen by their leading bytes. The name is used only to tell BMP from DIB and to
    // accept a DIB without a file header.
    if (size >= 2 && p[0] == 'B' && p[1] == 'M')
    {
        // A file with a BMP header is decoded the same way either way; only the reported format
        // follows the name.
        format = EndsWithNoCase(nameHint, ".dib") ? D3DXIFF_DIB : D3DXIFF_BMP;
        hr = DecodeBmp(p, size, pImage);
    }
    else if (size >= 8 && std::memcmp(p, pngSig, 8) == 0)
        format = D3DXIFF_PNG, hr = DecodePng(p, size, pImage);
    else if (size >= 3 && p[0] == 0xff && p[1] == 0xd8 && p[2] == 0xff)
        format = D3DXIFF_JPG, hr = DecodeJpeg(p, size, pImage);
    else if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0)
        format = D3DXIFF_DDS, hr = DecodeDds(p, size, pImage);
    else if (size >= 3 && p[0] == 'P' && (p[1] == '6' || p[1] == '5') && std::isspace(p[2]))
        format = D3DXIFF_PPM, hr = DecodePpm(p, size, pImage);
    else if ((size >= 4 && (std::memcmp(p, "GIF8", 4) == 0 || std::memcmp(p, "II*\0", 4) == 0 ||
                            std::memcmp(p, "MM\0*", 4) == 0)))
        hr = D3DXERR_INVALIDDATA; // GIF and TIFF are not among the formats read
    else if (size >= 4 && EndsWithNoCase(nameHint, ".dib") &&
             (U32(p) == 12 || (U32(p) >= 40 && U32(p) <= 124)))
        format = D3DXIFF_DIB, hr = DecodeBitmapInfo(p, size, 0, 0, false, pImage);
    else if (PlausibleTga(p, size))
        format = D3DXIFF_TGA, hr = DecodeTga(p, size, pImage);
    // A failed decoder may have sized or partly filled the picture, so it is emptied before the
    // error is returned.
    if (FAILED(hr))
    {
        *pImage = {};
        return hr;
    }
    // Set only on success, so a failed decode reports no format at all.
    pImage->FileFormat = format;
    return S_OK;
}
