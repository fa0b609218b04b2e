/*
 * Turns program-manager macro text into freedesktop menu files under the user's data and config
 * directories. ExecuteMacro parses the text with ParseMacros and runs the macros in order through
 * CreateGroup, DeleteGroup, ShowGroup, AddItem and DeleteItem, stopping at the first failure;
 * earlier macros keep their effect. m_group, set by CreateGroup and ShowGroup, is the group that
 * AddItem and DeleteItem act on, so a group must be created or shown first. A group is a .menu
 * file plus a .directory file, and an item is a .desktop entry whose category ties it to its
 * group; every file name comes from Id, so a name always maps to the same files.
 */
#include "platform/progman/Progman.h"

#include "platform/win32/IniFile.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace progman
{
namespace
{
std::string EnvOr(const char* var, const std::string& fallback)
{
    const char* v = std::getenv(var);
    // Only an absolute value counts; an unset, empty or relative one falls back.
    return (v && *v == '/') ? std::string(v) : fallback;
}

// A file-name-safe id: the name's letters and digits, then a hash of the exact name.
std::string Id(std::string_view name)
{
    std::string id;
    for (unsigned char c : name)
    {
        // The readable part is cut at 32 characters. The hash covers every byte, so names that
        // share those characters or differ only in non-ASCII bytes still get different ids,
        // barring hash collisions. Example: "Games & Fun" gives "Games___Fun-" followed by eight
        // hex digits.
        if (id.size() >= 32) break;
        id += (std::isalnum(c) && c < 0x80) ? static_cast<char>(c) : '_';
    }
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    char hex[10];
    std::snprintf(hex, sizeof hex, "-%08x", h);
    return id + hex;
}

std::string XmlEscape(std::string_view s)
{
    std::string out;
    for (char c : s)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\n':
        case '\r':
        // Line breaks and tabs become spaces, which keeps a menu name on one line.
        case '\t': out += ' '; break;
        default: out += c;
        }
    }
    return out;
}

fs::path ApplicationsDir() { return fs::path(DataHome()) / "applications"; }
fs::path DirectoriesDir() { return fs::path(DataHome()) / "desktop-directories"; }
fs::path MenusDir() { return fs::path(ConfigHome()) / "menus" / "applications-merged"; }

bool WriteFile(const fs::path& p, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // Writing to a side file and renaming it over the target means a reader sees either the old
    // file or the whole new one.
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    fs::rename(tmp, p, ec);
    return !ec;
}

bool IsExecutableFile(const std::string& p)
{
    struct stat st;
    // stat follows links. The file must be a regular file that this process may execute.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

bool IsPicture(const std::string& p)
{
    // Judged by extension, case-insensitively, and then it must exist as a regular file.
    const std::string ext = fs::path(p).extension().string();
    for (const char* e : {".ico", ".png", ".svg", ".xpm", ".bmp"})
        if (win32::EqualNoCaseAscii(ext, e)) return fs::is_regular_file(p);
    return false;
}

// The Name line of a desktop entry as written (escaped, UTF-8).
std::string EntryNameLine(const fs::path& entry)
{
    std::ifstream in(entry);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Name=", 0) == 0) return line.substr(5);
    return {};
}
} // namespace

std::string DataHome() { return EnvOr("XDG_DATA_HOME", win32::HomeDir() + "/.local/share"); }
std::string ConfigHome() { return EnvOr("XDG_CONFIG_HOME", win32::HomeDir() + "/.config"); }

std::string EscapeDesktopString(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i];
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == ' ' && i == 0) out += "\\s";
        else if (static_cast<unsigned char>(c) < 0x20) continue;
        else out += c;
    }
    return out;
}

