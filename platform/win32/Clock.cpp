#include "platform/win32/Clock.h"

#include <chrono>

namespace
{
// Start a little above zero so that "0 means never" checks in callers stay meaningful.
const auto g_start = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
} // namespace

DWORD timeGetTime()
{
    const auto elapsed = std::chrono::steady_clock::now() - g_start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
