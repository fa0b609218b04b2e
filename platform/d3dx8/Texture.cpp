/*
 * Loads pictures from files or from other surfaces into Direct3D 8 surfaces and textures. Each
 * path first turns its source into rows of 0xAARRGGBB pixels: a decoded file, or a locked surface
 * read through ReadPixel. It then applies the colour key, narrows the pixels to the source
 * rectangle, and locks the destination rectangle. Resample then scales the pixels into that
 * rectangle and converts each one with WritePixel. Texture creation decodes the picture before
 * creating the texture, so a default width, height and format can come from the picture itself.
 */
#include "platform/d3dx8/d3dx8tex.h"
#include "platform/d3dx8/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Upper bound on a picture file's size handed to D3DXReadWholeFile: 256 MiB.
constexpr size_t kMaxPictureFileBytes = 256u << 20;

// Reads the whole file, then decodes it; a read failure is returned as it is, with no decoding.
// LoadDecoded later indexes the decoded pixels with a pitch of img.Width.
HRESULT LoadPicture(const char* name, D3DXDecodedImage* img)
{
    std::vector<unsigned char> bytes;
    if (HRESULT hr = D3DXReadWholeFile(name, kMaxPictureFileBytes, &bytes); FAILED(hr)) return hr;
    return D3DXDecodeImage(bytes.data(), bytes.size(), name, img);
}

// Describes the decoded picture as a single-level 2D texture. The format is A8R8G8B8 when the
// picture has alpha, R8G8B8 for JPEG and PPM files without alpha, and X8R8G8B8 otherwise. A null
// info is allowed and skipped.
void FillInfo(const D3DXDecodedImage& img, D3DXIMAGE_INFO* info)
{
    if (!info) return;
    info->Width = img.Width;
    info->Height = img.Height;
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = img.HasAlpha
                       ? D3DFMT_A8R8G8B8
                       : (img.FileFormat == D3DXIFF_JPG || img.FileFormat == D3DXIFF_PPM ? D3DFMT_R8G8B8
                                                                                         : D3DFMT_X8R8G8B8);
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = img.FileFormat;
}

// Converts one pixel of a surface format to 0xAARRGGBB. 32-bit formats are read whole, and
// X8R8G8B8 is forced opaque. 16-bit formats widen each field with expand, which rounds so that a
// field's maximum maps to 255: a 5-bit 31 gives (31*255+15)/31 = 255, and 16 gives 132. Any other
// format yields 0.
std::uint32_t ReadPixel(D3DFORMAT f, const BYTE* p)
{
    auto expand = [](unsigned v, unsigned bits)
    { return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1); };
    switch (f)
    {
    case D3DFMT_A8R8G8B8:
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case D3DFMT_X8R8G8B8:
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v | 0xff000000u;
    }
    default:
        break;
    }
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    switch (f)
    {
    case D3DFMT_R5G6B5:
        return 0xff000000u | (expand((v >> 11) & 31, 5) << 16) | (expand((v >> 5) & 63, 6) << 8) |
               expand(v & 31, 5);
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    {
        // X1R5G5B5 has no alpha bit, so it always reads opaque; A1R5G5B5 is opaque only when its
        // top bit is set.
        const unsigned a = f == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 0xff : 0;
        return (a << 24) | (expand((v >> 10) & 31, 5) << 16) | (expand((v >> 5) & 31, 5) << 8) |
               expand(v & 31, 5);
    }
    case D3DFMT_A4R4G4B4:
        return (expand(v >> 12, 4) << 24) | (expand((v >> 8) & 15, 4) << 16) |
               (expand((v >> 4) & 15, 4) << 8) | expand(v & 15, 4);
    default:
        return 0;
    }
}