std::string QuoteExecArgument(std::string_view s)
{
    std::string out = "\"";
    for (char c : s)
    {
        // Inside double quotes these four characters take a backslash, and % is doubled so it is
        // not read as a field code: 50% becomes "50%%". AddItem then escapes the whole Exec value
        // again as a string, which doubles each backslash.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::optional<std::string> QuoteMacroArgument(std::string_view arg)
{
    // A quote or line break cannot appear in a macro argument, so nothing is returned. Otherwise
    // quotes are added only around separator characters: "My Games" becomes "\"My Games\"", while
    // Games stays bare.
    if (arg.find_first_of("\"\r\n") != std::string_view::npos) return std::nullopt;
    if (arg.find_first_of(",()[] ") == std::string_view::npos) return std::string(arg);
    return "\"" + std::string(arg) + "\"";
}

// Accepts a sequence of [Command] or [Command(arg, ...)] with blanks between them; empty text
// gives an empty list. Example: [CreateGroup(Games)][ShowGroup(Games,1)] yields two macros, the
// second with args Games and 1.
std::optional<std::vector<Macro>> ParseMacros(std::string_view t)
{
    std::vector<Macro> out;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n' || t[i] == '\0')) ++i;
    };
    for (;;)
    {
        skipBlanks();
        if (i >= t.size()) break;
        if (t[i] != '[') return std::nullopt;
        ++i;
        Macro m;
        while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i])))
            m.command += t[i++];
        skipBlanks();
        if (m.command.empty()) return std::nullopt;
        if (i < t.size() && t[i] == '(')
        {
            ++i;
            // An argument ends at a comma, or at the ')' that closes the macro (followed by ']').
            auto closesMacro = [&](size_t k) {
                // A ')' not followed by spaces and ']' is kept as part of an unquoted argument, so
                // a)b stays one argument.
                if (t[k] != ')') return false;
                ++k;
                while (k < t.size() && t[k] == ' ') ++k;
                return k < t.size() && t[k] == ']';
            };
            for (bool more = true; more;)
            {
                while (i < t.size() && t[i] == ' ') ++i;
                std::string arg;
                if (i < t.size() && t[i] == '"')
                {
                    // Quoted arguments have no escapes: they run to the next quote, and only
                    // spaces may follow before the comma or the close.
                    const size_t close = t.find('"', i + 1);
                    if (close == std::string_view::npos) return std::nullopt;
                    arg = t.substr(i + 1, close - i - 1);
                    i = close + 1;
                    while (i < t.size() && t[i] == ' ') ++i;
                }
                else
                {
                    while (i < t.size() && t[i] != ',' && !closesMacro(i))
                        arg += t[i++];
                    arg = win32::TrimBlanks(arg);
                }
                // Text that ends inside an argument list makes the whole parse fail.
                if (i >= t.size()) return std::nullopt;
                m.args.push_back(arg);
                if (t[i] == ',')
                    ++i;
                else if (closesMacro(i))
                {
                    ++i;
                    more = false;
                }
                else
                    return std::nullopt;
            }
            skipBlanks();
        }
        if (i >= t.size() || t[i] != ']') return std::nullopt;
        ++i;
        out.push_back(std::move(m));
    }
    return out;
}

std::string GroupMenuFile(const std::string& group) { return (MenusDir() / ("progman-" + Id(group) + ".menu")).string(); }

std::string GroupDirectoryFile(const std::string& group)
{
    return (DirectoriesDir() / ("progman-" + Id(group) + ".directory")).string();
}

