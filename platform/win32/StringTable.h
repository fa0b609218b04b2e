#pragma once
// String tables of both resource languages: texts keyed by number, formatted with %s and %d.
// The language-neutral set is Russian; the English set is used when the system's user-interface
// language is English, as the Windows resource loader chooses. Tests choose the set explicitly.
#include "platform/win32/Types.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace win32
{
enum class Language
{
    Russian,
    English
};

struct StringEntry
{
    UINT id;
    const char* text; // UTF-8
};

// Adds entries to a language's table; a later entry with the same id replaces the earlier one.
void RegisterStringTable(Language lang, std::span<const StringEntry> entries);

// The language the system asks for: English when the messages' locale (LC_ALL, LC_MESSAGES or LANG, the
// first one set) names no language (unset, C, C.UTF-8, POSIX), or when LANGUAGE (else that locale) names
// English; else Russian.
Language SystemLanguage();
void SetResourceLanguage(Language lang);
Language GetResourceLanguage();

// The text of id in the current language; false (and an empty text) when the table has no such entry.
bool LoadResString(UINT id, std::string& out);
std::string LoadResString(UINT id);
std::string LoadResString(Language lang, UINT id);

using FormatArg = std::variant<std::string_view, long long>;

// A printf subset for table texts: %s, %d, %i, %u, %x, %X, %c and %%, with '-', '0' and a width.
// Arguments are taken in order; a conversion with no argument left produces nothing, and an argument
// of the other kind is shown as it is, so a text from a table can never read beyond what it was given.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);
std::string FormatResString(UINT id, std::initializer_list<FormatArg> args);
} // namespace win32
