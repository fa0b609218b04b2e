/*
 * Computes wood-grain values from three value-noise fields: a warp that bends the rings, a fine
 * fibre texture and a broad tone variation, mixed with a sharpened ring profile. PaintTileableWood
 * samples them on lattices whose periods are whole multiples of the picture, so the result wraps
 * at its edges. WoodGrain::At samples its own fields at fixed scales for coordinates with no
 * bound.
 */
#include "tools/artgen/Wood.h"

#include <algorithm>
#include <cmath>

namespace artgen
{
namespace
{
constexpr float kTwoPi = 6.28318530718f;

float GrainShape(float phase)
{
    // Late wood: a narrow dark band in each ring.
    float s = 0.5f + 0.5f * std::sin(phase);
    // The fourth power keeps the value near 0 for most of each cycle and lets it reach 1 only
    // where sin nears 1.
    return std::pow(s, 4.0f);
}
} // namespace

Image PaintTileableWood(int width, int height, const WoodLook& look)
{
    Image img(width, height);
    // Lattice periods fit the picture exactly, so every noise term wraps at its edges.
    const int warpPx = 4, warpPy = 8, fibrePx = 16, fibrePy = 256, tonePx = 2, tonePy = 4;
    ValueNoise warp(look.seed, warpPx, warpPy), fibre(look.seed + 1, fibrePx, fibrePy),
        tone(look.seed + 2, tonePx, tonePy);
    ForEachRow(height,
               [&](int y)
               {
                   for (int x = 0; x < width; ++x)
                   {
                       float u = static_cast<float>(x) / width, v = static_cast<float>(y) / height;
                       float w = warp.Fractal(u * warpPx, v * warpPy, 3);
                       // v spans one picture height, so the rings wrap in v only when rings is a
                       // whole number.
                       float phase = kTwoPi * (v * look.rings) + w * 5.0f;
                       float g = GrainShape(phase);
                       float f = fibre.Fractal(u * fibrePx, v * fibrePy, 2);
                       float t = tone.Fractal(u * tonePx, v * tonePy, 2);
                       // A weighted sum, offset and clamped to 0..1, which then picks between
                       // early and late colour.
                       float k = std::clamp(0.55f * g + 0.35f * f + 0.3f * t - 0.12f, 0.0f, 1.0f);
                       img.At(x, y) = Mix(look.early, look.late, k);
                   }
               });
    return img;
}

float WoodGrain::At(float along, float across, float ringWidth) const
{
    float w = m_warp.Fractal(along * 0.008f, across * 0.02f, 3);
    // The warp is scaled by 10 here, against 5 in the tileable version.
    float phase = kTwoPi * across / ringWidth + w * 10.0f;
    float g = GrainShape(phase);
    float f = m_fibre.Fractal(along * 0.08f, across * 1.6f, 2);
    float t = m_tone.Fractal(along * 0.01f, across * 0.02f, 2);
    return std::clamp(0.5f * g + 0.35f * f + 0.3f * t - 0.1f, 0.0f, 1.0f);
}
} // namespace artgen
