/*
 * Builds the launcher menu's window in code and runs its buttons. The constructor lays out the
 * caption bar and the client area with its pictures, button rows and hidden text labels, then
 * fires OnCreate. FormCreate points the form storage at gdata\config.dat beside the program and
 * restores the stored captions, colours and texts over the built-in ones. FormShow loads the
 * optional pictures or, when the settings file was unusable, reports it and closes. Install,
 * Uninstall and Play all start from MarkerPath, which is empty whenever NamesProblem has a reason,
 * and from the marker file, whose first line names the installation folder; Uninstall checks that
 * folder before removing it and the menu entries, and deletes the marker only once the folder is
 * gone.
 */
#include "launcher/Autox1.h"

#include "install/Settings.h"
#include "launcher/CaptionBar.h"
#include "launcher/LauncherTexts.h"
#include "platform/progman/Progman.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"
#include "platform/win32/StringTable.h"

#include <QFileInfo>
#include <QPainter>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace vcl;

// Set by the first TAutoform constructed while it is null, and cleared only by that form's
// destructor, so another form made meanwhile leaves it alone.
TAutoform* Autoform = nullptr;

namespace
{
// The client area and the title bar above it, inside a one-pixel frame.
constexpr int kClientW = 480, kClientH = 360, kCaptionH = 20, kBorder = 1;

// Button rows: face and raised-edge colours (the row's button and its two end pieces share them).
constexpr TColor kInstallFace = RGB(91, 186, 249), kInstallRaise = RGB(142, 207, 251);
// Each pair colours one row: install at top 160, uninstall at 192, exit at 224; the exit face also
// draws the window's frame in paintEvent.
constexpr TColor kUninstallFace = RGB(9, 140, 227), kUninstallRaise = RGB(69, 176, 248);
constexpr TColor kExitFace = RGB(3, 54, 88), kExitRaise = RGB(6, 108, 176);

// True only for an existing regular file; an empty path fails without calling stat, and because
// stat follows symbolic links, a link to a regular file passes too.
bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Text(UINT id, std::initializer_list<win32::FormatArg> args = {})
{
    return win32::FormatResString(id, args);
}

// The installation folder named by the marker's line, as a real folder path ending in a separator.
std::string RealFolder(const std::string& line)
{
    // An empty resolution comes back as "/" here, since the separator is appended to it as well.
    std::string folder = win32::ResolvePath(line);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

namespace launcher
{
bool IsOpenableAddress(const std::string& address)
{
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "mailto")
        return !url.path().isEmpty() && url.host().isEmpty();
    if (scheme == "http" || scheme == "https")
        return !url.host().isEmpty();
    return false;
}
} // namespace launcher

TAutoform::TAutoform(const std::string& exeDir) : TForm("Autoform")
{
    launcher::RegisterLauncherTexts();
    FExeDir = exeDir;

    // No frame of the system's: the gradient bar is the title bar, above a client area of fixed size.
    SetBorderStyle(bsNone);
    // A kBorder frame on each side: 480+2 by 20+360+2, that is 482 by 382 pixels.
    SetClientSize(kClientW + 2 * kBorder, kCaptionH + kClientH + 2 * kBorder);
    SetScreenCenter(true);
    SetColor(clWhite);
    SetCaption("Zelkora launcher menu");

    // The form owns the gradient caption through m_gcaption and Gcaption borrows it; the caption
    // bar paints from its colours, font and text, so values Storage restores into it later show in
    // the bar.
    m_gcaption = std::make_unique<TRxGradientCaption>(this, "Gcaption");
    Gcaption = m_gcaption.get();
    Gcaption->StartColor = RGB(11, 163, 244);
    Gcaption->Font.Name = "Arial";
    Gcaption->Font.Height = -13;
    Gcaption->Font.Style = fsBold;
    Gcaption->Font.Color = clYellow;
    Gcaption->Font.Charset = RUSSIAN_CHARSET;
    Gcaption->FontInactiveColor = clBlack;
    Gcaption->SetFormCaption("Zelkora launcher menu");
    // The bar sits inside the frame at the top, and the client widget starts directly below it at
    // kBorder + kCaptionH.
    m_captionBar = new launcher::CCaptionBar(this, Gcaption);
    m_captionBar->setGeometry(kBorder, kBorder, kClientW, kCaptionH);

    Client = new QWidget(this);
    Client->setGeometry(kBorder, kBorder + kCaptionH, kClientW, kClientH);

    backg = new TImage(Client, "backg");
    backg->SetBounds(0, 0, kClientW, kClientH);

    Anima = new TAnimatedImage(Client, "Anima");
    // At x 416 and 64 wide, the animation ends exactly at the client's right edge, 480.
    Anima->SetBounds(416, 0, 64, 64);
    Anima->SetInterval(35);
    Anima->SetActive(true);

    // Each row is a 73-wide button between two 25-wide end pieces at x 280 and 376. Since 280+25 =
    // 305 and 304+73 = 377, each piece overlaps the button by one pixel. Rows at tops 160, 192 and
    // 224 with height 33 also overlap the next row by one.
    Install = MakeButton("Install", 304, 160, 73, kInstallFace, kInstallRaise, "Install");
    Uninstall = MakeButton("Uninstall", 304, 192, 73, kUninstallFace, kUninstallRaise, "Uninstall");
    Exit = MakeButton("Exit", 304, 224, 73, kExitFace, kExitRaise, "Exit");
    Install->OnClick = [this](TObject* s) { InstallClick(s); };
    Uninstall->OnClick = [this](TObject* s) { UninstallClick(s); };
    Exit->OnClick = [this](TObject* s) { ExitClick(s); };
    for (TAOLButton* b : {Install, Uninstall, Exit})
        b->SetCursor(crHandPoint);
    // The end pieces get a blank caption and no OnClick, so only the middle button of a row acts.
    AOLButton1 = MakeButton("AOLButton1", 280, 160, 25, kInstallFace, kInstallRaise, " ");
    AOLButton2 = MakeButton("AOLButton2", 280, 192, 25, kUninstallFace, kUninstallRaise, " ");
    AOLButton4 = MakeButton("AOLButton4", 280, 224, 25, kExitFace, kExitRaise, " ");
    AOLButton5 = MakeButton("AOLButton5", 376, 160, 25, kInstallFace, kInstallRaise, " ");
    AOLButton6 = MakeButton("AOLButton6", 376, 192, 25, kUninstallFace, kUninstallRaise, " ");
    AOLButton8 = MakeButton("AOLButton8", 376, 224, 25, kExitFace, kExitRaise, " ");

    Kelvo = new TImage(Client, "Kelvo");
    RILO = new TImage(Client, "RILO");
    Kelvo->SetBounds(272, 8, 64, 64);
    RILO->SetBounds(344, 8, 64, 64);
    // With AutoSize each logo takes its picture's size once FormShow loads one, so the 64 by 64
    // bounds hold only until then.
    for (TImage* logo : {Kelvo, RILO})
    {
        logo->SetAutoSize(true);
        logo->SetCursor(crHandPoint);
    }
    Kelvo->OnClick = [this](TObject* s) { KelvoClick(s); };
    RILO->OnClick = [this](TObject* s) { RILOClick(s); };

    ina = new TRxLabel(Client, "ina");
    TFont inaFont;
    inaFont.Name = "Arial";
    inaFont.Height = -13;
    inaFont.Style = fsBold;
    inaFont.Charset = RUSSIAN_CHARSET;
    inaFont.Color = clBlack;
    ina->SetFont(inaFont);
    ina->SetShadowColor(RGB(113, 130, 244));
    ina->SetCaption("Kelvo software launcher");
    ina->SetLeft(16);
    ina->SetTop(336);

    // These labels stay hidden. They carry addresses and message texts as captions so that Storage
    // can replace them from the settings file, and the handlers read Caption() when they need the
    // text.
    addr1 = MakeTextLabel("addr1", "mailto:support@kelvo.example");
    addr2 = MakeTextLabel("addr2", "https://rilo.example/");
    seems = MakeTextLabel("seems", "seems to be already installed on your system. Continue?");
    notinst = MakeTextLabel("notinst", "is not installed on your system");
    sureuninst = MakeTextLabel("sureuninst", "Are you sure you want to uninstall ");
    uninstcomp = MakeTextLabel("uninstcomp", "Uniinstallation process complete");
    notfound = MakeTextLabel("notfound", "executable not found. Please re-install");

    // Hidden and placed below the client area; ReadMarker uses its Lines as the buffer for the
    // marker file.
    Destin = new TMemo(Client, "Destin");
    Destin->SetBounds(0, kClientH + 8, 185, 89);
    Destin->SetVisible(false);

    // The Program Manager conversation connects as the form is made.
    m_dde = std::make_unique<TDdeClientConv>(this, "DdeClientConv");
    DdeClientConv = m_dde.get();
    // Service and topic are both "ProgMan"; DeleteProgramGroup sends its macro over this link.
    DdeClientConv->SetLink("ProgMan", "ProgMan");

    m_storage = std::make_unique<TFormStorage>(this, "Storage");
    Storage = m_storage.get();
    // RestoreFormPlacement in FormCreate restores the "Component.Property" names listed below from
    // this section; a property not in the list keeps the value set above.
    Storage->IniSection = settings::kSection;
    Storage->StoredProps = {
        "AOLButton1.Caption", "AOLButton2.Caption",     "AOLButton4.Caption",       "AOLButton5.Caption",
        "AOLButton6.Caption", "AOLButton8.Caption",     "Exit.Caption",             "Gcaption.StartColor",
        "Gcaption.Font",      "Gcaption.FormCaption",   "Gcaption.FontInactiveColor", "Install.Caption",
        "Uninstall.Caption",  "Exit.Color",             "Install.Color",            "Uninstall.Color",
        "Exit.Font",          "Install.Font",           "Uninstall.Font",           "AOLButton1.Color",
        "AOLButton2.Color",   "AOLButton4.Color",       "AOLButton5.Color",         "AOLButton8.Color",
        "addr1.Caption",      "addr2.Caption",          "seems.Caption",            "notinst.Caption",
        "sureuninst.Caption", "uninstcomp.Caption",     "notfound.Caption",
    };
    // The named values read through StoredValue, such as Directory, GameName and ExeName.
    Storage->StoredValues = settings::LauncherStoredValues();

    // The handlers must be assigned before DoCreate, which fires OnCreate right away; OnShow runs
    // later, when the form is shown.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    DoCreate();
    if (!Autoform)
        Autoform = this;
}

TAutoform::~TAutoform()
{
    if (Autoform == this)
        Autoform = nullptr;
}

// Every button is 33 high. The font starts from the button's own, so fields not set here keep
// their defaults.
TAOLButton* TAutoform::MakeButton(const char* name, int left, int top, int width, TColor face, TColor raise,
                                  const std::string& caption)
{
    auto* b = new TAOLButton(Client, name);
    b->SetBounds(left, top, width, 33);
    b->SetColor(face);
    b->SetRaiseColor(raise);
    TFont font = b->Font();
    font.Name = "Arial";
    font.Height = -11;
    font.Style = fsBold;
    font.Color = clWhite;
    b->SetFont(font);
    b->SetCaption(caption);
    return b;
}

// A holder for a caption only: it is created invisible on the client and never shows.
TLabel* TAutoform::MakeTextLabel(const char* name, const std::string& text)
{
    auto* l = new TLabel(Client, name);
    l->SetCaption(text);
    l->SetVisible(false);
    return l;
}

// Fills the form under its children with its colour, then draws a one-pixel frame in the exit face
// colour; the -1 adjustment keeps the right and bottom edges inside the widget.
void TAutoform::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(Color()));
    p.setPen(ToQColor(kExitFace));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// With no folder from the constructor, the running program's folder is used; either way a trailing
