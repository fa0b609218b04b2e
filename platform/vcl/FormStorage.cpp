/*
 * Restores a form's placement from an INI-style file. RestoreFormPlacement reads the file up to a
 * size cap, and CheckText rejects text that is not a well-formed file holding the wanted section.
 * Restore then applies each listed property of a component on the owner form and fills the stored
 * values. Properties are set through their published accessors by kind, and out-of-range or
 * unknown text leaves the built-in value. Stored values are XORed with a key string and written as
 * hex pairs over the 8-bit code page.
 */
#include "platform/vcl/FormStorage.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace vcl
{
namespace
{
// The index is the bit, so [fsBold,fsUnderline] reads as 1 | 4 = 5.
const std::vector<std::string> kStyleIds = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const std::vector<std::string> kPitchIds = {"fpDefault", "fpVariable", "fpFixed"};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Any text ParseInteger refuses reads as 0.
long long ReadInt(const std::string& text)
{
    long long v = 0;
    return ParseInteger(text, v) ? v : 0;
}

// An enumeration identifier's index, or -1.
int FindId(const std::vector<std::string>& ids, std::string_view text)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (win32::EqualNoCaseAscii(ids[i], text)) return static_cast<int>(i);
    return -1;
}

// "[a,b]" as a bit set over ids; false when the text is not of that form or names an unknown member.
bool ParseSet(const std::vector<std::string>& ids, std::string_view text, long long& bits)
{
    // Members are trimmed, matched without regard to case, and empty ones are skipped, so "[]"
    // gives 0 and "[fsBold,]" gives 1.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    text = text.substr(1, text.size() - 2);
    bits = 0;
    while (!text.empty())
    {
        const size_t comma = text.find(',');
        const std::string member = win32::TrimBlanks(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (member.empty()) continue;
        const int i = FindId(ids, member);
        if (i < 0) return false;
        bits |= 1LL << i;
    }
    return true;
}
} // namespace

bool ParseInteger(std::string_view text, long long& value)
{
    const std::string s = win32::TrimBlanks(text);
    if (s.empty()) return false;
    // After trimming, only an optional sign followed by decimal digits passes; "1e3", "0x10" or
    // "12 px" are refused.
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // from_chars reads digits the same under every locale, and takes no '+'.
    long long v = 0;
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    // Accepts -2147483648 up to 4294967295, the union of signed and unsigned 32 bits; 4294967295
    // is then stored as -1 and 2147483648 as -2147483648.
    if (ec != std::errc() || end != s.data() + s.size() || v < INT_MIN || v > UINT_MAX) return false;
    // Colours are 32-bit values; a value written unsigned reads as the same bits.
    value = v > INT_MAX ? static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))) : v;
    return true;
}

