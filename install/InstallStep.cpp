// The installation step of the wizard: the destination, the marker file, the copy with its gauges, the
// Program Manager group, the final question and the start of the game.
#include "install/Inst1.h"
#include "install/InstallFolder.h"
#include "install/Settings.h"
#include "platform/progman/Progman.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileUtil.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"
#include "platform/win32/StringTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace vcl;

using settings::OwnText;

namespace
{
// Entries of a folder as the copy takes them: names beginning with a full stop are skipped, and so are
// names with a backslash, which no Windows-style name can reach.
struct Entry
{
    std::string name;
    bool folder;
};
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
// real: a real path. A link to a file counts as that file; a link to a folder or to nothing is left out.
std::optional<std::vector<Entry>> ListFolder(const std::string& real)
{
    DIR* d = ::opendir(real.c_str());
    if (!d) return std::nullopt;
    std::vector<Entry> out;
    while (dirent* e = ::readdir(d))
    {
        if (e->d_name[0] == '.' || std::strchr(e->d_name, '\\')) continue;
        if (e->d_type == DT_DIR || e->d_type == DT_REG)
        {
            out.push_back({e->d_name, e->d_type == DT_DIR});
            continue;
        }
        const std::string path = Join(real, e->d_name);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            out.push_back({e->d_name, true});
        else if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            out.push_back({e->d_name, false});
    }
    ::closedir(d);
    return out;
}

// A macro from its template with each argument in place, quoted where the macro language needs it;
// nothing when an argument cannot be written.
std::optional<std::string> Macro(const std::string& command, std::initializer_list<std::string> args)
{
    std::string m = "[" + command + "(";
    bool first = true;
    for (const std::string& a : args)
    {
        const auto q = progman::QuoteMacroArgument(a);
        if (!q) return std::nullopt;
        m += (first ? "" : ",") + *q;
        first = false;
    }
    return m + ")]\r\n";
}
} // namespace

std::string TInstform::CheckDestination(std::string& dest) const
{
    if (const std::string problem = settings::CheckNames(Storage); !problem.empty()) return problem;
    const std::string directory = Storage.StoredValue("Directory");
    const std::string parent = NormalizeFolder(editDir->Text(), true);
    const bool absolute = (parent.size() >= 3 && std::toupper(static_cast<unsigned char>(parent[0])) == 'C' &&
                           parent[1] == ':' && (parent[2] == '\\' || parent[2] == '/')) ||
                          (!parent.empty() && parent[0] == '/');
    const std::string fullPath =
        OwnText("Choose the folder with its full path on drive C:, such as C:\\Games.",
                "Укажите папку полным путём на диске C:, например C:\\Games.");
    if (!absolute) return fullPath;
    dest = NormalizeFolder(parent + directory, true);
    // The marker names the folder in Windows-1251; one it cannot name could be neither started nor
    // removed from the disc menu.
    if (!settings::MarkerText(dest))
        return OwnText("The folder's name has characters the installation cannot record (only Latin and "
                       "Cyrillic letters, digits and the usual signs): ",
                       "В имени папки есть знаки, которые установка не может записать (допустимы латинские и "
                       "русские буквы, цифры и обычные знаки): ") +
               editDir->Text();
    // Only where the disc menu's Uninstall will go: inside the home folder, reached without a link.
    const settings::InstallFolder folder = settings::CheckInstallFolder(dest, directory, win32::HomeDir());
    switch (folder.verdict)
    {
    case settings::FolderVerdict::Folder:
    case settings::FolderVerdict::Gone:
        return {};
    case settings::FolderVerdict::OutsideHome:
    case settings::FolderVerdict::HomeOrAbove:
        return OwnText("Choose a folder on drive C: (your home folder): ",
                       "Выберите папку на диске C: (в вашей домашней папке): ") +
               dest;
    case settings::FolderVerdict::Link:
        return OwnText("The folder is reached through a link, which the disc menu will not remove: ",
                       "Путь к папке проходит через ссылку, и меню диска не сможет удалить игру: ") +
               folder.path;
    case settings::FolderVerdict::NotFolder:
        return OwnText("Something that is not a folder already has the game folder's name: ",
                       "Имя папки игры уже занято, и это не папка: ") +
               folder.path;
    case settings::FolderVerdict::NotAbsolute:
    case settings::FolderVerdict::OtherName:
        break;
    }
    return fullPath;
}

