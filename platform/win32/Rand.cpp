#include "platform/win32/Rand.h"

#include <cstdint>

namespace
{
std::uint32_t g_holdrand = 1; // the sequence before any srand() is that of seed 1
}

namespace crt
{
void srand(unsigned int seed) { g_holdrand = seed; }

int rand()
{
    g_holdrand = g_holdrand * 214013u + 2531011u;
    return static_cast<int>((g_holdrand >> 16) & 0x7fffu);
}
} // namespace crt
