#pragma once
// The generator's own deterministic randomness: a seeded integer generator and lattice value noise, so
// every run writes the same bytes on every machine (no clock, no library generator).
#include <cstdint>

namespace artgen
{
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t Next();
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); } // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t m_state;
};

// Smooth value noise in [0, 1]. With a period (> 0) along an axis the lattice wraps there, so the
// noise tiles with that period in lattice units.
class ValueNoise
{
public:
    explicit ValueNoise(std::uint32_t seed, int periodX = 0, int periodY = 0)
        : m_seed(seed), m_nPeriodX(periodX), m_nPeriodY(periodY)
    {
    }
    float At(float x, float y) const;
    // Sum of octaves, each of twice the frequency and gain times the amplitude; normalised to [0, 1].
    // Periods double with the frequency, so periodic noise stays periodic.
    float Fractal(float x, float y, int octaves, float gain = 0.5f) const;

private:
    float Lattice(int x, int y, int periodX, int periodY) const;
    float At(float x, float y, int periodX, int periodY) const;

    std::uint32_t m_seed;
    int m_nPeriodX, m_nPeriodY;
};
} // namespace artgen
