#pragma once
// Reading interface theme files: a header line, then lines searched for the theme's keys.
#include "platform/win32/Types.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

// A text file read line by line: a line ends at a line feed, a carriage return before it is dropped.
class CThemeTextFile
{
public:
    CThemeTextFile() = default;
    ~CThemeTextFile() { Close(); }
    CThemeTextFile(const CThemeTextFile&) = delete;
    CThemeTextFile& operator=(const CThemeTextFile&) = delete;

    // Opens a Windows-style name; on failure returns false and sets the file-exception cause code.
    bool Open(const std::string& name, int& cause);
    // The next line without its line end, cut to kMaxLineChars; false at the end of the file.
    bool ReadString(std::string& line);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    static constexpr size_t kMaxLineChars = 4096;

private:
    std::FILE* m_pFile = nullptr;
};

// Opens the file and checks that its first line begins with the text of string nHeaderId without that
// string's last character (its line break). On TRUE the file is open at line 2; on FALSE the user has
// been shown why (IDS_CANNOT_OPEN_FILE, IDS_WRONG_HEADER).
BOOL OpenHeaderedTextFile(CThemeTextFile& file, const std::string& fileName, UINT nHeaderId);

// The keys of a theme file, in the order they are searched in every line.
inline constexpr const char* g_szThemeKeys[] = {
    "BOARD=", "STONE=", "WHITE_TEX=", "BLACK_TEX=", "DICE=", "MENU_BACK=", "3D_BACK="};
// Their indices.
enum ThemeKey
{
    THEME_KEY_BOARD,
    THEME_KEY_STONE,
    THEME_KEY_WHITE_TEX,
    THEME_KEY_BLACK_TEX,
    THEME_KEY_DICE,
    THEME_KEY_MENU_BACK,
    THEME_KEY_3D_BACK,
};

// The state of the reader: the current line and the position behind the key found last.
class CThemeLine
{
public:
    explicit CThemeLine(std::string line = {}) : m_strLine(std::move(line)) {}
    // Finds the first occurrence of key anywhere in the line (exact, case-sensitive).
    BOOL FindThemeKey(std::string_view key);
    // The rest of the line behind the key found last, trailing white space removed, leading kept.
    std::string Value() const;

private:
    std::string m_strLine;
    size_t m_nValuePos = 0;
};

// What a theme changes; the 3D view carries out each key.
class IThemeTarget
{
public:
    virtual ~IThemeTarget() = default;
    virtual void ApplyThemeKey(int nKey, const std::string& value) = 0; // nKey indexes g_szThemeKeys
};

// Applies every key of every remaining line of an open theme file, in file order and key order.
void ApplyThemeLines(CThemeTextFile& file, IThemeTarget& target);

// The theme the game starts with; its keys also name the art the game loads with a new device.
inline constexpr const char g_szDefaultThemeFile[] = "Art\\Default.tem";

// Opens a theme file, checks its header and applies every key, showing nothing: FALSE when the file could
// not be opened or has the wrong header. For reading what a theme names; applying a theme goes through
// OpenHeaderedTextFile, which tells the user what went wrong.
BOOL ReadThemeKeysQuietly(const std::string& fileName, IThemeTarget& target);

// The names a theme gives its keys; the last line that names a key wins, as when the theme is applied.
class CThemeNames : public IThemeTarget
{
public:
    void ApplyThemeKey(int nKey, const std::string& value) override { m_names[size_t(nKey)] = value; }
    const std::string& Name(int nKey) const { return m_names[size_t(nKey)]; }

private:
    std::string m_names[std::size(g_szThemeKeys)];
};

// The names of the default theme, read quietly: empty names when it cannot be read.
CThemeNames DefaultThemeNames();
// "Art\" + the default theme's name for the key; empty when it names none or a name outside the Art folder.
std::string DefaultThemeArtPath(int nKey);
