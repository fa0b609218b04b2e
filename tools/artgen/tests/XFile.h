#pragma once
// An independent reader of the files artgen writes, for the tests and the preview: a strict reader of
// the text .x subset (frame, transform, mesh, normals, texture coordinates, material list, materials with
// texture names) that checks every separator, count and index, and readers of TGA and BMP headers and
// pixels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace xcheck
{
struct XMaterial
{
    float r = 0, g = 0, b = 0, a = 0, power = 0;
    std::string texture;
};

struct XMesh
{
    std::array<float, 16> frameMatrix{};
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<std::uint32_t, 3>> faces;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::uint32_t> faceMaterials;
    std::vector<XMaterial> materials;
};

// Empty string on success, else what is wrong and where.
std::string ParseX(const std::string& text, XMesh* mesh);

struct Picture
{
    int width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 3>> rgb; // row 0 at the top
    const std::array<std::uint8_t, 3>& At(int x, int y) const
    {
        return rgb[static_cast<size_t>(y) * width + x];
    }
};

std::string ReadTga(const std::vector<std::uint8_t>& data, Picture* picture);
std::string ReadBmp(const std::vector<std::uint8_t>& data, Picture* picture);
// By extension (.tga, else BMP).
std::string ReadPicture(const std::string& name, const std::vector<std::uint8_t>& data, Picture* picture);
} // namespace xcheck