// '/' is added so the gdata paths resolve beneath it.
void TAutoform::FormCreate(TObject*)
{
    if (FExeDir.empty())
        FExeDir = QFileInfo(QString::fromStdString(Application->ExeName())).absolutePath().toStdString();
    if (FExeDir.back() != '/')
        FExeDir += '/';
    // IniFileName must be set before RestoreFormPlacement reads it.
    Storage->IniFileName = win32::ResolvePath("gdata\\config.dat", FExeDir);
    // A failed restore is not shown here. Its message is kept in FSettingsError for FormShow to
    // show, and NamesProblem returns it so every action refuses.
    if (!Storage->RestoreFormPlacement())
        FSettingsError = settings::SettingsFileMessage(Storage->IniFileName, Storage->Error);
}

void TAutoform::FormShow(TObject*)
{
    // A damaged settings file names no game this menu could install, start or remove.
    if (!FSettingsError.empty())
    {
        Say(FSettingsError);
        Close();
        return;
    }
    // Each picture is optional; one that exists but cannot be read is reported and ends the loading.
    auto picture = [this](const char* name) { return win32::ResolvePath(name, FExeDir); };
    try
    {
        // A missing background only leaves the image empty, while a missing logo is hidden so no
        // blank clickable area remains.
        if (std::string f = picture("gdata\\autog.bmp"); IsRegularFile(f))
            backg->LoadFromFile(f);
        if (std::string f = picture("gdata\\kelvo.bmp"); IsRegularFile(f))
            Kelvo->LoadFromFile(f);
        else
            Kelvo->SetVisible(false);
        if (std::string f = picture("gdata\\rilo.bmp"); IsRegularFile(f))
            RILO->LoadFromFile(f);
        else
            RILO->SetVisible(false);
        if (std::string f = picture("gdata\\rotau.bmp"); IsRegularFile(f))
            Anima->LoadGlyph(f);
    }
    catch (const std::exception& e)
    {
        Application->ShowException(e);
    }
}

