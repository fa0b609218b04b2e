#pragma once
#include "platform/win32/Types.h"

#include <chrono>
#include <functional>

// Milliseconds since the program started, wrapping at 2^32 as the Windows clock does.
DWORD timeGetTime();

namespace win32
{
// The monotonic clock every timer of the program reads (timeGetTime, the graphics framework's timer).
std::chrono::nanoseconds MonotonicNow();
// Tests put a clock of their own in; an empty function goes back to the steady clock.
void SetMonotonicClockForTesting(std::function<std::chrono::nanoseconds()> clock);
} // namespace win32
