#pragma once
#include "platform/win32/Types.h"

// Milliseconds since the program started, wrapping at 2^32 as the Windows clock does.
DWORD timeGetTime();