std::string TAutoform::NamesProblem() const
{
    // A settings-file error takes precedence; CheckNames judges the names only when the file was
    // read.
    return !FSettingsError.empty() ? FSettingsError : settings::CheckNames(*Storage);
}

std::string TAutoform::MarkerPath() const
{
    // Callers test for this empty return and then ask NamesProblem again for the text.
    if (!NamesProblem().empty())
        return {};
    // The marker's file name is derived from the stored Directory value.
    return win32::ResolvePath(settings::MarkerFileName(StoredValue("Directory")));
}

void TAutoform::Say(const std::string& text)
{
    Application->MessageBox(text, Gcaption->FormCaption());
}

// The file is loaded into the hidden Destin memo. A read failure is shown as an exception and
// gives false, an empty file gives false silently, and only the first line is used.
bool TAutoform::ReadMarker(std::string& firstLine)
{
    try
    {
        Destin->Lines.LoadFromFile(MarkerPath());
    }
    catch (const std::exception& e)
    {
        Application->ShowException(e);
        return false;
    }
    if (Destin->Lines.Count() == 0)
        return false;
    firstLine = Destin->Lines[0];
    return true;
}

// There are three outcomes. Unusable settings give the reason, and no marker means not installed,
// so the installer runs without asking. An existing marker asks first, and only Yes runs it.
void TAutoform::InstallClick(TObject*)
{
    const std::string marker = MarkerPath();
    if (marker.empty())
    {
        Say(NamesProblem());
        return;
    }
    if (!IsRegularFile(marker))
    {
        RunInstaller();
        return;
    }
    if (MessageDlg(StoredValue("GameName") + " " + seems->Caption(), mtWarning, mbYesNo) == mrYes)
        RunInstaller();
}