void TInstform::Fail(const std::string& message)
{
    // What this run did is taken back; what was there before stays. The user may choose another folder.
    FCopying = false;
    Pictimer.SetEnabled(false);
    RemoveCreated();
    MessageDlg(message, mtError, mbOK);
    FPage = 2;
    _back->SetTop(400);
    _next->SetTop(400);
    _back->Enabled = true;
    _next->Enabled = true;
    for (QWidget* w : std::initializer_list<QWidget*>{Progress, Progres, Progtex})
        w->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Directories, editDir, drivebx, Anima})
        w->setVisible(true);
    Progress->SetProgress(0);
    Refresh();
}

namespace
{
// Replaces a file by a new one with these bytes: written beside it under a hidden name, then renamed
// over it, so a link at its name is replaced and never followed, and a failed write leaves it as it was.
void ReplaceFile(const std::string& real, const std::string& shown, const std::string& bytes, unsigned mode)
{
    const size_t slash = real.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : real.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? real : real.substr(slash + 1);
    std::string tmp = folder + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) throw EFCreateError(shown, SystemReason(errno));
    ::fchmod(fd, mode & 07777);
    size_t done = 0;
    int error = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
        {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(tmp.c_str(), real.c_str()) != 0) error = errno;
    if (error != 0)
    {
        ::unlink(tmp.c_str());
        throw EWriteError(shown, SystemReason(error));
    }
}

// The bytes of a regular file, read without following a link; nothing when it is not one or is larger
// than limit.
std::optional<std::string> ReadSmallFile(const std::string& real, size_t limit)
{
    const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes(limit + 1, '\0');
    size_t done = 0;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && done < bytes.size())
    {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) ok = false;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok || done > limit) return std::nullopt;
    bytes.resize(done);
    return bytes;
}
} // namespace

void TInstform::WriteMarker()
{
    const std::string real = RealPath(FMarkerFile);
    FMarkerExisted = false;
    FMarkerBefore.clear();
    FMarkerMode = 0666 & ~Umask();
    struct stat st;
    if (::lstat(real.c_str(), &st) == 0)
    {
        const auto before = S_ISREG(st.st_mode) ? ReadSmallFile(real, settings::kMaxMarkerBytes) : std::nullopt;
        if (!before || !settings::IsMarkerText(*before))
            throw EFCreateError(FMarkerFile,
                                OwnText("a file of that name is there and is not an installation's "
                                        "marker; it was left as it is",
                                        "там уже есть файл с этим именем, и это не метка установки; "
                                        "он оставлен как есть"));
        FMarkerExisted = true;
        FMarkerBefore = *before;
        FMarkerMode = st.st_mode & 07777;
    }
    else if (errno != ENOENT)
        throw EFCreateError(FMarkerFile, SystemReason(errno));
    const std::optional<std::string> text = settings::MarkerText(FDestDir);
    if (!text) throw EFCreateError(FMarkerFile, SystemReason(EILSEQ)); // the folder page refuses such folders
    FMarkerText = *text;
    ReplaceFile(real, FMarkerFile, FMarkerText, FMarkerMode);
}

void TInstform::KeepAside(const std::string& target, const std::string& name)
{
    // The copy replaces only what it could write over: not a folder, not a read-only file.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0))
        throw EFCreateError(name, SystemReason(S_ISDIR(st.st_mode) ? EISDIR : EACCES));
    const size_t slash = target.find_last_of('/');
    const std::string folder = target.substr(0, slash + 1), base = target.substr(slash + 1);
    // A hidden name, which the copy never writes (it skips names beginning with a full stop).
    for (int n = 0;; ++n)
    {
        const std::string kept = folder + "." + base + ".kept" + (n ? std::to_string(n) : "");
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
        {
            FKept.push_back({target, kept});
            return;
        }
        if (errno != EEXIST || n > 1000) throw EFCreateError(name, SystemReason(errno));
    }
}

void TInstform::DropKept()
{
    for (const TKept& k : FKept)
        ::unlink(k.kept.c_str());
    FKept.clear();
}

void TInstform::RemoveCreated()
{
    std::error_code ec;
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
        if (fs::is_directory(fs::symlink_status(*it, ec)))
            fs::remove(*it, ec); // only when empty: a folder keeps what someone else put there
        else
            fs::remove(*it, ec);
    FCreated.clear();
    // Each replaced file comes back under its own name, the very file it was.
    for (auto it = FKept.rbegin(); it != FKept.rend(); ++it)
        ::renameat2(AT_FDCWD, it->kept.c_str(), AT_FDCWD, it->real.c_str(), RENAME_NOREPLACE);
    FKept.clear();
    if (!FMarkerFile.empty())
    {
        // The marker goes when it still holds what this run wrote; the one it replaced comes back as it was.
        const std::string real = RealPath(FMarkerFile);
        if (const auto now = ReadSmallFile(real, settings::kMaxMarkerBytes); now && *now == FMarkerText)
        {
            try
            {
                if (FMarkerExisted)
                    ReplaceFile(real, FMarkerFile, FMarkerBefore, FMarkerMode);
                else
                    ::unlink(real.c_str());
            }
            catch (const EStreamError&)
            {
            }
        }
        FMarkerFile.clear();
    }
}