std::string ScrambleStoredValue(std::string_view text, std::string_view key)
{
    if (key.empty()) return std::string(text);
    // The text goes to the 8-bit code page first, so each character is one byte and gives one hex
    // pair; byte i is XORed with key byte i modulo the key length.
    const std::string bytes = win32::Utf8ToCp1251(text);
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(key[i % key.size()]);
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::string UnscrambleStoredValue(std::string_view scrambled, std::string_view key)
{
    if (key.empty()) return std::string(scrambled);
    // The pairs are the file's own 8-bit characters: a Cyrillic letter that stands where a digit should
    // is one character there (two bytes in UTF-8), so it spoils one pair and not every pair after it.
    const std::string chars = win32::Utf8ToCp1251(scrambled);
    std::string bytes;
    // An odd last character is dropped, and a pair that is not hex decodes as 32 before the XOR.
    for (size_t i = 0; i + 1 < chars.size(); i += 2)
    {
        const int hi = HexDigit(chars[i]), lo = HexDigit(chars[i + 1]);
        const unsigned char v = (hi < 0 || lo < 0) ? 32 : static_cast<unsigned char>(hi * 16 + lo);
        bytes += static_cast<char>(v ^ static_cast<unsigned char>(key[(i / 2) % key.size()]));
    }
    return win32::Cp1251ToUtf8(bytes);
}

TFormStorage::TFormStorage(TForm* owner, std::string name) : m_owner(owner)
{
    Name = std::move(name);
    if (owner) owner->RegisterComponent(this);
}

TStorageError TFormStorage::CheckText(std::string_view bytes, std::string_view section)
{
    TStorageError e;
    // The checks run in order: blank, cut short, then per line too long or not in form, and
    // finally the section.
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
    {
        e.Fault = TStorageFault::Empty;
        return e;
    }
    if (bytes.back() != '\n')
    {
        e.Fault = TStorageFault::CutShort;
        e.Line = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
        return e;
    }
    bool found = false;
    int number = 0;
    for (size_t pos = 0; pos < bytes.size();)
    {
        // The text ends in a newline, so every line found here has its end.
        const size_t nl = bytes.find('\n', pos);
        std::string_view line = bytes.substr(pos, nl - pos);
        pos = nl + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        e.Line = number;
        if (line.size() > kMaxLineChars)
        {
            e.Fault = TStorageFault::LineTooLong;
            return e;
        }
        const std::string trimmed = win32::TrimBlanks(line);
        const bool header = !trimmed.empty() && trimmed[0] == '[' && trimmed.find(']') != std::string::npos;
        // A NUL, or any line that is not blank, a ; comment, a [header] or key=value, is not in
        // form.
        if (line.find('\0') != std::string_view::npos ||
            (!trimmed.empty() && trimmed[0] != ';' && !header && trimmed.find('=') == std::string::npos))
        {
            e.Fault = TStorageFault::NotInForm;
            return e;
        }
        // The section counts as found when any header's trimmed name equals it without regard to
        // case; a later header that does not match doesn't undo it.
        if (header)
            found =
                found ||
                win32::EqualNoCaseAscii(
                    win32::TrimBlanks(std::string_view(trimmed).substr(1, trimmed.find(']') - 1)), section);
    }
    // Line is cleared because a whole-file fault has no single line.
    e.Line = 0;
    if (!found) e.Fault = TStorageFault::NoSection;
    return e;
}

bool TFormStorage::RestoreFormPlacement()
{
    // Error is reset first, so a success leaves no earlier fault behind.
    Error = {};
    const std::string path = RealPath(IniFileName);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        // A missing file is the one case the built-in values are meant for.
        if (errno == ENOENT || errno == ENOTDIR) return true;
        Error = {TStorageFault::Unreadable, 0, SystemReason(errno)};
        return false;
    }
    // Read no further than the largest file that can be one: a huge file is refused without holding it.
    std::string bytes(kMaxFileBytes + 1, '\0');
    // Reading one byte past the limit tells a file that is too large from one exactly at the
    // limit.
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    const int readError = std::ferror(f) ? errno : 0;
    struct stat st;
    // Opening a folder for reading can succeed, so the file's type is checked, and a folder then
    // counts as unreadable with EISDIR.
    const bool folder = ::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
    std::fclose(f);
    if (readError != 0 || folder)
    {
        Error = {TStorageFault::Unreadable, 0, SystemReason(folder ? EISDIR : readError)};
        return false;
    }
    if (n > kMaxFileBytes)
    {
        Error.Fault = TStorageFault::TooLarge;
        return false;
    }
    bytes.resize(n);
    // A failed check keeps its fault and line in Error, and nothing is restored.
    Error = CheckText(bytes, IniSection);
    if (Error.Fault != TStorageFault::None) return false;
    win32::CIniFile ini;
    ini.LoadFromText(bytes);
    Restore(ini);
    return true;
}