void TAutoform::RunInstaller()
{
    // The installer is the disc's own program beside the launcher; it has to be there and start before
    // the menu goes, or the user would be left with nothing.
    const std::string installer = win32::ResolveProgramPath("install.exe", FExeDir);
    // Both a regular file and execute permission for this process are required, so a plain data
    // file of that name is reported as missing instead of being started.
    if (!IsRegularFile(installer) || ::access(installer.c_str(), X_OK) != 0)
    {
        Say(Text(launcher::IDS_INSTALLER_MISSING, {installer}));
        return;
    }
    // The path is quoted so a space keeps it one command, and it is launched hidden from the
    // launcher's folder. A result of 31 or less counts as not started, and the menu stays open.
    if (win32::WinExec("\"" + installer + "\"", win32::SW_HIDE, FExeDir) <= 31)
    {
        Say(Text(launcher::IDS_INSTALLER_NOT_STARTED, {installer}));
        return;
    }
    Close();
}

void TAutoform::UninstallClick(TObject*)
{
    const std::string marker = MarkerPath();
    const std::string directory = StoredValue("Directory");
    if (marker.empty())
    {
        Say(NamesProblem());
        return;
    }
    const std::string game = StoredValue("GameName");
    if (!IsRegularFile(marker))
    {
        Say(game + " " + notinst->Caption());
        return;
    }
    // Only Yes goes on: Esc or closing the question keeps everything.
    if (MessageDlg(sureuninst->Caption() + " " + game + "?", mtWarning, mbYesNo) != mrYes)
        return;
    std::string line;
    if (!ReadMarker(line))
        return;

    // The hourglass shows from here on; every return below resets the cursor to crDefault first.
    Screen->SetCursor(crHourGlass);
    const std::string home = win32::HomeDir();
    // The marker's line is judged against the stored Directory and the home folder; only Folder
    // (an existing folder to remove) and Gone (already absent) go on.
    const settings::InstallFolder folder = settings::CheckInstallFolder(line, directory, home);
    std::string refusal;
    switch (folder.verdict)
    {
    case settings::FolderVerdict::Folder:
    case settings::FolderVerdict::Gone:
        break;
    case settings::FolderVerdict::NotAbsolute:
        // Each verdict's resource takes its own argument order: marker then line here, line then
        // marker for the next three. Link and NotFolder name the resolved folder.path instead of
        // the raw line.
        refusal = Text(launcher::IDS_FOLDER_NOT_ABSOLUTE, {marker, line});
        break;
    case settings::FolderVerdict::OutsideHome:
        refusal = Text(launcher::IDS_FOLDER_OUTSIDE_HOME, {line, marker});
        break;
    case settings::FolderVerdict::HomeOrAbove:
        refusal = Text(launcher::IDS_FOLDER_HOME_OR_ABOVE, {line, marker});
        break;
    case settings::FolderVerdict::OtherName:
        refusal = Text(launcher::IDS_FOLDER_OTHER_NAME, {line, marker, directory});
        break;
    case settings::FolderVerdict::Link:
        refusal = Text(launcher::IDS_FOLDER_LINK, {folder.path, marker});
        break;
    case settings::FolderVerdict::NotFolder:
        refusal = Text(launcher::IDS_FOLDER_NOT_FOLDER, {folder.path, marker});
        break;
    }
    if (!refusal.empty())
    {
        Screen->SetCursor(crDefault);
        // On a refusal no folder, menu entry or marker is touched.
        Say(Text(launcher::IDS_NOTHING_REMOVED) + "\n\n" + refusal);
        return;
    }

    settings::RemovalOutcome outcome;
    // For Gone nothing is removed and outcome keeps its default; it is read only when the verdict
    // is Folder.
    if (folder.verdict == settings::FolderVerdict::Folder)
        outcome = RemoveFolder(folder, home);
    // The menu entries would only start what is gone or broken now, so they go either way: the group of
    // the game's title, and every entry that starts something in the folder, under whatever group an
    // installation with other settings put it.
    DeleteProgramGroup(game);
    if (!folder.path.empty())
        progman::DeleteEntriesIn(folder.path);
    if (folder.verdict == settings::FolderVerdict::Folder && !outcome.removed)
    {
        // The marker stays while the folder does, so that Uninstall can finish the job later.
        Screen->SetCursor(crDefault);
        // Worked example: with 13 items left, the first 10 are listed, plus an
        // IDS_FOLDER_LEFT_MORE line for the other 3. When removal failed with no item reported,
        // the folder itself is listed.
        constexpr size_t kListed = 10;
        std::string list;
        for (size_t i = 0; i < outcome.left.size() && i < kListed; ++i)
            list += outcome.left[i].path + " (" + outcome.left[i].reason + ")\n";
        if (outcome.left.size() > kListed)
            list += Text(launcher::IDS_FOLDER_LEFT_MORE, {static_cast<long long>(outcome.left.size() - kListed)}) +
                    "\n";
        if (outcome.left.empty())
            list = folder.path + "\n";
        Say(Text(launcher::IDS_FOLDER_LEFT, {game, list, marker}));
        return;
    }
    ::unlink(marker.c_str());
    Screen->SetCursor(crDefault);
    Say(uninstcomp->Caption());
}