std::vector<std::string> GroupEntryFiles(const std::string& group)
{
    std::vector<std::string> out;
    // Id holds one dash, before its hex digits, so "--" marks the end of the group id and one
    // group's prefix cannot match another's entries. A missing directory sets ec and yields an
    // empty list; sorting gives a stable order.
    const std::string prefix = "progman-" + Id(group) + "--";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ApplicationsDir(), ec))
    {
        const std::string n = e.path().filename().string();
        if (n.rfind(prefix, 0) == 0 && e.path().extension() == ".desktop") out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

int DeleteEntriesIn(const std::string& folder)
{
    auto trimmed = [](std::string p)
    {
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return p;
    };
    const std::string root = trimmed(folder);
    // Trailing slashes are trimmed, so "/games/" equals "/games"; an empty folder or the root
    // deletes nothing.
    if (root.empty() || root == "/") return 0;
    auto unescape = [](std::string_view v)
    {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i)
        {
            if (v[i] != '\\' || i + 1 == v.size())
            {
                out += v[i];
                continue;
            }
            const char c = v[++i];
            out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        return out;
    };
    int deleted = 0;
    std::vector<std::string> groups; // ids of the groups that lost an item
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ApplicationsDir(), ec))
    {
        const std::string n = e.path().filename().string();
        const size_t sep = n.find("--");
        if (n.rfind("progman-", 0) != 0 || sep == std::string::npos || e.path().extension() != ".desktop")
            continue;
        std::ifstream in(e.path());
        std::string line, path;
        while (std::getline(in, line))
            if (line.rfind("Path=", 0) == 0) path = trimmed(unescape(std::string_view(line).substr(5)));
        // Matching on root + "/" keeps "/games2" from matching "/games". When a file has several
        // Path lines, the last one wins.
        if (path != root && path.rfind(root + "/", 0) != 0) continue;
        std::error_code rec;
        if (fs::remove(e.path(), rec)) ++deleted;
        // "progman-" is 8 characters, so this is the group id up to the first "--".
        groups.push_back(n.substr(8, sep - 8));
    }
    for (const std::string& id : groups)
    {
        bool left = false;
        for (const auto& e : fs::directory_iterator(ApplicationsDir(), ec))
            left = left || e.path().filename().string().rfind("progman-" + id + "--", 0) == 0;
        if (left) continue;
        fs::remove(MenusDir() / ("progman-" + id + ".menu"), ec);
        fs::remove(DirectoriesDir() / ("progman-" + id + ".directory"), ec);
    }
    return deleted;
}

bool CProgmanConversation::ExecuteMacro(std::string_view text)
{
    const auto macros = ParseMacros(text);
    if (!macros) return false;
    for (const Macro& m : *macros)
    {
        const auto& a = m.args;
        bool ok = false;
        // Command names compare case-insensitively, and each needs its own argument count. AddItem
        // uses argument 0 as the command line, 1 as the name, 2 as the icon and 6 as the working
        // directory; the rest are ignored. An unknown command fails.
        if (win32::EqualNoCaseAscii(m.command, "CreateGroup") && (a.size() == 1 || a.size() == 2))
            ok = CreateGroup(a[0]);
        else if (win32::EqualNoCaseAscii(m.command, "DeleteGroup") && (a.size() == 1 || a.size() == 2))
            ok = DeleteGroup(a[0]);
        else if (win32::EqualNoCaseAscii(m.command, "ShowGroup") && a.size() == 2)
        {
            // ShowGroup only selects a group whose menu file exists.
            ok = fs::exists(GroupMenuFile(a[0]));
            if (ok) m_group = a[0];
        }
        else if (win32::EqualNoCaseAscii(m.command, "AddItem") && !a.empty() && a.size() <= 10)
            ok = AddItem(a[0], a.size() > 1 ? a[1] : std::string(), a.size() > 2 ? a[2] : std::string(),
                         a.size() > 6 ? a[6] : std::string());
        else if (win32::EqualNoCaseAscii(m.command, "DeleteItem") && a.size() == 1)
            ok = DeleteItem(a[0]);
        if (!ok) return false;
    }
    return true;
}

bool CProgmanConversation::CreateGroup(const std::string& name)
{
    if (name.empty()) return false;
    const std::string id = Id(name);
    std::string menuName = name;
    for (char& c : menuName)
        if (c == '/') c = '_';
    const std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
        "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" + XmlEscape(menuName) + "</Name>\n"
        "    <Directory>progman-" + id + ".directory</Directory>\n"
        "    <Include>\n      <Category>X-Progman-" + id + "</Category>\n    </Include>\n  </Menu>\n</Menu>\n";
    const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + EscapeDesktopString(name) +
                                  "\nIcon=applications-games\n";
    // The menu file, written last, is what ShowGroup and DeleteGroup treat as the group existing.
    // Creating an existing group overwrites both files.
    if (!WriteFile(GroupDirectoryFile(name), directory) || !WriteFile(GroupMenuFile(name), menu)) return false;
    m_group = name;
    return true;
}