// The reverse of ReadPixel: shrink rounds each 8-bit channel to the field's width, so 255 becomes
// (255*31+127)/255 = 31 for five bits. A format it does not know leaves the bytes untouched.
void WritePixel(D3DFORMAT f, BYTE* p, std::uint32_t c)
{
    const unsigned a = c >> 24, r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
    auto shrink = [](unsigned v, unsigned bits) { return (v * ((1u << bits) - 1) + 127) / 255; };
    std::uint16_t v = 0;
    switch (f)
    {
    case D3DFMT_A8R8G8B8:
        std::memcpy(p, &c, 4);
        return;
    case D3DFMT_X8R8G8B8:
        c |= 0xff000000u;
        std::memcpy(p, &c, 4);
        return;
    case D3DFMT_R5G6B5:
        v = std::uint16_t((shrink(r, 5) << 11) | (shrink(g, 6) << 5) | shrink(b, 5));
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // The single alpha bit is set for any alpha of 128 or more, and always for X1R5G5B5.
        v = std::uint16_t(((f == D3DFMT_X1R5G5B5 || a >= 128) ? 0x8000 : 0) | (shrink(r, 5) << 10) |
                          (shrink(g, 5) << 5) | shrink(b, 5));
        break;
    case D3DFMT_A4R4G4B4:
        v = std::uint16_t((shrink(a, 4) << 12) | (shrink(r, 4) << 8) | (shrink(g, 4) << 4) | shrink(b, 4));
        break;
    default:
        return;
    }
    std::memcpy(p, &v, 2);
}

// A rectangle must be non-empty and lie wholly inside a w by h picture. Right and bottom are
// exclusive, so {0, 0, w, h} is the largest rectangle accepted.
bool ValidRect(const RECT& r, UINT w, UINT h)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(w) &&
           r.bottom <= LONG(h);
}

// A source picture: pixels as 0xAARRGGBB, colour key already applied.
struct Source
{
    // Points at the rectangle's top-left pixel; rows are pitch pixels apart, which may be wider
    // than width.
    const std::uint32_t* pixels;
    UINT pitch; // in pixels
    UINT width, height;

    // Clamps to the edges, so reads just outside the rectangle repeat its border pixels.
    std::uint32_t At(int x, int y) const
    {
        x = std::clamp(x, 0, int(width) - 1);
        y = std::clamp(y, 0, int(height) - 1);
        return pixels[size_t(y) * pitch + size_t(x)];
    }
};

// The two source pixels a destination pixel's centre falls between along one axis, each index already
// clamped to the picture, and the weight of the second (the first weighs 1 - t).
struct Tap
{
    int i0, i1;
    double t;
};

// Maps each destination pixel centre into the source by scale = src/dest, less half a pixel. For 2
// source pixels into 4: d = 0 gives f = -0.25, both indices clamp to 0, t = 0.75. d = 1 gives f =
// 0.25, indices 0 and 1, t = 0.25. d = 3 gives f = 1.25, indices 1 and 1 after clamping.
std::vector<Tap> LinearTaps(UINT destSize, UINT srcSize)
{
    const double scale = double(srcSize) / destSize;
    std::vector<Tap> taps(destSize);
    for (UINT d = 0; d < destSize; ++d)
    {
        const double f = (d + 0.5) * scale - 0.5;
        const int i = int(std::floor(f));
        taps[d] = {std::clamp(i, 0, int(srcSize) - 1), std::clamp(i + 1, 0, int(srcSize) - 1), f - i};
    }
    return taps;
}

// Blends the four neighbours with weights (1-tx)(1-ty), tx(1-ty), (1-tx)ty and tx*ty, which sum to
// one. Each of the four bytes is treated as its own channel and rounded to the nearest value.
std::uint32_t Bilinear(const Source& s, const Tap& x, const Tap& y)
{
    const double tx = x.t, ty = y.t;
    const std::uint32_t* row0 = s.pixels + size_t(y.i0) * s.pitch;
    const std::uint32_t* row1 = s.pixels + size_t(y.i1) * s.pitch;
    const std::uint32_t c[4] = {row0[x.i0], row0[x.i1], row1[x.i0], row1[x.i1]};
    std::uint32_t out = 0;
    for (int ch = 0; ch < 32; ch += 8)
    {
        const double v = ((c[0] >> ch) & 0xff) * (1 - tx) * (1 - ty) + ((c[1] >> ch) & 0xff) * tx * (1 - ty) +
                         ((c[2] >> ch) & 0xff) * (1 - tx) * ty + ((c[3] >> ch) & 0xff) * tx * ty;
        out |= std::uint32_t(std::clamp(int(v + 0.5), 0, 255)) << ch;
    }
    return out;
}