void TAutoform::DeleteProgramGroup(const std::string& group)
{
    // The title goes into the macro as one argument, quoted where it holds a bracket or a comma, so a
    // title can never end the macro early or name another group. One that cannot be written (a quote
    // or a line break in it) has no group of its own to delete.
    if (const std::optional<std::string> arg = progman::QuoteMacroArgument(group))
        DdeClientConv->ExecuteMacro("[DeleteGroup(" + *arg + ")]\r\n", false);
}

void TAutoform::PlayClick(TObject*)
{
    // This is the same gate as Install and Uninstall: a settings problem is reported before the
    // marker is looked at.
    if (const std::string problem = NamesProblem(); !problem.empty())
    {
        Say(problem);
        return;
    }
    const std::string marker = MarkerPath();
    const std::string game = StoredValue("GameName");
    if (!IsRegularFile(marker))
    {
        Say(game + " " + notinst->Caption());
        return;
    }
    std::string line;
    if (!ReadMarker(line))
        return;
    const std::string folder = RealFolder(line);
    const std::string exeName = StoredValue("ExeName");
    // Only a name that IsConfinedName accepts is resolved inside the folder. Otherwise gamePath is
    // empty, IsRegularFile("") is false and the not-found message is shown.
    const std::string gamePath = win32::IsConfinedName(exeName) ? win32::ResolveProgramPath(exeName, folder) : "";
    if (IsRegularFile(gamePath))
        RunGame(gamePath, folder);
    else
        Say(game + " " + notfound->Caption());
}

void TAutoform::RunGame(const std::string& gamePath, const std::string& gameDir)
{
    // The menu is minimised before the start, and the game is started by the short form of its
    // path, quoted; the menu closes after the start call.
    Application->Minimize();
    // The game finds its Art folder from its working folder, so it runs in its installation folder.
    win32::WinExec("\"" + win32::GetShortPathName(gamePath) + "\"", win32::SW_SHOWNORMAL, gameDir);
    Close();
}

void TAutoform::ExitClick(TObject*)
{
    Close();
}

void TAutoform::OpenAddress(const std::string& address)
{
    // The address comes from the settings file: only a mail address or a web page is handed to the
    // desktop, never a file or a program.
    if (launcher::IsOpenableAddress(address))
        win32::ShellExecuteOpen(address);
    else
        Say(Text(launcher::IDS_ADDRESS_REFUSED, {address}));
}

void TAutoform::KelvoClick(TObject*)
{
    // addr1's caption, which the settings file may replace, is this logo's address; RILOClick uses
    // addr2 the same way.
    OpenAddress(addr1->Caption());
}

void TAutoform::RILOClick(TObject*)
{
    OpenAddress(addr2->Caption());
}
