/*
 * Holds the table that pairs each stored value's name with its key string, and the checks built on
 * it. Value hands a default and its key to vcl::TStoredValue, and ScrambleSettingsText uses the
 * same keys to scramble a plain settings text for the disc. CheckNames and SettingsFileMessage
 * turn an unusable settings file into a message in the language OwnText picks. MarkerText and
 * IsMarkerText define the marker's one line: a folder in Windows-1251 that ends in a separator,
 * followed by CRLF.
 */
#include "install/Settings.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <algorithm>

namespace settings
{
namespace
{
// One name with its key. KeyString, StoredValueNames and the scrambling all read this same table.
struct KeyEntry
{
    const char* name;
    const char* key;
};
// Names are looked up without regard to ASCII letter case, and the first match wins, so each name
// appears once.
constexpr KeyEntry kKeys[] = {
    {"ExeName", "Rv3kP9q"},   {"GameName", "m4Q#tZ8w"}, {"Directory", "hX2;Lp"}, {"GReserved", "9dKe!Wq"},
    {"ExeNameS", "Tz5*gN1"},  {"Dir", "uB7&cY"},        {"sure", "Fj1^oRk"},   {"Namerun", "Ws6%vE"},
};

vcl::TStoredValue Value(const char* name, const char* builtIn)
{
    // The key comes from the table by name, so a name missing from kKeys gets an empty key.
    return {name, builtIn, std::string(KeyString(name))};
}

bool HasControl(std::string_view s)
{
    // Only bytes below 0x20 and DEL count, so UTF-8 and Windows-1251 letters at 0x80 and above
    // pass.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A name as a message may quote it: control characters shown as '?', a long one cut on a character.
std::string Shown(std::string_view s)
{
    constexpr size_t kShown = 80;
    std::string out;
    for (size_t i = 0; i < s.size();)
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The length comes from the UTF-8 lead byte, so 0xD0, which starts a Cyrillic letter,
        // takes 2 bytes. min stops a sequence that is cut short from reading past the end.
        const size_t len = std::min(s.size() - i, size_t(c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1));
        // The cut comes before a whole character that would pass 80 bytes. After 79 bytes, a
        // 2-byte letter gives those 79 bytes and "...", never half a letter.
        if (out.size() + len > kShown) return out + "...";
        if (c < 0x20 || c == 0x7F)
            out += '?';
        else
            out.append(s.substr(i, len));
        i += len;
    }
    return out;
}
} // namespace

std::string OwnText(const char* en, const char* ru)
{
    return win32::GetResourceLanguage() == win32::Language::English ? en : ru;
}

std::string CheckNames(const vcl::TFormStorage& storage)
{
    const std::string directory = storage.StoredValue("Directory");
    // Directory is appended straight onto paths, as in MarkerFileName and the destination, so
    // separators, a colon and the names "." and ".." are refused.
    if (directory.empty() || directory == "." || directory == ".." ||
        directory.find_first_of("\\/:") != std::string::npos || HasControl(directory) ||
        directory.size() > kMaxNameBytes)
        return OwnText("The settings file names no plain folder for the game: ",
                       "Файл настроек не задаёт простое имя папки игры: ") +
               "\"" + Shown(directory) + "\"";
    for (const char* name : {"ExeName", "ExeNameS", "Namerun"})
    {
        const std::string value = storage.StoredValue(name);
        // An empty Namerun is allowed, and the install step then asks no start question. The other
        // two must name something inside the game's folder.
        if (value.empty() && std::string_view(name) == "Namerun") continue;
        if (!win32::IsConfinedName(value) || HasControl(value) || value.size() > kMaxNameBytes)
            return OwnText("The settings file names a program outside the game's folder: ",
                           "Файл настроек называет программу вне папки игры: ") +
                   "\"" + Shown(value) + "\"";
    }
    const std::string game = storage.StoredValue("GameName");
    // An empty GameName passes; only control characters and length are checked.
    if (HasControl(game) || game.size() > kMaxNameBytes)
        return OwnText("The settings file gives no usable title for the game: ",
                       "Файл настроек не задаёт пригодное название игры: ") +
               "\"" + Shown(game) + "\"";
    return {};
}

std::string SettingsFileMessage(const std::string& fileName, const vcl::TStorageError& error)
{
    using vcl::TStorageFault;
    std::string why;
    const std::string line = std::to_string(error.Line);
    switch (error.Fault)
    {
    case TStorageFault::None:
        return {};
    case TStorageFault::Unreadable:
        why = error.Reason;
        break;
    case TStorageFault::TooLarge:
        why = OwnText("it is far larger than a settings file", "он намного больше файла настроек");
        break;
    case TStorageFault::Empty:
        why = OwnText("it is empty", "он пуст");
        break;
    case TStorageFault::CutShort:
        why = OwnText("it ends in the middle of line ", "он обрывается посреди строки ") + line;
        break;
    case TStorageFault::LineTooLong:
        why = OwnText("line ", "строка ") + line +
              OwnText(" is longer than 4096 characters", " длиннее 4096 знаков");
        break;
    case TStorageFault::NotInForm:
        why = OwnText("line ", "строка ") + line + OwnText(" is not a setting", " не является настройкой");
        break;
    case TStorageFault::NoSection:
        why = OwnText("it has no section [", "в нём нет раздела [") + std::string(kSection) + "]";
        break;
    }
    return OwnText("The disc's settings file cannot be used, so nothing is installed or removed:\n",
                   "Файл настроек диска непригоден, поэтому ничего не устанавливается и не удаляется:\n") +
           fileName + "\n" + why + ".";
}

std::optional<std::string> MarkerText(const std::string& folder)
{
    std::string bytes = win32::Utf8ToCp1251(folder);
    // The text is converted to Windows-1251 and back. A character that code page lacks returns as
    // something else, so the comparison fails and nothing is returned.
    if (win32::Cp1251ToUtf8(bytes) != folder || HasControl(folder)) return std::nullopt;
    return bytes + "\r\n";
}

bool IsMarkerText(std::string_view bytes)
{
    // At least 3 bytes means the line before the CRLF has one character or more, so line.back()
    // below always has a character to read.
    if (bytes.size() > kMaxMarkerBytes || bytes.size() < 3 || bytes.substr(bytes.size() - 2) != "\r\n") return false;
    const std::string_view line = bytes.substr(0, bytes.size() - 2);
    return !HasControl(line) && (line.back() == '\\' || line.back() == '/');
}

std::string_view KeyString(std::string_view valueName)
{
    for (const KeyEntry& k : kKeys)
        if (win32::EqualNoCaseAscii(k.name, valueName)) return k.key;
    return {};
}

const std::vector<std::string>& StoredValueNames()
{
    // Built once, in table order, on the first call.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const KeyEntry& k : kKeys)
            n.emplace_back(k.name);
        return n;
    }();
    return names;
}

