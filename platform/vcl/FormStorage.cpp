#include "platform/vcl/FormStorage.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vcl
{
namespace
{
const std::vector<std::string> kStyleIds = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const std::vector<std::string> kPitchIds = {"fpDefault", "fpVariable", "fpFixed"};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > UINT_MAX) return false;
    // Colours are 32-bit values; a value written unsigned reads as the same bits.
    value = v > INT_MAX ? static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))) : v;
    return true;
}

std::string ScrambleStoredValue(std::string_view text, std::string_view key)
{
    if (key.empty()) return std::string(text);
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
    std::string bytes;
    for (size_t i = 0; i + 1 < scrambled.size(); i += 2)
    {
        const int hi = HexDigit(scrambled[i]), lo = HexDigit(scrambled[i + 1]);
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

void TFormStorage::RestoreFormPlacement()
{
    win32::CIniFile ini;
    if (!ini.Load(RealPath(IniFileName))) return;
    Restore(ini);
}

void TFormStorage::Restore(const win32::CIniFile& ini)
{
    if (const auto v = ini.Get(IniSection, "FormVersion"); v && ReadInt(*v) < 0) return;
    for (const std::string& entry : StoredProps)
        RestoreProperty(ini, entry);
    for (TStoredValue& sv : StoredValues)
        if (const auto v = ini.Get(IniSection, sv.Name)) sv.Value = UnscrambleStoredValue(*v, sv.KeyString);
}

void TFormStorage::RestoreProperty(const win32::CIniFile& ini, const std::string& entry)
{
    const size_t dot = entry.find('.');
    if (dot == std::string::npos || !m_owner) return;
    const std::string comp = entry.substr(0, dot), prop = entry.substr(dot + 1);
    TComponent* c = m_owner->FindComponent(comp);
    const TPropInfo* info = c ? c->FindProperty(prop) : nullptr;
    if (!info) return;
    const std::string key = comp + "_" + prop;
    switch (info->Kind)
    {
    case tkInteger:
        if (const auto v = ini.Get(IniSection, key)) info->SetOrd(ReadInt(*v));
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
        const std::string base = key;
        if (const auto v = ini.Get(IniSection, base + "Charset")) f.Charset = static_cast<int>(ReadInt(*v));
        if (const auto v = ini.Get(IniSection, base + "Color")) f.Color = static_cast<TColor>(ReadInt(*v));
        if (const auto v = ini.Get(IniSection, base + "Height")) f.Height = static_cast<int>(ReadInt(*v));
        if (const auto v = ini.Get(IniSection, base + "Name")) f.Name = *v;
        if (const auto v = ini.Get(IniSection, base + "Pitch"))
            if (const int i = FindId(kPitchIds, *v); i >= 0) f.Pitch = static_cast<TFontPitch>(i);
        if (const auto v = ini.Get(IniSection, base + "Size")) f.SetSize(static_cast<int>(ReadInt(*v)));
        if (const auto v = ini.Get(IniSection, base + "Style"))
            if (long long bits = 0; ParseSet(kStyleIds, *v, bits)) f.Style = static_cast<TFontStyles>(bits);
        info->SetFont(f);
        break;
    }
    }
}

std::string TFormStorage::StoredValue(std::string_view name) const
{
    for (const TStoredValue& sv : StoredValues)
        if (win32::EqualNoCaseAscii(sv.Name, name)) return sv.Value;
    return {};
}
} // namespace vcl
