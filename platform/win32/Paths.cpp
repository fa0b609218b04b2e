/*
 * Turns Windows-style names into real paths. ResolvePath picks a root: the home folder for C:, "/"
 * for a leading separator, otherwise the base folder. It then splits the rest into components and
 * matches each one with MatchComponent against the folder built so far. A home folder set for
 * tests takes precedence over the environment. IsConfinedName and ConfinedPath screen a name
 * before it is resolved, so a relative name cannot climb out of its folder.
 */
#include "platform/win32/Paths.h"

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32
{
namespace
{
std::string g_homeOverride;

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Exists(const std::string& p)
{
    struct stat st;
    // lstat counts a symbolic link as existing even when its target is missing.
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of dir named like comp: the exact name when it exists, else the first case-insensitive match
// in sorted order (so the choice does not depend on the directory's order), else comp itself.
std::string MatchComponent(const std::string& dir, const std::string& comp)
{
    // These two are never looked up, so they pass through unchanged.
    if (comp == "." || comp == "..")
        return comp;
    const std::string base = dir.empty() ? std::string(".") : dir;
    if (Exists(base + "/" + comp))
        return comp;
    std::string best;
    if (DIR* d = ::opendir(base.c_str()))
    {
        while (dirent* e = ::readdir(d))
        {
            std::string_view n = e->d_name;
            // The byte-wise comparison keeps the smallest match. For "StAkAn.x" with no exact
            // entry, both stakan.X and STAKAN.x match, and STAKAN.x wins because uppercase letters
            // sort before lowercase ones.
            if (EqualNoCase(n, comp) && (best.empty() || n < best))
                best = n;
        }
        ::closedir(d);
    }
    // When the folder cannot be opened, for example because it is missing, the component stays as
    // written, and so does every component after it.
    return best.empty() ? comp : best;
}

bool HasDrive(std::string_view s)
{
    return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}
} // namespace

std::vector<std::string> SplitPathComponents(std::string_view s, bool bBackslashToo)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s)
    {
        if (c == '/' || (bBackslashToo && c == '\\'))
        {
            // Empty components from doubled or leading separators are dropped, so "Art\\\\x"
            // yields just Art and x.
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

std::string HomeDir()
{
    if (!g_homeOverride.empty())
        return g_homeOverride;
    // An empty HOME is skipped, just like an unset one.
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

void SetHomeDirForTesting(const std::string& dir) { g_homeOverride = dir; }

bool HasForeignDrive(std::string_view name) { return HasDrive(name) && std::toupper(name[0]) != 'C'; }

std::string ResolvePath(std::string_view name, const std::string& baseDir)
{
    std::string root;
    std::string_view rest = name;
    if (HasDrive(name))
    {
        // Only C: exists; another drive letter resolves under a folder that is never there.
        root = std::toupper(static_cast<unsigned char>(name[0])) == 'C' ? HomeDir()
                                                                        : std::string("/nonexistent-drive");
        // For example, "c:Art" leaves rest as "Art" and resolves to the home folder's Art.
        rest = name.substr(2);
    }
    else if (!name.empty() && IsSep(name[0]))
        root = "/";
    else
        root = baseDir;

    std::string path = root;
    for (const std::string& comp : SplitPathComponents(rest))
    {
        std::string real = MatchComponent(path, comp);
        // The path is empty only for a relative name with an empty baseDir; MatchComponent then
        // searches ".", and the result stays relative.
        if (path.empty())
            path = real;
        else if (path.back() == '/')
            path += real;
        else
            path += "/" + real;
    }
    // An empty name with no base resolves to ".".
    if (path.empty())
        path = ".";
    return path;
}

std::string ProgramName(std::string_view exeName)
{
    if (exeName.size() >= 4 && EqualNoCase(exeName.substr(exeName.size() - 4), ".exe"))
        exeName.remove_suffix(4);
    return std::string(exeName);
}

bool IsConfinedName(std::string_view name)
{
    if (name.empty() || HasDrive(name) || IsSep(name[0]))
        return false;
    // An embedded NUL would cut the name short once it is passed to the system as a C string.
    for (char c : name)
        if (c == '\0')
            return false;
    // Only a component that is exactly ".." is refused, so "a..b" passes.
    for (const std::string& comp : SplitPathComponents(name))
        if (comp == "..")
            return false;
    return !SplitPathComponents(name).empty();
}

std::optional<std::string> ConfinedPath(const std::string& folder, std::string_view name)
{
    if (!IsConfinedName(name))
        return std::nullopt;
    return ResolvePath(name, folder);
}
} // namespace win32
