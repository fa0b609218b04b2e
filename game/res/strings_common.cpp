#include "platform/win32/StringTable.h"

// Texts that every part of the game shares. Each area of the game keeps its own strings_<area>.cpp.
void RegisterStrings_common()
{
}