bool CProgmanConversation::DeleteGroup(const std::string& name)
{
    std::error_code ec;
    // Entries and both files are removed even when the menu file was missing; the result reports
    // only whether the group existed.
    const bool existed = fs::exists(GroupMenuFile(name));
    for (const std::string& f : GroupEntryFiles(name))
        fs::remove(f, ec);
    fs::remove(GroupMenuFile(name), ec);
    fs::remove(GroupDirectoryFile(name), ec);
    if (m_group == name) m_group.clear();
    return existed;
}

bool CProgmanConversation::AddItem(const std::string& cmdLine, const std::string& name, const std::string& iconFile,
                                   const std::string& workDir)
{
    if (m_group.empty() || cmdLine.empty()) return false;
    // The command line names one file; a quoted one may carry arguments after it.
    std::string target = cmdLine, args;
    // Example: "\"C:\\Games\\x.exe\" -w" gives target C:\Games\x.exe and args -w. An unquoted line
    // is all target, and an unclosed quote takes the rest as target.
    if (!cmdLine.empty() && cmdLine[0] == '"')
    {
        const size_t close = cmdLine.find('"', 1);
        target = cmdLine.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos) args = win32::TrimBlanks(cmdLine.substr(close + 1));
    }
    const std::string program = win32::ResolveProgramPath(target);
    std::string exec = IsExecutableFile(program) ? QuoteExecArgument(program)
                                                 : "xdg-open " + QuoteExecArgument(win32::ResolvePath(target));
    // All arguments go in as one quoted argument.
    if (!args.empty()) exec += " " + QuoteExecArgument(args);
    const std::string itemName = name.empty() ? fs::path(program).filename().string() : name;
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + EscapeDesktopString(itemName) +
                        "\nExec=" + EscapeDesktopString(exec) + "\n";
    if (!workDir.empty())
    {
        std::string dir = win32::ResolvePath(workDir);
        // A working directory that does not resolve to an absolute path is left out.
        if (fs::path(dir).is_absolute()) entry += "Path=" + EscapeDesktopString(dir) + "\n";
    }
    std::string icon = iconFile.empty() ? std::string() : win32::ResolvePath(iconFile);
    // A program's icon is the one it holds on Windows; here it is a picture beside the program with the
    // program's name ("Game.exe": Game.ico, Game.png, ...).
    if (!icon.empty() && !IsPicture(icon))
    {
        const std::string program = win32::ProgramName(icon);
        icon.clear();
        for (const char* ext : {".ico", ".png", ".svg", ".xpm", ".bmp"})
            if (IsPicture(program + ext))
            {
                icon = program + ext;
                break;
            }
    }
    // Without a usable picture the theme icon name is written instead.
    entry += "Icon=" + EscapeDesktopString(IsPicture(icon) ? icon : std::string("applications-games")) + "\n";
    entry += "Terminal=false\nCategories=X-Progman-" + Id(m_group) + ";\n";
    // The file name comes from the group and item names, so adding an item under an existing name
    // replaces it.
    const fs::path file = ApplicationsDir() / ("progman-" + Id(m_group) + "--" + Id(itemName) + ".desktop");
    return WriteFile(file, entry);
}

bool CProgmanConversation::DeleteItem(const std::string& name)
{
    if (m_group.empty()) return false;
    bool found = false;
    std::error_code ec;
    for (const std::string& f : GroupEntryFiles(m_group))
        if (EntryNameLine(f) == EscapeDesktopString(name))
        {
            fs::remove(f, ec);
            found = true;
        }
    return found;
}
} // namespace progman
