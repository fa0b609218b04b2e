#pragma once
// Form storage: restores chosen published properties of a form's components and a list of named texts
// (stored values) from one section of an INI file. A stored value with a key string is kept scrambled:
// each character's Windows-1251 code XOR the key string's character at the same place (repeating the
// key), written as two lowercase hexadecimal digits.
#include "platform/vcl/Classes.h"

#include <string>
#include <string_view>
#include <vector>

namespace win32
{
class CIniFile;
}

namespace vcl
{
class TForm;

struct TStoredValue
{
    std::string Name;
    std::string Value; // the built-in value until restored
    std::string KeyString;
};

// Scrambling of stored values; texts are UTF-8, the bytes scrambled are their Windows-1251 codes.
std::string ScrambleStoredValue(std::string_view text, std::string_view keyString);
std::string UnscrambleStoredValue(std::string_view scrambled, std::string_view keyString);

class TFormStorage : public TComponent
{
public:
    TFormStorage(TForm* owner, std::string name);

    std::string IniFileName;
    std::string IniSection;
    // "Component.Property" entries, restored in this order.
    std::vector<std::string> StoredProps;
    std::vector<TStoredValue> StoredValues;

    // Reads the file: FormVersion (0 when absent; negative keeps every built-in value), then the stored
    // properties, then the stored values. A missing file, section or key keeps the built-in value.
    void RestoreFormPlacement();
    // The same from an INI text that is already loaded.
    void Restore(const win32::CIniFile& ini);

    // A stored value by name, letter case ignored; empty when there is none.
    std::string StoredValue(std::string_view name) const;

private:
    void RestoreProperty(const win32::CIniFile& ini, const std::string& entry);
    TForm* m_owner;
};

// Reading of one property kind from its INI text (exposed for the tests of the value forms).
bool ParseInteger(std::string_view text, long long& value);
} // namespace vcl