void TFormStorage::Restore(const win32::CIniFile& ini)
{
    // A negative FormVersion turns off the whole restore, stored values included; a missing
    // FormVersion does not.
    if (const auto v = ini.Get(IniSection, "FormVersion"); v && ReadInt(*v) < 0) return;
    for (const std::string& entry : StoredProps)
        RestoreProperty(ini, entry);
    // Each value is unscrambled with its own key, and a value absent from the file keeps what it
    // held.
    for (TStoredValue& sv : StoredValues)
        if (const auto v = ini.Get(IniSection, sv.Name)) sv.Value = UnscrambleStoredValue(*v, sv.KeyString);
}

void TFormStorage::RestoreProperty(const win32::CIniFile& ini, const std::string& entry)
{
    const size_t dot = entry.find('.');
    // Entries take the form "Component.Property"; one without a dot, or any entry when there is no
    // owner form, is skipped.
    if (dot == std::string::npos || !m_owner) return;
    const std::string comp = entry.substr(0, dot), prop = entry.substr(dot + 1);
    TComponent* c = m_owner->FindComponent(comp);
    const TPropInfo* info = c ? c->FindProperty(prop) : nullptr;
    if (!info) return;
    // The file key joins the two names with an underscore, so Panel1.Color reads Panel1_Color.
    const std::string key = comp + "_" + prop;
    switch (info->Kind)
    {
    case tkInteger:
        if (const auto v = ini.Get(IniSection, key))
            if (const long long n = ReadInt(*v); n >= info->MinValue && n <= info->MaxValue) info->SetOrd(n);
        break;
    case tkEnumeration:
        if (const auto v = ini.Get(IniSection, key))
            if (const int i = FindId(info->Identifiers, *v); i >= 0) info->SetOrd(i);
        break;
    case tkSet:
        if (const auto v = ini.Get(IniSection, key))
            if (long long bits = 0; ParseSet(info->Identifiers, *v, bits)) info->SetOrd(bits);
        break;
    case tkString:
        if (const auto v = ini.Get(IniSection, key)) info->SetStr(*v);
        break;
    case tkFont:
    {
        // The font's own properties, in their published order: Size after Height overrides it.
        TFont f = info->GetFont();
        // Font fields are keys with the field name appended, such as Panel1_FontHeight or
        // Panel1_FontName; fields missing from the file keep the current font's values.
        const std::string base = key;
        // Numbers outside what a font can be keep the built-in value: a 14-million-pixel caption
        // helps nobody, and its arithmetic overflows.
        auto ranged = [&](const char* field, long long lo, long long hi, auto&& set)
        {
            if (const auto v = ini.Get(IniSection, base + field))
                if (const long long n = ReadInt(*v); n >= lo && n <= hi) set(static_cast<int>(n));
        };
        ranged("Charset", 0, 255, [&](int n) { f.Charset = n; });
        // The colour takes any integer, with no range check.
        if (const auto v = ini.Get(IniSection, base + "Color")) f.Color = static_cast<TColor>(ReadInt(*v));
        ranged("Height", -kMaxFontHeight, kMaxFontHeight, [&](int n) { f.Height = n; });
        if (const auto v = ini.Get(IniSection, base + "Name")) f.Name = *v;
        if (const auto v = ini.Get(IniSection, base + "Pitch"))
            if (const int i = FindId(kPitchIds, *v); i >= 0) f.Pitch = static_cast<TFontPitch>(i);
        ranged("Size", -kMaxFontSize, kMaxFontSize, [&](int n) { f.SetSize(n); });
        if (const auto v = ini.Get(IniSection, base + "Style"))
            if (long long bits = 0; ParseSet(kStyleIds, *v, bits)) f.Style = static_cast<TFontStyles>(bits);
        // The font is written back once, as a whole, after all its fields have been read.
        info->SetFont(f);
        break;
    }
    }
}

std::string TFormStorage::StoredValue(std::string_view name) const
{
    // Names match without regard to case, and an unknown name gives an empty string.
    for (const TStoredValue& sv : StoredValues)
        if (win32::EqualNoCaseAscii(sv.Name, name)) return sv.Value;
    return {};
}
} // namespace vcl
