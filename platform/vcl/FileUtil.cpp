/*
 * Implements the file helpers over POSIX calls and std::filesystem, turning each Windows-style
 * name into a real path first. The existence tests stat the real path, and ClearDir empties a
 * folder depth first. CopyFile creates the destination's folders and hands over to CopyRealFile,
 * which opens both files, copies in pieces through the kernel or a buffer while driving the gauge
 * and the stop callback, then copies the times.
 */
#include "platform/vcl/FileUtil.h"

#include "platform/vcl/Gauges.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace vcl
{
mode_t Umask()
{
    // The mask can only be read by setting it, so it is set and at once set back; the static runs
    // this just once.
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

namespace
{
// Closes the descriptor when the scope ends, including on every throw; setting fd to -1 takes the
// descriptor out of its care.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

bool ClearDirReal(const fs::path& dir)
{
    bool all = true;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
    {
        std::error_code ec2;
        // A symlink to a folder is removed as a link, and its target is not entered.
        if (e.is_directory(ec2) && !e.is_symlink(ec2))
        {
            // The call comes before && so that every entry is tried even after one has failed.
            all = ClearDirReal(e.path()) && all;
            all = fs::remove(e.path(), ec2) && all;
        }
        else
        {
            // Adds the owner's write bit, without following links, before removing the entry.
            fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec2);
            all = fs::remove(e.path(), ec2) && all;
        }
    }
    return all && !ec;
}
} // namespace

bool FileExists(std::string_view name)
{
    struct stat st;
    return ::stat(RealPath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view name)
{
    struct stat st;
    return ::stat(RealPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExtractFilePath(std::string_view path)
{
    const size_t sep = path.find_last_of("\\/:");
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

bool ClearDir(std::string_view folder, bool deleteSelf)
{
    const fs::path dir = RealPath(folder);
    std::error_code ec;
    // A path that is not a folder, or cannot be reached, removes nothing and gives false.
    if (!fs::is_directory(dir, ec)) return false;
    const bool all = ClearDirReal(dir);
    const fs::path canon = fs::weakly_canonical(dir, ec);
    // The folder itself goes only when asked, when all its content went and when it is not a root;
    // a root with deleteSelf gives false even though its content was cleared.
    if (!deleteSelf || !all || canon == canon.root_path()) return all && !deleteSelf;
    return fs::remove(dir, ec);
}

void CopyFile(std::string_view source, std::string_view dest, TGauge* gauge, const std::function<bool()>& afterPiece)
{
    const std::string dst = RealPath(dest);
    std::error_code ec;
    // A failure here is not reported by itself; it shows up as EFCreateError when the destination
    // is opened.
    fs::create_directories(fs::path(dst).parent_path(), ec);
    CopyRealFile(RealPath(source), dst, source, dest, gauge, afterPiece);
}

void CopyRealFile(const std::string& src, const std::string& dst, std::string_view source, std::string_view dest,
                  TGauge* gauge, const std::function<bool()>& afterPiece)
{
    Fd in;
    in.fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) throw EFOpenError(std::string(source), SystemReason(errno));

    // Any run bit on the source gives 0777, otherwise 0666, minus the mask: with a umask of 022
    // that is 0755 or 0644.
    const mode_t mode = ((st.st_mode & 0111) ? 0777 : 0666) & ~Umask();
    Fd out;
    // A new file takes its mode at creation; one that was there is replaced only when it is not read-only
    // (the superuser could write it anyway) and gets the mode afterwards.
    out.fd = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out.fd < 0 && errno == EEXIST)
    {
        struct stat dstat;
        if (::stat(dst.c_str(), &dstat) == 0 && (S_ISDIR(dstat.st_mode) || (dstat.st_mode & 0222) == 0))
            throw EFCreateError(std::string(dest), SystemReason(S_ISDIR(dstat.st_mode) ? EISDIR : EACCES));
        // The mode given with O_CREAT does not apply to a file that already exists, hence the
        // fchmod.
        out.fd = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        if (out.fd >= 0) ::fchmod(out.fd, mode);
    }
    if (out.fd < 0) throw EFCreateError(std::string(dest), SystemReason(errno));

    if (gauge)
    {
        gauge->SetMinValue(0);
        gauge->SetMaxValue(st.st_size);
        gauge->SetProgress(0);
    }
    // Pieces of 4 MiB: large enough to copy at the disc's speed, small enough to keep the gauge moving.
    constexpr size_t kPiece = 4u << 20;
    long long done = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;)
    {
        ssize_t n = -1;
        if (kernelCopy)
        {
            n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, kPiece, 0);
            // The kernel copy falls back to read and write only before the first byte is copied; a
            // failure after that is a read or write error.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && done == 0)
            {
                kernelCopy = false;
                continue;
            }
            if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EROFS || errno == EFBIG))
                throw EWriteError(dest, SystemReason(errno));
            if (n < 0) throw EReadError(source, SystemReason(errno));
        }
        else
        {
            if (buffer.empty()) buffer.resize(1u << 20);
            n = ::read(in.fd, buffer.data(), buffer.size());
            if (n < 0) throw EReadError(source, SystemReason(errno));
            for (ssize_t off = 0; off < n;)
            {
                const ssize_t w = ::write(out.fd, buffer.data() + off, static_cast<size_t>(n - off));
                // A write of 0 bytes is taken as a full disc.
                if (w <= 0) throw EWriteError(dest, SystemReason(w < 0 ? errno : ENOSPC));
                off += w;
            }
        }
        if (n == 0) break;
        done += n;
        if (gauge) gauge->SetProgress(done);
        // Stopping returns here: Fd closes the file, without the times being set and without
        // checking the close.
        if (afterPiece && !afterPiece()) return;
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd, times);
    const int fd = out.fd;
    out.fd = -1;
    // The descriptor is taken out of Fd so that a failed close, where a late write error can show,
    // raises instead of passing silently.
    if (::close(fd) != 0) throw EWriteError(dest, SystemReason(errno));
    if (gauge) gauge->SetProgress(0);
}
} // namespace vcl
