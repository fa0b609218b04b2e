#pragma once
// Helpers of the graphics helper tests: a headless device, files in a scratch folder, and small pictures of
// every format built byte by byte.
#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <string>
#include <vector>

using ByteVec = std::vector<unsigned char>;

// A device without a window, 64 by 64 with a depth buffer; release it when done.
IDirect3DDevice8* MakeHeadlessDevice();

// The scratch folder (relative to the working folder, created on first use) and files in it.
std::string ScratchDir();
void WriteBytes(const std::string& path, const ByteVec& bytes);

// A w by h test picture: every pixel differs, alpha varies when withAlpha.
std::vector<std::uint32_t> Pattern(unsigned w, unsigned h, bool withAlpha);

// BMP of 1, 4, 8 (palettes of the picture's colours, which must fit), 24 or 32 bits.
ByteVec MakeBmp(unsigned w, unsigned h, unsigned bpp, bool topDown, const std::vector<std::uint32_t>& px);
ByteVec MakeTga(unsigned w, unsigned h, unsigned bpp, bool rle, bool topDown,
                const std::vector<std::uint32_t>& px);
ByteVec MakePpm(unsigned w, unsigned h, const std::vector<std::uint32_t>& px);
ByteVec MakeDds(unsigned w, unsigned h, const std::vector<std::uint32_t>& px);
ByteVec MakePng(unsigned w, unsigned h, const std::vector<std::uint32_t>& px, bool withAlpha);
ByteVec MakeJpeg(unsigned w, unsigned h, const std::vector<std::uint32_t>& px, bool progressive,
                 bool arithmetic = false, int restartRows = 0);

// A quad and a triangle in nested frames, with normals, texture coordinates and two materials.
extern const char* const kQuadX;
