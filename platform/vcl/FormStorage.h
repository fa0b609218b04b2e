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

// Why a settings file that is there could not be used.
enum class TStorageFault
{
    None,
    Unreadable,  // the system refused to read it (Reason says why)
    TooLarge,    // larger than kMaxFileBytes
    Empty,       // nothing but blanks
    CutShort,    // its last line has no line end: the file ends in the middle of a line
    LineTooLong, // a line longer than kMaxLineChars
    NotInForm,   // a line that is no section, key=value pair, comment or blank line, or a NUL
    NoSection,   // the section the program reads is not there
};
struct TStorageError
{
    TStorageFault Fault = TStorageFault::None;
    int Line = 0;       // the line it was found on (from 1), where there is one
    std::string Reason; // the system's text, for Unreadable
};

class TFormStorage : public TComponent
{
public:
    TFormStorage(TForm* owner, std::string name);

    std::string IniFileName;
    std::string IniSection;
    // "Component.Property" entries, restored in this order.
    std::vector<std::string> StoredProps;
    std::vector<TStoredValue> StoredValues;

    // The disc's file is a few kilobytes of short lines; anything far beyond that is not a settings file.
    static constexpr size_t kMaxLineChars = 4096;
    static constexpr size_t kMaxFileBytes = 1u << 20;

    // Reads the file: FormVersion (0 when absent; negative keeps every built-in value), then the stored
    // properties, then the stored values. A missing file, or a missing key, keeps the built-in value.
    // A file that is there but cannot be used (see TStorageFault) keeps every built-in value and returns
    // false with Error saying why: it is bad input, not an absent one.
    bool RestoreFormPlacement();
    TStorageError Error;
    // The same checks on a file's bytes.
    static TStorageError CheckText(std::string_view bytes, std::string_view section);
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

// The ranges a font read from a settings file must keep to; a value outside keeps the built-in one.
inline constexpr int kMaxFontHeight = 500; // pixels, either sign
inline constexpr int kMaxFontSize = 375;   // points, either sign (500 pixels at 96 an inch)
} // namespace vcl
