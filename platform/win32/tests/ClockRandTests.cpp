#include "platform/win32/Clock.h"
#include "platform/win32/Rand.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Clock, AdvancesInMilliseconds)
{
    const DWORD a = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const DWORD b = timeGetTime();
    EXPECT_GE(b - a, 15u);
    EXPECT_LT(b - a, 5000u);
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
    crt::srand(12345);
    for (int v : first)
        EXPECT_EQ(crt::rand(), v);
}
