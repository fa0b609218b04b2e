#include "install/InstallFolder.h"

#include "platform/win32/IniFile.h"
#include "platform/win32/Paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings
{
namespace
{
// Closes a descriptor at the end of its scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o)
        {
            Reset();
            m_fd = o.m_fd;
            o.m_fd = -1;
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    return s;
}

int OpenFolderAt(int dirfd, const std::string& name)
{
    return ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The entry of the folder dirfd named like name: the exact name first, else the first entry in sorted
// order that matches without regard to letter case (the path rules of drive C:), else name itself.
std::string MatchEntry(int dirfd, const std::string& name, bool anyCase)
{
    struct stat st;
    if (!anyCase || ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    std::string best;
    int dupfd = ::dup(dirfd);
    if (dupfd < 0)
        return name;
    DIR* d = ::fdopendir(dupfd);
    if (!d)
    {
        ::close(dupfd);
        return name;
    }
    while (dirent* e = ::readdir(d))
    {
        std::string_view n = e->d_name;
        if (win32::EqualNoCaseAscii(n, name) && (best.empty() || n < best))
            best = n;
    }
    ::closedir(d);
    return best.empty() ? name : best;
}

// The folder reached from the home folder: the descriptor of its parent and its own name.
struct Walk
{
    InstallFolder folder;
    Fd parent;
    std::string name;
};

Walk WalkToFolder(std::string_view markerLine, std::string_view directoryName, const std::string& homeDir)
{
    Walk w;
    std::string_view line = Trim(markerLine);
    std::vector<std::string> rel; // components below the home folder
    bool anyCase = false;
    if (line.size() >= 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0])))
    {
        // Drive C: is the home folder; no other drive exists, so a path on one names nothing here.
        if (std::tolower(static_cast<unsigned char>(line[0])) != 'c')
        {
            w.folder.verdict = FolderVerdict::OutsideHome;
            return w;
        }
        line.remove_prefix(2);
        if (line.empty() || (line[0] != '\\' && line[0] != '/'))
            return w; // "C:Zelk" is relative to the drive's current folder
        rel = win32::SplitPathComponents(line);
        anyCase = true;
    }
    else if (!line.empty() && line[0] == '/')
    {
        // The installer writes "/home/.../Games\Zelk\" for a folder typed as a real path, and copies into
        // it by the same rules as a "C:\" one.
        std::vector<std::string> all = win32::SplitPathComponents(line);
        std::vector<std::string> home = win32::SplitPathComponents(homeDir, false);
        for (const std::string& c : all)
            if (c == "." || c == "..")
                return w;
        if (all.size() <= home.size() && std::equal(all.begin(), all.end(), home.begin()))
        {
            w.folder.verdict = FolderVerdict::HomeOrAbove;
            return w;
        }
        if (!std::equal(home.begin(), home.end(), all.begin()))
        {
            w.folder.verdict = FolderVerdict::OutsideHome;
            return w;
        }
        rel.assign(all.begin() + static_cast<std::ptrdiff_t>(home.size()), all.end());
        anyCase = true;
    }
    else
        return w; // relative: NotAbsolute

    for (const std::string& c : rel)
        if (c == "." || c == "..")
            return w;
    if (rel.empty())
    {
        w.folder.verdict = FolderVerdict::HomeOrAbove;
        return w;
    }
    if (!win32::EqualNoCaseAscii(rel.back(), directoryName))
    {
        w.folder.verdict = FolderVerdict::OtherName;
        return w;
    }

    Fd dir(::open(homeDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string path = homeDir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    w.folder.verdict = FolderVerdict::Gone;
    if (!dir.Valid())
        return w;
    for (size_t i = 0; i < rel.size(); ++i)
    {
        const std::string name = MatchEntry(dir.Get(), rel[i], anyCase);
        path += "/" + name;
        w.folder.path = path;
        struct stat st;
        if (::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            w.folder.verdict = FolderVerdict::Gone;
            return w;
        }
        if (S_ISLNK(st.st_mode))
        {
            w.folder.verdict = FolderVerdict::Link;
            return w;
        }
        if (!S_ISDIR(st.st_mode))
        {
            // A file where a folder on the way should be: the installation is not there.
            w.folder.verdict = i + 1 == rel.size() ? FolderVerdict::NotFolder : FolderVerdict::Gone;
            return w;
        }
        if (i + 1 == rel.size())
        {
            w.folder.verdict = FolderVerdict::Folder;
            w.parent = std::move(dir);
            w.name = name;
            return w;
        }
        Fd next(OpenFolderAt(dir.Get(), name));
        if (!next.Valid())
        {
            // A folder on the way that cannot be opened, or that turned into a link in the meantime.
            w.folder.verdict = errno == ELOOP ? FolderVerdict::Link : FolderVerdict::Gone;
            return w;
        }
        dir = std::move(next);
    }
    return w;
}

// Adds the owner's read, write and search permission to a folder so that its entries can be listed and
// deleted, as clearing the read-only attribute does on Windows.
void MakeFolderWritable(int dirfd, const std::string& name, const struct stat& st)
{
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(dirfd, name.c_str(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
}

std::string ErrorText(int err) { return std::strerror(err); }

// Deletes everything inside the open folder dirfd; true when it is empty afterwards.
bool RemoveContents(int dirfd, const std::string& shown, dev_t device, std::vector<LeftEntry>& left)
{
    std::vector<std::string> names;
    {
        int dupfd = ::dup(dirfd);
        DIR* d = dupfd >= 0 ? ::fdopendir(dupfd) : nullptr;
        if (!d)
        {
            if (dupfd >= 0)
                ::close(dupfd);
            left.push_back({shown, ErrorText(errno)});
            return false;
        }
        while (dirent* e = ::readdir(d))
        {
            std::string_view n = e->d_name;
            if (n != "." && n != "..")
                names.emplace_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());

    bool empty = true;
    for (const std::string& name : names)
    {
        const std::string path = shown + "/" + name;
        struct stat st;
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno != ENOENT)
            {
                left.push_back({path, ErrorText(errno)});
                empty = false;
            }
            continue;
        }
        if (S_ISDIR(st.st_mode))
        {
            if (st.st_dev != device)
            {
                left.push_back({path, "another file system is mounted here"});
                empty = false;
                continue;
            }
            MakeFolderWritable(dirfd, name, st);
            Fd sub(OpenFolderAt(dirfd, name));
            if (!sub.Valid())
            {
                left.push_back({path, ErrorText(errno)});
                empty = false;
                continue;
            }
            const bool subEmpty = RemoveContents(sub.Get(), path, device, left);
            sub.Reset();
            if (!subEmpty)
                empty = false;
            else if (::unlinkat(dirfd, name.c_str(), AT_REMOVEDIR) != 0)
            {
                left.push_back({path, ErrorText(errno)});
                empty = false;
            }
        }
        else if (::unlinkat(dirfd, name.c_str(), 0) != 0 && errno != ENOENT)
        {
            left.push_back({path, ErrorText(errno)});
            empty = false;
        }
    }
    return empty;
}
} // namespace

InstallFolder CheckInstallFolder(std::string_view markerLine, std::string_view directoryName,
                                 const std::string& homeDir)
{
    return WalkToFolder(markerLine, directoryName, homeDir).folder;
}

RemovalOutcome RemoveInstallFolder(const InstallFolder& folder, const std::string& homeDir)
{
    RemovalOutcome out;
    if (folder.verdict != FolderVerdict::Folder)
        return out;
    // Walk again from the home folder rather than trusting the path: what was checked is what is removed.
    std::string line = folder.path;
    std::string name = line.substr(line.find_last_of('/') + 1);
    Walk w = WalkToFolder(line, name, homeDir);
    if (w.folder.verdict != FolderVerdict::Folder || w.folder.path != folder.path)
    {
        out.left.push_back({folder.path, "the folder changed before it could be removed"});
        return out;
    }
    struct stat st;
    if (::fstatat(w.parent.Get(), w.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
    {
        out.left.push_back({folder.path, "the folder changed before it could be removed"});
        return out;
    }
    MakeFolderWritable(w.parent.Get(), w.name, st);
    Fd top(OpenFolderAt(w.parent.Get(), w.name));
    if (!top.Valid())
    {
        out.left.push_back({folder.path, ErrorText(errno)});
        return out;
    }
    const bool empty = RemoveContents(top.Get(), folder.path, st.st_dev, out.left);
    top.Reset();
    if (!empty)
        return out;
    if (::unlinkat(w.parent.Get(), w.name.c_str(), AT_REMOVEDIR) != 0)
    {
        out.left.push_back({folder.path, ErrorText(errno)});
        return out;
    }
    out.removed = true;
    return out;
}
} // namespace settings
