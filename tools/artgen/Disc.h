#pragma once
// The installer's files on the disc: its pictures, slides, start sound and intro video under gdata, the
// readme icon, the licence text and the game's readme. (The makers' logos and the launcher's pictures come
// from artgen's gdata outputs.)
#include "tools/artgen/Image.h"

#include <string>
#include <vector>

namespace artgen
{
struct DiscFile
{
    std::string path; // relative to the disc folder
    Bytes data;
};

std::vector<DiscFile> GenerateDisc();

// Motion JPEG in an AVI file, the frames at the given rate.
Bytes EncodeMjpegAvi(const std::vector<Image>& frames, int framesPerSecond);
// 16-bit mono PCM wave.
Bytes EncodeWave(const std::vector<float>& samples, int rate);
// One 32 by 32 true-colour icon with its mask.
Bytes EncodeIcon(const Image& image);
} // namespace artgen
