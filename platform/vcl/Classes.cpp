/*
 * Builds the component property registry and the string list's text and file handling. Each
 * Publish call appends a TPropInfo holding the name, kind and getter/setter closures, which
 * FindProperty later searches by name without regard to ASCII case. TStrings joins and splits
 * lines with CR LF, converts between UTF-8 in memory and Windows-1251 on disk, and turns file
 * failures into stream exceptions carrying the system's reason.
 */
#include "platform/vcl/Classes.h"

#include "platform/vcl/Graphics.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vcl
{
const TPropInfo* TComponent::FindProperty(std::string_view name) const
{
    // Linear search; when two properties differ only in case, the first one published wins.
    for (const TPropInfo& p : m_props)
        if (win32::EqualNoCaseAscii(p.Name, name)) return &p;
    return nullptr;
}

// The range travels with the property so form storage can refuse a stored value outside it.
void TComponent::PublishInt(std::string name, std::function<long long()> get,
                            std::function<void(long long)> set, long long minValue, long long maxValue)
{
    TPropInfo p;
    p.MinValue = minValue;
    p.MaxValue = maxValue;
    p.Name = std::move(name);
    p.Kind = tkInteger;
    p.GetOrd = std::move(get);
    p.SetOrd = std::move(set);
    m_props.push_back(std::move(p));
}

void TComponent::PublishEnum(std::string name, std::vector<std::string> ids, std::function<long long()> get,
                             std::function<void(long long)> set)
{
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = tkEnumeration;
    p.Identifiers = std::move(ids);
    p.GetOrd = std::move(get);
    p.SetOrd = std::move(set);
    m_props.push_back(std::move(p));
}

void TComponent::PublishString(std::string name, std::function<std::string()> get,
                               std::function<void(const std::string&)> set)
{
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = tkString;
    p.GetStr = std::move(get);
    p.SetStr = std::move(set);
    m_props.push_back(std::move(p));
}

void TComponent::PublishFont(std::string name, std::function<TFont()> get, std::function<void(const TFont&)> set)
{
    TPropInfo p;
    p.Name = std::move(name);
    p.Kind = tkFont;
    p.GetFont = std::move(get);
    p.SetFont = std::move(set);
    m_props.push_back(std::move(p));
}

std::string TStrings::Text() const
{
    std::string s;
    // Every line, the last included, gets CR LF: {"a","b"} gives "a\r\nb\r\n", and an empty list
    // gives "".
    for (const std::string& l : m_lines)
        s += l + "\r\n";
    return s;
}

// "a\r\nb\n" gives {"a","b"}: a final line break adds no empty line because the loop stops at the
// end of the text, while "a\n\nb" keeps the empty middle line. Only one CR before each LF is
// dropped, and Changed runs once, even for empty text.
void TStrings::SetText(std::string_view text)
{
    m_lines.clear();
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t nl = text.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_lines.emplace_back(line);
        pos = end + 1;
    }
    Changed();
}

void TStrings::SaveToFile(const std::string& fileName) const
{
    const std::string path = RealPath(fileName);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The exception names the caller's file name, not the resolved path.
    if (!f) throw EFCreateError(fileName, SystemReason(errno));
    const std::string bytes = win32::Utf8ToCp1251(Text());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // errno is saved right after the write because fclose may overwrite it; if only fclose fails,
    // its own errno is reported, and the file is closed before anything is thrown.
    const int writeError = ok ? 0 : errno;
    if (std::fclose(f) != 0 || !ok) throw EWriteError(fileName, SystemReason(ok ? errno : writeError));
}

void TStrings::LoadFromFile(const std::string& fileName)
{
    std::ifstream in(RealPath(fileName), std::ios::binary);
    if (!in) throw EFOpenError(fileName);
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only a stream failure counts as a read error; an empty file loads as no lines.
    if (in.bad()) throw EReadError(fileName);
    SetText(win32::Cp1251ToUtf8(ss.str()));
}

std::string SystemReason(int error)
{
    return std::strerror(error);
}

std::string RealPath(std::string_view name)
{
    return win32::ResolvePath(name);
}
} // namespace vcl
