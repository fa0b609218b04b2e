/*
 * Keeps one map of texts per language, plus a current language that the id-only lookups use.
 * FormatText fills a looked-up text with arguments. The current language is chosen from the
 * environment on first use, and the maps are filled by RegisterStringTable. An id missing from the
 * chosen map yields an empty text; there is no fallback to the other language.
 */
#include "platform/win32/StringTable.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace win32
{
namespace
{
std::map<UINT, std::string>& Table(Language lang)
{
    static std::map<UINT, std::string> ru, en;
    // Any value other than English selects the Russian map.
    return lang == Language::English ? en : ru;
}

Language& Current()
{
    // Initialized on the first call, so the environment is read once. SetResourceLanguage also
    // goes through here, so SystemLanguage still runs once before being overridden.
    static Language lang = SystemLanguage();
    return lang;
}

std::string Pad(std::string s, int width, bool left, bool zero)
{
    // A string already as wide as the width, or wider, is returned unchanged; it is never
    // truncated.
    if (width <= 0 || static_cast<int>(s.size()) >= width)
        return s;
    const size_t fill = static_cast<size_t>(width) - s.size();
    // '-' takes precedence over '0': left-justified text is always filled with spaces.
    if (left)
        return s + std::string(fill, ' ');
    if (zero)
    {
        // Zeros go after a leading minus, so Pad("-5", 4, false, true) gives "-005".
        size_t sign = (!s.empty() && s[0] == '-') ? 1 : 0;
        return s.substr(0, sign) + std::string(fill, '0') + s.substr(sign);
    }
    return std::string(fill, ' ') + s;
}
} // namespace

void RegisterStringTable(Language lang, std::span<const StringEntry> entries)
{
    auto& t = Table(lang);
    for (const StringEntry& e : entries)
        t[e.id] = e.text ? e.text : "";
}

Language SystemLanguage()
{
    auto get = [](const char* var) -> std::string_view
    {
        const char* v = std::getenv(var);
        return v ? std::string_view(v) : std::string_view();
    };
    // The messages' locale, as the C library takes it; without one, or with one that names no language
    // (C, C.UTF-8, POSIX), messages are the English ones and LANGUAGE is not looked at.
    std::string_view locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (!(locale = get(var)).empty()) break;
    // The codeset and modifier are cut off, so "C.UTF-8" becomes "C" and "ru_RU.UTF-8" becomes
    // "ru_RU".
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return Language::English;
    const std::string_view language = get("LANGUAGE").empty() ? locale : get("LANGUAGE");
    // Only the first two letters count. With LANG=ru_RU.UTF-8 and LANGUAGE=en_US:ru the result is
    // English, and the entries after the first in LANGUAGE are never read.
    return language.substr(0, 2) == "en" ? Language::English : Language::Russian;
}

void SetResourceLanguage(Language lang) { Current() = lang; }
Language GetResourceLanguage() { return Current(); }

bool LoadResString(UINT id, std::string& out)
{
    const auto& t = Table(Current());
    auto it = t.find(id);
    if (it == t.end())
    {
        // out is cleared so the caller never keeps its previous contents on a miss.
        out.clear();
        return false;
    }
    out = it->second;
    return true;
}

std::string LoadResString(UINT id)
{
    std::string s;
    LoadResString(id, s);
    return s;
}

std::string LoadResString(Language lang, UINT id)
{
    const auto& t = Table(lang);
    auto it = t.find(id);
    return it == t.end() ? std::string() : it->second;
}

std::string FormatText(std::string_view f, std::initializer_list<FormatArg> args)
{
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < f.size(); ++i)
    {
        if (f[i] != '%')
        {
            out += f[i];
            continue;
        }
        size_t j = i + 1;
        bool left = false, zero = false;
        while (j < f.size() && (f[j] == '-' || f[j] == '0'))
        {
            left |= f[j] == '-';
            zero |= f[j] == '0';
            ++j;
        }
        int width = 0;
        // The width stops growing once it reaches 1000, so at most four digits are read. A fifth
        // digit then becomes the conversion character, which is unknown, and the whole
        // specification is copied as text.
        while (j < f.size() && f[j] >= '0' && f[j] <= '9' && width < 1000)
            width = width * 10 + (f[j++] - '0');
        if (j < f.size() && f[j] == 'l')
            ++j; // %ld is %d here
        if (j >= f.size())
        {
            out.append(f.substr(i)); // a lone '%' at the end stays as written
            break;
        }
        const char conv = f[j];
        if (conv == '%')
        {
            out += '%';
            i = j;
            continue;
        }
        // An unknown conversion takes no argument, so the following conversions still line up with
        // their arguments.
        if (std::string_view("sdiuxXc").find(conv) == std::string_view::npos)
        {
            out.append(f.substr(i, j - i + 1)); // not a conversion we know: keep it as text
            i = j;
            continue;
        }
        std::string piece;
        // With no argument left, piece stays empty, and Pad still widens it to the given width.
        if (next != args.end())
        {
            const FormatArg& a = *next++;
            // A string argument is shown as it is, whatever the conversion letter.
            if (const auto* s = std::get_if<std::string_view>(&a))
                piece = *s;
            else
            {
                long long v = std::get<long long>(a);
                char buf[32];
                // x, X and u keep only the low 32 bits, so -1 with %u gives 4294967295.
                if (conv == 'x' || conv == 'X')
                    std::snprintf(buf, sizeof buf, conv == 'x' ? "%llx" : "%llX",
                                  static_cast<unsigned long long>(v) & 0xffffffffull);
                else if (conv == 'u')
                    std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v) & 0xffffffffull);
                else if (conv == 'c')
                    std::snprintf(buf, sizeof buf, "%c", static_cast<char>(v));
                else
                    std::snprintf(buf, sizeof buf, "%lld", v);
                piece = buf;
            }
        }
        // Zero fill is never applied to %s.
        out += Pad(piece, width, left, zero && conv != 's');
        i = j;
    }
    return out;
}

std::string FormatResString(UINT id, std::initializer_list<FormatArg> args)
{
    // An id missing from the table gives an empty format and therefore an empty result.
    return FormatText(LoadResString(id), args);
}
} // namespace win32
