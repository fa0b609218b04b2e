/*
 * Parses INI text into a flat list of section, key and value entries, which Get then searches in
 * file order. Load reads the whole file as bytes and hands it to LoadFromText, which converts it
 * to UTF-8 before splitting lines. The markers '[', ']', ';' and '=' are all below 0x80, so the
 * conversion leaves them unchanged.
 */
#include "platform/win32/IniFile.h"

#include "platform/win32/CodePage.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace win32
{
bool EqualNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string TrimBlanks(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

bool CIniFile::Load(const std::string& path)
{
    m_entries.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    LoadFromText(ss.str());
    return true;
}

void CIniFile::LoadFromText(std::string_view text)
{
    m_entries.clear();
    const std::string utf8 = Cp1251ToUtf8(text);
    std::string section;
    bool inSection = false;
    size_t pos = 0;
    // The condition uses <= so the text after the last newline is parsed as a line too; an empty
    // text makes a single empty pass.
    while (pos <= utf8.size())
    {
        size_t nl = utf8.find('\n', pos);
        if (nl == std::string::npos) nl = utf8.size();
        const std::string line = TrimBlanks(std::string_view(utf8).substr(pos, nl - pos));
        pos = nl + 1;
        // A ';' starts a comment only as the first character after trimming; one later in the line
        // stays part of the value.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[')
        {
            const size_t close = line.find(']');
            // A header without ']' takes the rest of the line as its section name.
            section = TrimBlanks(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            inSection = true;
            continue;
        }
        const size_t eq = line.find('=');
        // Pairs that come before the first header, and lines without '=', are dropped.
        if (!inSection || eq == std::string::npos) continue;
        std::string value = TrimBlanks(std::string_view(line).substr(eq + 1));
        // For example, 'x' becomes x, while a value opened by " and closed by ' is kept with both
        // quotes.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        // A section that appears twice just adds more entries, and Get finds the earliest one.
        m_entries.push_back({section, TrimBlanks(std::string_view(line).substr(0, eq)), std::move(value)});
    }
}

std::optional<std::string> CIniFile::Get(std::string_view section, std::string_view key) const
{
    for (const Entry& e : m_entries)
        if (EqualNoCaseAscii(e.section, section) && EqualNoCaseAscii(e.key, key)) return e.value;
    return std::nullopt;
}
} // namespace win32
