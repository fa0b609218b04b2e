#pragma once
// Reading an INI file the way the Windows profile functions do: "[section]" lines, then key=value lines;
// section and key names compared without regard to letter case, the first of equal keys wins, blanks
// around names and values removed, one pair of matching quotes around a value removed. The file is
// Windows-1251 text; values come back as UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32
{
class CIniFile
{
public:
    // False when the file cannot be read; the object then holds no section.
    bool Load(const std::string& path);
    void LoadFromText(std::string_view cp1251Text);

    // The value, or nothing when the section or the key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

private:
    struct Entry
    {
        std::string section, key, value;
    };
    std::vector<Entry> m_entries;
};

bool EqualNoCaseAscii(std::string_view a, std::string_view b);
std::string TrimBlanks(std::string_view s);
} // namespace win32
