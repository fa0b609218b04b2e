#pragma once
// The component model of the form kit: named components with published properties (what form
// storage restores by name), events, string lists and the stream errors.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vcl
{
struct TFont;

class TObject
{
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TMouseButton
{
    mbLeft,
    mbRight,
    mbMiddle
};
using TShiftState = std::uint32_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

enum TTypeKind
{
    tkInteger,
    tkEnumeration,
    tkSet,
    tkString,
    tkFont
};

// One published property: how form storage reads and writes it.
struct TPropInfo
{
    std::string Name;
    TTypeKind Kind = tkInteger;
    std::vector<std::string> Identifiers; // enumeration values in order, or set members by bit
    // An integer read from a file outside this range keeps the current value.
    long long MinValue = INT32_MIN, MaxValue = INT32_MAX;
    std::function<long long()> GetOrd;
    std::function<void(long long)> SetOrd;
    std::function<std::string()> GetStr;
    std::function<void(const std::string&)> SetStr;
    std::function<TFont()> GetFont;
    std::function<void(const TFont&)> SetFont;
};

class TComponent : public TObject
{
public:
    std::string Name;
    long long Tag = 0;

    const std::vector<TPropInfo>& Properties() const { return m_props; }
    const TPropInfo* FindProperty(std::string_view name) const;

protected:
    void PublishInt(std::string name, std::function<long long()> get, std::function<void(long long)> set,
                    long long minValue = INT32_MIN, long long maxValue = INT32_MAX);
    void PublishEnum(std::string name, std::vector<std::string> ids, std::function<long long()> get,
                     std::function<void(long long)> set);
    void PublishString(std::string name, std::function<std::string()> get,
                       std::function<void(const std::string&)> set);
    void PublishFont(std::string name, std::function<TFont()> get, std::function<void(const TFont&)> set);

private:
    std::vector<TPropInfo> m_props;
};

// Lines of text. Files are Windows-1251 with CR LF line ends; a line break of LF alone also ends a line.
class TStrings
{
public:
    void Clear()
    {
        m_lines.clear();
        Changed();
    }
    void Add(std::string line)
    {
        m_lines.push_back(std::move(line));
        Changed();
    }
    int Count() const { return static_cast<int>(m_lines.size()); }
    const std::string& operator[](int i) const { return m_lines.at(static_cast<size_t>(i)); }
    std::string Text() const; // every line followed by CR LF
    void SetText(std::string_view text);
    // Raise EFCreateError / EFOpenError / EWriteError / EReadError.
    void SaveToFile(const std::string& fileName) const;
    void LoadFromFile(const std::string& fileName);
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Runs after every change (a memo shows its lines through it).
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange) OnChange();
    }
    std::vector<std::string> m_lines;
};

// Stream errors with the framework's texts; each remembers the file it was about and, where the system
// gave one, its reason ("No space left on device"), which the text alone does not tell the user.
class EStreamError : public std::runtime_error
{
public:
    EStreamError(const std::string& text, std::string_view file, std::string reason = {})
        : std::runtime_error(text), FileName(file), Reason(std::move(reason))
    {
    }
    std::string FileName;
    std::string Reason;
};
// The system's text for an error number.
std::string SystemReason(int error);
class EFCreateError : public EStreamError
{
public:
    explicit EFCreateError(std::string_view file, std::string reason = {})
        : EStreamError("Cannot create file " + std::string(file), file, std::move(reason))
    {
    }
};
class EFOpenError : public EStreamError
{
public:
    explicit EFOpenError(std::string_view file, std::string reason = {})
        : EStreamError("Cannot open file " + std::string(file), file, std::move(reason))
    {
    }
};
class EReadError : public EStreamError
{
public:
    explicit EReadError(std::string_view file = {}, std::string reason = {})
        : EStreamError("Stream read error", file, std::move(reason))
    {
    }
};
class EWriteError : public EStreamError
{
public:
    explicit EWriteError(std::string_view file = {}, std::string reason = {})
        : EStreamError("Stream write error", file, std::move(reason))
    {
    }
};

// A Windows-style file name as a real path (see the path rules of the Windows layer).
std::string RealPath(std::string_view name);
} // namespace vcl
