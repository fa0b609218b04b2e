#pragma once
// The disc's own files besides the game: the installer's and the launcher's pictures under gdata, the
// installer's start sound and intro video, the readme icon, the licence text and the game's readme.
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
