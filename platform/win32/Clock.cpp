#include "platform/win32/Clock.h"

namespace
{
std::function<std::chrono::nanoseconds()> g_testClock;

// Start a little above zero so that "0 means never" checks in callers stay meaningful.
const std::chrono::nanoseconds g_start = win32::MonotonicNow() - std::chrono::milliseconds(1);
} // namespace

namespace win32
{
std::chrono::nanoseconds MonotonicNow()
{
    if (g_testClock) return g_testClock();
    return std::chrono::steady_clock::now().time_since_epoch();
}

void SetMonotonicClockForTesting(std::function<std::chrono::nanoseconds()> clock)
{
    g_testClock = std::move(clock);
}
} // namespace win32

DWORD timeGetTime()
{
    const auto elapsed = win32::MonotonicNow() - g_start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