// The average over the source area that destination pixel (x, y) covers.
std::uint32_t BoxAverage(const Source& s, double x0, double y0, double x1, double y1)
{
    // Visits every source pixel the area [x0,x1) by [y0,y1) touches, at least one in each
    // direction, each weighted by its share inside the area. With a step of 1.5, destination x = 1
    // spans 1.5 to 3.0: pixel 1 weighs 0.5 and pixel 2 weighs 1, for a total of 1.5.
    const int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
    const int ix1 = std::max(ix0 + 1, int(std::ceil(x1))), iy1 = std::max(iy0 + 1, int(std::ceil(y1)));
    double sum[4] = {0, 0, 0, 0}, total = 0;
    for (int y = iy0; y < iy1; ++y)
    {
        const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        if (wy <= 0) continue;
        for (int x = ix0; x < ix1; ++x)
        {
            const double wx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
            if (wx <= 0) continue;
            const std::uint32_t c = s.At(x, y);
            const double wgt = wx * wy;
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += ((c >> (ch * 8)) & 0xff) * wgt;
            total += wgt;
        }
    }
    std::uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch)
        out |= std::uint32_t(std::clamp(int(sum[ch] / std::max(total, 1e-9) + 0.5), 0, 255)) << (ch * 8);
    return out;
}

// Writes the source into the destination rectangle of a locked surface, scaled by the filter.
void Resample(const Source& src, BYTE* dest, int destPitch, D3DFORMAT format, UINT dw, UINT dh, DWORD filter)
{
    const UINT bpp = D3DFormatBytesPerPixel(format);
    // D3DX_DEFAULT, or a filter whose low byte lies outside the NONE to BOX range, falls back to
    // the triangle filter; the higher bits of filter are ignored.
    DWORD kind = filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : (filter & 0xff);
    if (kind < D3DX_FILTER_NONE || kind > D3DX_FILTER_BOX) kind = D3DX_FILTER_TRIANGLE;
    const double sx = double(src.width) / dw, sy = double(src.height) / dh;
    // Bilinear sampling serves LINEAR whenever the size changes, and TRIANGLE or BOX only when
    // neither axis shrinks. A shrink with those two takes the box average instead, and an
    // unchanged size copies pixels through the point path.
    const bool bLinear = kind != D3DX_FILTER_NONE && kind != D3DX_FILTER_POINT && !(sx == 1.0 && sy == 1.0) &&
                         (kind == D3DX_FILTER_LINEAR || (sx <= 1.0 && sy <= 1.0));
    if (bLinear)
    {
        // A screen-sized background is scaled before the first frame: where each pixel samples is worked
        // out once a column and once a row, not at every pixel.
        const std::vector<Tap> xs = LinearTaps(dw, src.width), ys = LinearTaps(dh, src.height);
        for (UINT y = 0; y < dh; ++y)
        {
            BYTE* row = dest + size_t(y) * size_t(destPitch);
            for (UINT x = 0; x < dw; ++x)
                WritePixel(format, row + size_t(x) * bpp, Bilinear(src, xs[x], ys[y]));
        }
        return;
    }
    for (UINT y = 0; y < dh; ++y)
    {
        BYTE* row = dest + size_t(y) * size_t(destPitch);
        for (UINT x = 0; x < dw; ++x)
        {
            std::uint32_t c;
            // NONE copies without scaling from the top-left, and destination pixels beyond the
            // source's width or height become 0. POINT takes the source pixel under each
            // destination centre: with sx = 2, x = 3 reads source column int(3.5*2) = 7.
            if (kind == D3DX_FILTER_NONE)
                c = x < src.width && y < src.height ? src.At(int(x), int(y)) : 0u;
            else if (kind == D3DX_FILTER_POINT || (sx == 1.0 && sy == 1.0))
                c = src.At(int((x + 0.5) * sx), int((y + 0.5) * sy));
            else
                c = BoxAverage(src, x * sx, y * sy, (x + 1) * sx, (y + 1) * sy);
            WritePixel(format, row + size_t(x) * bpp, c);
        }
    }
}

