// The installation step of the wizard: the destination, the marker file, the copy with its gauges, the
// Program Manager group, the final question and the start of the game.
#include "install/Inst1.h"
#include "install/Settings.h"
#include "platform/progman/Progman.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileUtil.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"
#include "platform/win32/StringTable.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace vcl;

namespace
{
std::string OwnText(const char* en, const char* ru)
{
    return win32::GetResourceLanguage() == win32::Language::English ? en : ru;
}

bool IsPlainFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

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

std::string TInstform::CheckDestination() const
{
    const std::string directory = Storage.StoredValue("Directory");
    if (!IsPlainFolderName(directory))
        return OwnText("The settings file names no plain folder for the game: ",
                       "Файл настроек не задаёт простое имя папки игры: ") + "\"" + directory + "\"";
    for (const char* name : {"ExeName", "ExeNameS", "Namerun"})
    {
        const std::string value = Storage.StoredValue(name);
        if (value.empty() && std::string(name) == "Namerun") continue;
        if (!win32::IsConfinedName(value))
            return OwnText("The settings file names a program outside the game's folder: ",
                           "Файл настроек называет программу вне папки игры: ") + "\"" + value + "\"";
    }
    const std::string parent = NormalizeFolder(editDir->Text(), true);
    const bool absolute = (parent.size() >= 3 && std::toupper(static_cast<unsigned char>(parent[0])) == 'C' &&
                           parent[1] == ':' && (parent[2] == '\\' || parent[2] == '/')) ||
                          (!parent.empty() && parent[0] == '/');
    if (!absolute)
        return OwnText("Choose the folder with its full path on drive C:, such as C:\\Games.",
                       "Укажите папку полным путём на диске C:, например C:\\Games.");
    return {};
}

void TInstform::Fail(const std::string& message)
{
    // What this run made goes; what was there before stays. The wizard stays on its page with Cancel.
    FCopying = false;
    Pictimer.SetEnabled(false);
    RemoveCreated();
    MessageDlg(message, mtError, mbOK);
}

void TInstform::RemoveCreated()
{
    std::error_code ec;
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
        if (fs::is_directory(*it, ec))
            fs::remove(*it, ec); // only when empty: a folder keeps what someone else put there
        else
            fs::remove(*it, ec);
    FCreated.clear();
    if (!FMarkerFile.empty())
    {
        // The marker goes when it still names this run's destination; one it replaced comes back.
        TStrings marker;
        try
        {
            marker.LoadFromFile(FMarkerFile);
            if (marker.Count() >= 1 && marker[0] == FDestDir)
            {
                if (FMarkerExisted)
                {
                    marker.SetText(FMarkerBefore);
                    marker.SaveToFile(FMarkerFile);
                }
                else
                    fs::remove(RealPath(FMarkerFile), ec);
            }
        }
        catch (const std::exception&)
        {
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
    FDestDir = NormalizeFolder(NormalizeFolder(editDir->Text(), true) + directory, true);

    FMarkerFile = settings::MarkerFileName(directory);
    FMarkerExisted = FileExists(FMarkerFile);
    if (FMarkerExisted)
    {
        TStrings before;
        try
        {
            before.LoadFromFile(FMarkerFile);
            FMarkerBefore = before.Text();
        }
        catch (const std::exception&)
        {
            FMarkerExisted = false;
        }
    }
    try
    {
        Destin->Lines.Clear();
        Destin->Lines.Add(FDestDir);
        Destin->Lines.SaveToFile(FMarkerFile);
    }
    catch (const EStreamError& e)
    {
        FMarkerFile.clear();
        Fail(e.what());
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
        win32::WinExec("\"" + FDestDir + namerun + "\"", win32::SW_HIDE, RealPath(FDestDir));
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
    bool makeTried = false;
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

void TInstform::MakeFolder(TDestFolder& folder)
{
    if (folder.present || folder.makeTried) return;
    folder.makeTried = true;
    // The folders this copy brings into being are remembered, so Cancel or a failure takes back only them.
    std::vector<std::string> missing;
    if (folder.parent)
    {
        MakeFolder(*folder.parent);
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
            return; // the copy of the first file names what could not be made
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

        MakeFolder(dst);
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
            if (!match && ::lstat(target.c_str(), &st) == 0) FCreated.push_back(target);
            throw;
        }
        if (!match)
        {
            FCreated.push_back(target);
            dst.Add(e.name);
        }
        if (FCancelRequested) return;
        ++FCopiedFiles;
        const int percent = ProgressPercent(FCopiedFiles, FTotalFiles);
        if (percent != Progress->Progress()) Progress->SetProgress(percent);
        if (OnFileCopied) OnFileCopied();
    }
}
