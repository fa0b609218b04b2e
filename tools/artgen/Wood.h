#pragma once
// Wood grain for the board's pictures: grain runs along u; rings cross v.
#include "tools/artgen/Image.h"
#include "tools/artgen/Noise.h"

namespace artgen
{
struct WoodLook
{
    Rgba early, late; // light and dark wood
    float rings;      // ring count across the picture's v
    std::uint32_t seed;
};

// Paints size x size pixels that tile seamlessly in both directions.
Image PaintTileableWood(int width, int height, const WoodLook& look);

// The grain value (0 light .. 1 dark) at (u, v) in picture units, for pictures that need not tile.
class WoodGrain
{
public:
    explicit WoodGrain(std::uint32_t seed) : m_warp(seed), m_fibre(seed + 1), m_tone(seed + 2) {}
    // along: coordinate along the grain; across: across it (both in board units); ringWidth in units.
    float At(float along, float across, float ringWidth) const;

private:
    ValueNoise m_warp, m_fibre, m_tone;
};
} // namespace artgen
