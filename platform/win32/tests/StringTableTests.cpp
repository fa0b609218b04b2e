/*
 * Checks the string tables and the printf-like formatter. Each language registers its own table,
 * and the current resource language picks the table that LoadResString and FormatResString read
 * unless a language is passed. SystemLanguage derives a language from the locale variables.
 */
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <cstdlib>

using win32::Language;

TEST(StringTable, EachLanguageHasItsOwnTable)
{
    // Both tables use the same ids, so only the selected language decides which text comes back.
    const win32::StringEntry ru[] = {{61000, "Ход белых"}, {61001, "Файл %s не найден (%d)"}};
    const win32::StringEntry en[] = {{61000, "White to move"}, {61001, "File %s not found (%d)"}};
    win32::RegisterStringTable(Language::Russian, ru);
    win32::RegisterStringTable(Language::English, en);

    win32::SetResourceLanguage(Language::Russian);
    EXPECT_EQ(win32::LoadResString(61000), "Ход белых");
    // Arguments are a mixed list of strings and integers, filled in by position.
    EXPECT_EQ(win32::FormatResString(61001, {"Art\\S1.x", 2}), "Файл Art\\S1.x не найден (2)");

    win32::SetResourceLanguage(Language::English);
    EXPECT_EQ(win32::LoadResString(61000), "White to move");
    EXPECT_EQ(win32::FormatResString(61001, {"a.tem", -5}), "File a.tem not found (-5)");
    // Passing a language reads that table even while another language is current.
    EXPECT_EQ(win32::LoadResString(Language::Russian, 61000), "Ход белых");

    std::string s = "stale";
    // An unknown id returns false and clears the output, as "stale" turning empty shows.
    EXPECT_FALSE(win32::LoadResString(99999, s));
    EXPECT_EQ(s, "");
}

TEST(StringTable, FormatTable)
{
    struct Case
    {
        const char* format;
        // An initializer_list of FormatArg lets each case give strings and numbers in one brace
        // list.
        std::initializer_list<win32::FormatArg> args;
        const char* expect;
    } cases[] = {
        {"%s and %d", {"a", 3}, "a and 3"},
        {"100%%", {}, "100%"},
        {"%02d:%02d", {5, 7}, "05:07"},
        {"%3d|%-3d|", {-4, 9}, " -4|9  |"},
        {"%s %s", {"only"}, "only "},          // a missing argument prints nothing
        {"%d", {"text"}, "text"},              // the other kind is shown as it is
        {"%x %X %u", {255, 255, -1}, "ff FF 4294967295"},
        {"%q %", {}, "%q %"},                   // unknown conversions and a lone % stay as text
        {"%ld", {12}, "12"},
    };
    // The format string is streamed with each failure so the failing case can be found.
    for (const Case& c : cases)
        EXPECT_EQ(win32::FormatText(c.format, c.args), c.expect) << c.format;
}

TEST(StringTable, SystemLanguageFollowsTheLocale)
{
    struct Case
    {
        const char* language;
        const char* lang;
        Language expect;
    } cases[] = {
        {"", "en_US.UTF-8", Language::English}, {"", "ru_RU.UTF-8", Language::Russian},
        {"", "C.UTF-8", Language::English},     {"en_GB:ru", "ru_RU.UTF-8", Language::English},
        {"", "C", Language::English},           {"", "POSIX", Language::English},
        {"ru_RU", "C", Language::English},      {"", "de_DE.UTF-8", Language::Russian},
        {"en", "ru_RU.UTF-8", Language::English},
        {"", "", Language::English}, // nothing set: the C locale
    };
    // LC_ALL and LC_MESSAGES are cleared each time so only LANGUAGE and LANG decide. As the cases
    // show, a C or POSIX LANG gives English even when LANGUAGE names another language, the first
    // LANGUAGE entry wins, and a locale that is neither English nor C gives Russian.
    for (const Case& c : cases)
    {
        ::setenv("LANGUAGE", c.language, 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(win32::SystemLanguage(), c.expect) << c.language << " " << c.lang;
    }
}
