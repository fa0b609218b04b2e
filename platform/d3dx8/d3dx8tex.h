#pragma once
// Pictures: BMP, DIB, TGA (plain and run-length), PPM, uncompressed DDS, PNG and JPEG are read into
// surfaces and textures, converted to the target's format and scaled with the chosen filter. GIF and TIFF
// files, anything else and names that are not regular files (folders, devices, pipes) are refused with
// D3DXERR_INVALIDDATA; a file that cannot be opened gives D3DERR_NOTFOUND. The format is told by the file's
// contents (TGA, which has no signature, also by a plausible header). File names are Windows-style.
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8core.h"

#include <cstdint>
#include <vector>

enum D3DXIMAGE_FILEFORMAT : DWORD
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
};

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format; // the closest format to the file's pixels
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Largest picture side accepted, so that no header can make us allocate without bound.
constexpr UINT D3DX_MAX_IMAGE_SIDE = 8192;

// A decoded picture: top row first, pixels as 0xAARRGGBB.
struct D3DXDecodedImage
{
    UINT Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    bool HasAlpha = false;
    D3DXIMAGE_FILEFORMAT FileFormat = D3DXIFF_BMP;
};

// Decodes a picture from memory; nameHint (may be null) tells a packed DIB and a TGA by their extension.
HRESULT D3DXDecodeImage(const void* pData, size_t size, const char* nameHint, D3DXDecodedImage* pImage);

// Loads the picture (or its rectangle pSrcRect) into the surface (or its rectangle pDestRect), scaled with
// the filter: D3DX_FILTER_NONE copies without scaling (black where the picture ends), POINT samples, LINEAR
// interpolates, TRIANGLE and BOX average when shrinking and interpolate when enlarging; D3DX_DEFAULT is
// TRIANGLE. Pixels equal to the colour key (0xAARRGGBB, 0 for none) become transparent black. Palettes are
// not used.
HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface8* pDestSurface, const PALETTEENTRY* pDestPalette,
                                 const RECT* pDestRect, const char* pSrcFile, const RECT* pSrcRect,
                                 DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* pSrcInfo);
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* pDestSurface, const PALETTEENTRY* pDestPalette,
                                   const RECT* pDestRect, IDirect3DSurface8* pSrcSurface,
                                   const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, DWORD filter,
                                   D3DCOLOR colorKey);

// A texture of the picture's own size (textures here may have any size), with one level, in A8R8G8B8 when
// the picture has alpha and X8R8G8B8 otherwise, in the managed pool.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* pDevice, const char* pSrcFile,
                                   IDirect3DTexture8** ppTexture);
// Width and height 0 or D3DX_DEFAULT take the picture's; a format of D3DFMT_UNKNOWN chooses as above (with
// alpha also when a colour key is given). Mip levels and the mip filter are accepted and ignored: the
// drawing side builds smaller levels itself.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* pDevice, const char* pSrcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                     IDirect3DTexture8** ppTexture);
