/*
 * Supplies the generator's integer and noise sources. Random advances a 64-bit state on each Next
 * and returns 32 mixed bits. ValueNoise hashes integer lattice points with its seed, after
 * wrapping them by the period. At blends the four lattice corners around a point with a smoothed
 * weight, and Fractal sums octaves of At.
 */
#include "tools/artgen/Noise.h"

#include <cmath>

namespace artgen
{
std::uint32_t Random::Next()
{
    // SplitMix64: small, fast and well distributed.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Returns the top 32 bits of the mixed 64-bit value.
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

namespace
{
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
int Wrap(int v, int period)
{
    // The double modulo keeps negative coordinates in range: Wrap(-1, 4) = ((-1 % 4) + 4) % 4 = 3.
    // A period of 0 or less leaves v unwrapped.
    return period > 0 ? ((v % period) + period) % period : v;
}
float Fade(float t)
{
    // The weight is 6t^5 - 15t^4 + 10t^3. It is 0 at 0 and 1 at 1, with zero slope at both ends,
    // so neighbouring cells join smoothly.
    return t * t * t * (t * (t * 6 - 15) + 10);
}
} // namespace

float ValueNoise::Lattice(int x, int y, int periodX, int periodY) const
{
    // The top 24 bits are divided by 2^24 - 1, so lattice values span [0, 1] with both ends
    // included.
    return static_cast<float>(Hash(static_cast<std::uint32_t>(Wrap(x, periodX)),
                                   static_cast<std::uint32_t>(Wrap(y, periodY)), m_seed) >>
                              8) *
           (1.0f / 16777215.0f);
}

float ValueNoise::At(float x, float y, int periodX, int periodY) const
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = Fade(x - fx), ty = Fade(y - fy);
    float a = Lattice(ix, iy, periodX, periodY), b = Lattice(ix + 1, iy, periodX, periodY);
    float c = Lattice(ix, iy + 1, periodX, periodY), d = Lattice(ix + 1, iy + 1, periodX, periodY);
    // Interpolates along x on rows iy and iy+1, then between those two results along y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float ValueNoise::At(float x, float y) const
{
    return At(x, y, m_nPeriodX, m_nPeriodY);
}

float ValueNoise::Fractal(float x, float y, int octaves, float gain) const
{
    float sum = 0, amp = 1, norm = 0, freq = 1;
    int px = m_nPeriodX, py = m_nPeriodY;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amp * At(x * freq + i * 17.31f, y * freq + i * 9.77f, px, py);
        norm += amp;
        amp *= gain;
        freq *= 2;
        px *= 2;
        py *= 2;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1]; for example, 3 octaves at gain
    // 0.5 give norm 1 + 0.5 + 0.25 = 1.75.
    return sum / norm;
}
} // namespace artgen
