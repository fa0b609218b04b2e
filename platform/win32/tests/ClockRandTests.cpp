/*
 * Checks timeGetTime against a clock the test controls, and checks crt::rand against fixed
 * sequences for given seeds.
 */
#include "platform/win32/Clock.h"
#include "platform/win32/Rand.h"

#include <gtest/gtest.h>

TEST(Clock, CountsTheClocksMillisecondsAndWrapsAt32Bits)
{
    std::chrono::nanoseconds now = win32::MonotonicNow();
    // The lambda captures now by reference, so each later change to now moves the clock without
    // installing it again.
    win32::SetMonotonicClockForTesting([&] { return now; });
    const DWORD a = timeGetTime();
    now += std::chrono::milliseconds(20);
    EXPECT_EQ(timeGetTime() - a, 20u);
    // 2^32 ms later the count has gone round once.
    now += std::chrono::milliseconds(0x100000000LL);
    // Adding 2^32 ms leaves the DWORD difference unchanged, because unsigned subtraction wraps
    // modulo 2^32.
    EXPECT_EQ(timeGetTime() - a, 20u);
    // The real clock is put back so that later tests do not see a frozen time.
    win32::SetMonotonicClockForTesting(nullptr);
    EXPECT_GT(timeGetTime(), 0u) << "the real clock again";
}

TEST(Rand, KnownSequencesForASeed)
{
    // The first values of the run-time library's generator, as every machine must produce them.
    struct Case
    {
        unsigned seed;
        int values[5];
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {0xffffffffu, {35, 29739, 3374, 11141, 31308}},
    };
    // Each case reseeds first, so the order of the cases does not matter.
    for (const Case& c : cases)
    {
        crt::srand(c.seed);
        for (int v : c.values)
            EXPECT_EQ(crt::rand(), v) << "seed " << c.seed;
    }
}

TEST(Rand, StaysInRangeAndReseedRepeats)
{
    crt::srand(12345);
    int first[100];
    for (int& v : first)
    {
        v = crt::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, crt::RAND_MAX_VALUE);
    }
    // Reseeding with the same value must restart the sequence from its first value.
    crt::srand(12345);
    for (int v : first)
        EXPECT_EQ(crt::rand(), v);
}