std::vector<vcl::TStoredValue> InstallerStoredValues()
{
    return {Value("ExeName", "Zelk.exe"),
            Value("GameName", "Зелкора"),
            Value("Directory", "Zelk"),
            Value("GReserved", "Установка успешно завершена! Запустить"),
            Value("ExeNameS", "Setup.exe"),
            Value("Dir", "Kelvo software"),
            Value("sure", "Вы уверены, что хотите выйти?"),
            Value("Namerun", "Zelk.exe")};
}

std::vector<vcl::TStoredValue> LauncherStoredValues()
{
    return {Value("ExeName", "Zelk.exe"), Value("GameName", "Zelkora"), Value("Directory", "Zelk"),
            Value("GReserved", "Installation was successfully completed! Run"), Value("ExeNameS", "Setup.exe")};
}

std::string MarkerFileName(std::string_view directory)
{
    // No separator is added, so Directory "Zelk" gives "c:\Zelkpath.sys".
    return "c:\\" + std::string(directory) + "path.sys";
}

std::string ScrambleSettingsText(std::string_view plain)
{
    std::string out;
    bool inSection = false;
    size_t pos = 0;
    while (pos < plain.size())
    {
        size_t nl = plain.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? plain.size() : nl;
        std::string line(plain.substr(pos, end - pos));
        pos = end + 1;
        // Lines end at '\n', with a trailing '\r' dropped. A text that ends in '\n' yields no
        // extra empty line, because pos then equals the size.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = win32::TrimBlanks(line);
        if (!trimmed.empty() && trimmed[0] == '[')
        {
            const size_t close = trimmed.find(']');
            // The section name lies between '[' and the first ']'. With no ']' the rest of the
            // line is taken. Any other section ends scrambling until the settings section comes
            // again.
            inSection = win32::EqualNoCaseAscii(win32::TrimBlanks(trimmed.substr(1, close - 1)), kSection);
        }
        else if (inSection && !trimmed.empty() && trimmed[0] != ';')
        {
            const size_t eq = trimmed.find('=');
            if (eq != std::string::npos)
            {
                const std::string name = win32::TrimBlanks(trimmed.substr(0, eq));
                const std::string_view key = KeyString(name);
                // Only recognised names are rewritten, as trimmed name=value. Comments, blank
                // lines, unknown names and lines outside the section keep their original text.
                if (!key.empty())
                    line = name + "=" +
                           vcl::ScrambleStoredValue(win32::TrimBlanks(trimmed.substr(eq + 1)), key);
            }
        }
        // Every line, scrambled or not, is converted to Windows-1251 and ends in CRLF, including a
        // last line that had no newline.
        out += win32::Utf8ToCp1251(line) + "\r\n";
    }
    return out;
}
} // namespace settings