void TInstform::DoInstall()
{
    Refresh();
    FSourceDir = FExeDir + "Install\\";
    const std::string namerun = Storage.StoredValue("Namerun");
    Progress->SetProgress(0);
    const std::string directory = Storage.StoredValue("Directory");

    FMarkerFile = settings::MarkerFileName(directory);
    FKept.clear();
    try
    {
        Destin->Lines.Clear();
        Destin->Lines.Add(FDestDir);
        WriteMarker();
    }
    catch (const EStreamError& e)
    {
        FMarkerFile.clear();
        Fail(e.what() + (e.Reason.empty() ? "" : ":\n" + e.Reason));
        return;
    }

    FTotalFiles = CountFiles(FSourceDir);
    FCopiedFiles = 0;
    if (FileExists(FExeDir + "GDATA\\Pictxr.bmp"))
    {
        try
        {
            Backimage->LoadFromFile(FExeDir + "GDATA\\Pictxr.bmp");
        }
        catch (const std::exception&)
        {
        }
    }
    Pictimer.SetEnabled(true);
    Refresh();
    Pictimer.Tag = 0;

    FCopying = true;
    FCancelRequested = false;
    try
    {
        CopyTree(FSourceDir, FDestDir);
    }
    catch (const EStreamError& e)
    {
        std::string message = e.what();
        if (!e.FileName.empty() && message.find(e.FileName) == std::string::npos) message += "\n" + e.FileName;
        if (!e.Reason.empty()) message += "\n" + e.Reason;
        Fail(message);
        return;
    }
    FCopying = false;
    if (FCancelRequested)
    {
        RemoveCreated();
        Quit();
        return;
    }
    // The installation stands: the files it replaced are no longer needed.
    DropKept();
    FCreated.clear();
    Refresh();

    const std::string gameName = Storage.StoredValue("GameName");
    const std::string exeName = Storage.StoredValue("ExeName");
    const std::string exeNameS = Storage.StoredValue("ExeNameS");
    Application->Minimize();
    auto send = [this](const std::optional<std::string>& macro) {
        if (macro) DdeClientConv.ExecuteMacro(*macro, false);
    };
    send(Macro("DeleteGroup", {gameName}));
    send(Macro("CreateGroup", {gameName, "1"}));
    const std::string workDir = win32::GetShortPathName(FDestDir);
    auto addItem = [&](const std::string& file, const std::string& itemName, const std::string& iconFile) {
        const std::string cmd = win32::GetShortPathName(FDestDir + file);
        send(Macro("DeleteItem", {cmd}));
        send(Macro("AddItem", {cmd, itemName, win32::GetShortPathName(FDestDir + iconFile), "0", "0", "0", workDir}));
    };
    if (FileExists(FExeDir + "gdata\\readme.ico"))
    {
        try
        {
            CopyFile(FExeDir + "gdata\\readme.ico", FDestDir + "readme.ico", nullptr);
        }
        catch (const EStreamError&)
        {
        }
        addItem("Readme.txt", "View readme file", "Readme.ico");
    }
    addItem(exeName, gameName, exeName);
    if (exeNameS != exeName) addItem(exeNameS, "Setup", exeNameS);
    DdeClientConv.CloseLink();

    if (!namerun.empty() && MessageDlg(Storage.StoredValue("GReserved") + " " + gameName + " ?", mtConfirmation,
                                       mbYesNo) == mrYes)
    {
        // A Yes that starts nothing says so, rather than ending as if the game were on its way.
        const std::string program = win32::ResolveProgramPath(FDestDir + namerun);
        if (::access(program.c_str(), X_OK) != 0 ||
            win32::WinExec("\"" + FDestDir + namerun + "\"", win32::SW_HIDE, RealPath(FDestDir)) <= 31)
            MessageDlg(OwnText("The program to start was not found: ", "Программа для запуска не найдена: ") +
                           FDestDir + namerun,
                       mtError, mbOK);
    }
    Close();
}

