#include "install/Settings.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/IniFile.h"

namespace settings
{
namespace
{
struct KeyEntry
{
    const char* name;
    const char* key;
};
constexpr KeyEntry kKeys[] = {
    {"ExeName", "Rv3kP9q"},   {"GameName", "m4Q#tZ8w"}, {"Directory", "hX2;Lp"}, {"GReserved", "9dKe!Wq"},
    {"ExeNameS", "Tz5*gN1"},  {"Dir", "uB7&cY"},        {"sure", "Fj1^oRk"},   {"Namerun", "Ws6%vE"},
};

vcl::TStoredValue Value(const char* name, const char* builtIn)
{
    return {name, builtIn, std::string(KeyString(name))};
}
} // namespace

std::string_view KeyString(std::string_view valueName)
{
    for (const KeyEntry& k : kKeys)
        if (win32::EqualNoCaseAscii(k.name, valueName)) return k.key;
    return {};
}

const std::vector<std::string>& StoredValueNames()
{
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = win32::TrimBlanks(line);
        if (!trimmed.empty() && trimmed[0] == '[')
        {
            const size_t close = trimmed.find(']');
            inSection = win32::EqualNoCaseAscii(win32::TrimBlanks(trimmed.substr(1, close - 1)), kSection);
        }
        else if (inSection && !trimmed.empty() && trimmed[0] != ';')
        {
            const size_t eq = trimmed.find('=');
            if (eq != std::string::npos)
            {
                const std::string name = win32::TrimBlanks(trimmed.substr(0, eq));
                const std::string_view key = KeyString(name);
                if (!key.empty())
                    line = name + "=" +
                           vcl::ScrambleStoredValue(win32::TrimBlanks(trimmed.substr(eq + 1)), key);
            }
        }
        out += win32::Utf8ToCp1251(line) + "\r\n";
    }
    return out;
}
} // namespace settings