// Pixels exactly equal to the key, alpha included, become transparent black 0; a key of 0 turns
// keying off. The key is applied to the whole picture before scaling, so filters blend keyed
// pixels as transparent.
void ApplyColourKey(std::vector<std::uint32_t>& px, D3DCOLOR key)
{
    if (key == 0) return;
    for (std::uint32_t& c : px)
        if (c == key) c = 0;
}

// Loads source pixels (already keyed) into the surface's rectangle.
HRESULT LoadInto(IDirect3DSurface8* dest, const RECT* pDestRect, const Source& src, DWORD filter)
{
    // Back buffers are refused. Without a destination rectangle the whole surface is filled. The
    // lock returns pBits at the rectangle's top-left, so Resample writes from offset zero.
    if (!dest || dest->IsBackBuffer()) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    dest->GetDesc(&desc);
    RECT r = {0, 0, LONG(desc.Width), LONG(desc.Height)};
    if (pDestRect)
    {
        if (!ValidRect(*pDestRect, desc.Width, desc.Height)) return D3DERR_INVALIDCALL;
        r = *pDestRect;
    }
    D3DLOCKED_RECT lr;
    if (HRESULT hr = dest->LockRect(&lr, &r, 0); FAILED(hr)) return hr;
    Resample(src, static_cast<BYTE*>(lr.pBits), lr.Pitch, desc.Format, UINT(r.right - r.left),
             UINT(r.bottom - r.top), filter);
    return dest->UnlockRect();
}

HRESULT LoadDecoded(IDirect3DSurface8* dest, const RECT* pDestRect, D3DXDecodedImage& img,
                    const RECT* pSrcRect, DWORD filter, D3DCOLOR colorKey)
{
    // The source rectangle becomes a view into img.Pixels: its pointer starts at row sr.top and
    // column sr.left, and its pitch stays the full picture width. The colour key changes img
    // itself.
    RECT sr = {0, 0, LONG(img.Width), LONG(img.Height)};
    if (pSrcRect)
    {
        if (!ValidRect(*pSrcRect, img.Width, img.Height)) return D3DERR_INVALIDCALL;
        sr = *pSrcRect;
    }
    ApplyColourKey(img.Pixels, colorKey);
    const Source src{img.Pixels.data() + size_t(sr.top) * img.Width + size_t(sr.left), img.Width,
                     UINT(sr.right - sr.left), UINT(sr.bottom - sr.top)};
    return LoadInto(dest, pDestRect, src, filter);
}
} // namespace

HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface8* pDestSurface, const PALETTEENTRY*, const RECT* pDestRect,
                                 const char* pSrcFile, const RECT* pSrcRect, DWORD filter, D3DCOLOR colorKey,
                                 D3DXIMAGE_INFO* pSrcInfo)
{
    if (!pDestSurface || !pSrcFile) return D3DERR_INVALIDCALL;
    D3DXDecodedImage img;
    if (HRESULT hr = LoadPicture(pSrcFile, &img); FAILED(hr)) return hr;
    // Palettes are ignored, and the reported info describes the whole file even when pSrcRect
    // crops it.
    FillInfo(img, pSrcInfo);
    return LoadDecoded(pDestSurface, pDestRect, img, pSrcRect, filter, colorKey);
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* pDestSurface, const PALETTEENTRY*,
                                   const RECT* pDestRect, IDirect3DSurface8* pSrcSurface, const PALETTEENTRY*,
                                   const RECT* pSrcRect, DWORD filter, D3DCOLOR colorKey)
{
    // The source pixels are copied through ReadPixel into a picture exactly the size of the source
    // rectangle. LoadDecoded then receives that picture with no rectangle of its own.
    if (!pDestSurface || !pSrcSurface || pSrcSurface->IsBackBuffer()) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC sd;
    pSrcSurface->GetDesc(&sd);
    RECT sr = {0, 0, LONG(sd.Width), LONG(sd.Height)};
    if (pSrcRect)
    {
        if (!ValidRect(*pSrcRect, sd.Width, sd.Height)) return D3DERR_INVALIDCALL;
        sr = *pSrcRect;
    }
    // Read the source first, so that a surface may be loaded from itself.
    D3DXDecodedImage img;
    img.Width = UINT(sr.right - sr.left);
    img.Height = UINT(sr.bottom - sr.top);
    img.Pixels.resize(size_t(img.Width) * img.Height);
    D3DLOCKED_RECT lr;
    if (HRESULT hr = pSrcSurface->LockRect(&lr, &sr, D3DLOCK_READONLY); FAILED(hr)) return hr;
    const UINT bpp = D3DFormatBytesPerPixel(sd.Format);
    for (UINT y = 0; y < img.Height; ++y)
        for (UINT x = 0; x < img.Width; ++x)
            img.Pixels[size_t(y) * img.Width + x] = ReadPixel(
                sd.Format, static_cast<const BYTE*>(lr.pBits) + size_t(y) * lr.Pitch + size_t(x) * bpp);
    pSrcSurface->UnlockRect();
    return LoadDecoded(pDestSurface, pDestRect, img, nullptr, filter, colorKey);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* pDevice, const char* pSrcFile, UINT width, UINT height,
                                     UINT, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD,
                                     D3DCOLOR colorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*,
                                     IDirect3DTexture8** ppTexture)
{
    // *ppTexture is cleared before the other checks, so every later failure leaves it null.
    if (!ppTexture) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (!pDevice || !pSrcFile) return D3DERR_INVALIDCALL;
    D3DXDecodedImage img;
    if (HRESULT hr = LoadPicture(pSrcFile, &img); FAILED(hr)) return hr;
    FillInfo(img, pSrcInfo);
    // Zero or D3DX_DEFAULT takes the picture's own size; any other size is reached by resampling
    // with the filter.
    if (width == 0 || width == D3DX_DEFAULT) width = img.Width;
    if (height == 0 || height == D3DX_DEFAULT) height = img.Height;
    // A colour key needs alpha to mark keyed pixels transparent, so it selects A8R8G8B8 even for
    // an opaque picture.
    if (format == D3DFMT_UNKNOWN || DWORD(format) == D3DX_DEFAULT)
        format = img.HasAlpha || colorKey != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    IDirect3DTexture8* tex = nullptr;
    // Only one level is created.
    if (HRESULT hr = pDevice->CreateTexture(width, height, 1, usage, format, pool, &tex); FAILED(hr))
        return hr;
    IDirect3DSurface8* level = nullptr;
    tex->GetSurfaceLevel(0, &level);
    const HRESULT hr = LoadDecoded(level, nullptr, img, nullptr, filter, colorKey);
    level->Release();
    // On a load failure the texture is released, so the caller is left with nothing to free.
    if (FAILED(hr))
    {
        tex->Release();
        return hr;
    }
    *ppTexture = tex;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* pDevice, const char* pSrcFile,
                                   IDirect3DTexture8** ppTexture)
{
    // Everything takes its default: the picture's size and format, the triangle filter, the
    // managed pool and no colour key.
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        nullptr, nullptr, ppTexture);
}