namespace
{
int CountRealFiles(const std::string& real)
{
    const auto entries = ListFolder(real);
    if (!entries) return 0;
    int count = 0;
    for (const Entry& e : *entries)
        count += e.folder ? CountRealFiles(Join(real, e.name)) : 1;
    return count;
}

// Letters folded as the path rules fold them.
std::string Folded(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

// A destination folder of the copy, resolved once: its real path, whether something stands there, and
// its entries, so that each name is matched as the path rules match it (the exact name, else the first
// name in sorted order equal to it without regard to letter case) without going back to the disk.
struct TInstform::TDestFolder
{
    std::string real;
    std::string name; // as it stands in the parent
    TDestFolder* parent = nullptr;
    bool present = false;
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> folded;

    void Add(const std::string& entry)
    {
        names.insert(entry);
        auto [it, added] = folded.emplace(Folded(entry), entry);
        if (!added && entry < it->second) it->second = entry;
    }
    // The entry the name stands for; nothing when no entry does.
    const std::string* Match(const std::string& entry) const
    {
        if (const auto it = names.find(entry); it != names.end()) return &*it;
        if (const auto it = folded.find(Folded(entry)); it != folded.end()) return &it->second;
        return nullptr;
    }
    void Load()
    {
        if (DIR* d = ::opendir(real.c_str()))
        {
            while (dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) Add(e->d_name);
            ::closedir(d);
        }
    }
};

int TInstform::CountFiles(const std::string& folder)
{
    return CountRealFiles(RealPath(NormalizeFolder(folder, false)));
}

void TInstform::CopyTree(const std::string& source, const std::string& dest)
{
    const std::string src = NormalizeFolder(source, false), dst = NormalizeFolder(dest, false);
    TDestFolder root;
    root.real = RealPath(dst);
    struct stat st;
    root.present = ::stat(root.real.c_str(), &st) == 0;
    if (root.present && S_ISDIR(st.st_mode)) root.Load();
    CopyFolder(RealPath(src), src, root, dst);
}

void TInstform::MakeFolder(TDestFolder& folder, const std::string& name)
{
    if (folder.present) return;
    // The folders this copy brings into being are remembered, so Cancel or a failure takes back only them.
    std::vector<std::string> missing;
    if (folder.parent)
    {
        MakeFolder(*folder.parent, ExtractFilePath(name.substr(0, name.size() - 1)));
        missing.push_back(folder.real);
    }
    else
    {
        std::error_code ec;
        for (fs::path p = folder.real; !p.empty() && !fs::exists(p, ec); p = p.parent_path())
        {
            missing.insert(missing.begin(), p.string());
            if (p == p.parent_path()) break;
        }
    }
    for (const std::string& m : missing)
        if (::mkdir(m.c_str(), 0777) == 0)
            FCreated.push_back(m);
        else if (errno != EEXIST)
            throw EFCreateError(name, SystemReason(errno));
    folder.present = true;
    if (folder.parent) folder.parent->Add(folder.name);
}

void TInstform::CopyFolder(const std::string& srcReal, const std::string& src, TDestFolder& dst,
                           const std::string& dstName)
{
    const auto entries = ListFolder(srcReal);
    if (!entries) return;
    for (const Entry& e : *entries)
    {
        if (FCancelRequested) return;
        const std::string* match = dst.Match(e.name);
        const std::string target = Join(dst.real, match ? *match : e.name);
        if (e.folder)
        {
            TDestFolder sub;
            sub.real = target;
            sub.name = match ? *match : e.name;
            sub.parent = &dst;
            sub.present = match != nullptr;
            if (sub.present) sub.Load();
            CopyFolder(Join(srcReal, e.name), src + NormalizeFolder(e.name, false), sub,
                       dstName + NormalizeFolder(e.name, false));
            continue;
        }
        Application->ProcessMessages();
        if (FCancelRequested) return;
        Progtex->SetCaption(e.name);
        Progtex->repaint();

        MakeFolder(dst, dstName);
        if (match) KeepAside(target, dstName + e.name);
        try
        {
            CopyRealFile(Join(srcReal, e.name), target, src + e.name, dstName + e.name, Progres, [this] {
                Application->ProcessMessages();
                return !FCancelRequested;
            });
        }
        catch (...)
        {
            struct stat st;
            if (::lstat(target.c_str(), &st) == 0) FCreated.push_back(target);
            throw;
        }
        FCreated.push_back(target);
        if (!match) dst.Add(e.name);
        if (FCancelRequested) return;
        ++FCopiedFiles;
        const int percent = ProgressPercent(FCopiedFiles, FTotalFiles);
        if (percent != Progress->Progress()) Progress->SetProgress(percent);
        if (OnFileCopied) OnFileCopied();
    }
}
