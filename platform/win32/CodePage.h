#pragma once
// Windows-1251, the Cyrillic ANSI code page in which the disc's settings file, the licence and the
// marker file are written. Everything inside the programs is UTF-8.
#include <string>
#include <string_view>

namespace win32
{
// Every byte has a character (0x98, unassigned, reads as U+FFFD).
std::string Cp1251ToUtf8(std::string_view bytes);
// A character the code page lacks, or a broken UTF-8 sequence, becomes '?'.
std::string Utf8ToCp1251(std::string_view text);
} // namespace win32
