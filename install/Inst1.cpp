/*
 * Builds and drives the installer's wizard window. The constructor creates the controls, gives the
 * restorable property names to the form storage, prepares two sounds, wires the handlers and then
 * calls DoCreate. FormCreate reads the disc's settings file and shows page 0. FormShow loads the
 * optional disc pictures, sounds, licence and video, and starts Timer, which reveals the wizard
 * once the video is no longer playing. Next and Back step FPage and call ShowPage, and entering
 * page 3 runs the installation within that call; a confirmed Cancel during the copy only sets
 * FCancelRequested, and otherwise it takes back what was made and quits.
 */
#include "install/Inst1.h"

#include "install/Settings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileUtil.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <cmath>
#include <cstring>

using namespace vcl;

// Points to the live form; the destructor clears it only if it still points to this one.
TInstform* Instform = nullptr;

namespace
{
TFont ButtonFont(TColor color)
{
    TFont f;
    f.Name = "Arial";
    f.Height = -16;
    f.Style = fsBold;
    f.Color = color;
    return f;
}

TFont LabelFont(TColor color, int height = -13)
{
    TFont f;
    f.Name = "Arial";
    f.Height = height;
    f.Style = fsBold;
    f.Color = color;
    return f;
}

// A short click: a few milliseconds of a falling tone, as 16-bit mono PCM in a wave file.
QByteArray ClickWave()
{
    // 25 milliseconds at 22050 samples per second gives 551 samples, which is 1102 bytes of data.
    const int rate = 22050, samples = rate * 25 / 1000;
    QByteArray data;
    for (int i = 0; i < samples; ++i)
    {
        const double t = double(i) / rate;
        // A tone falling from 2400 Hz with an exponential fade, scaled to 0.6 of full range so the
        // product times 32767 always fits an int16.
        const double v = std::sin(2 * M_PI * (2400 - 30000 * t) * t) * std::exp(-t * 220) * 0.6;
        const auto s = static_cast<std::int16_t>(v * 32767);
        data.append(reinterpret_cast<const char*>(&s), 2);
    }
    auto u32 = [](std::uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // The 44-byte RIFF header holds a chunk size of 36 plus the data, then a 16-byte PCM format
    // block for one channel of 16-bit samples (byte rate rate × 2, block align 2), then the data
    // chunk; the integers are copied in the machine's byte order.
    return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
           u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

constexpr TColor kFieldColor = 16771297;
} // namespace

std::string NormalizeFolder(const std::string& text, bool driveRule)
{
    // For example, "d" gives "d:\", "C:\Games" gives "C:\Games\" and "C:" stays as it is; the test
    // below 0x80 keeps isalpha from accepting any byte outside plain ASCII.
    if (driveRule && text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) &&
        static_cast<unsigned char>(text[0]) < 0x80)
        return text + ":\\";
    if (text.empty() || text.back() == '\\' || text.back() == '/' || text.back() == ':') return text;
    return text + "\\";
}

int ProgressPercent(int copied, int total)
{
    if (total <= 0) return 0;
    // The product is widened to 64 bits so that 100 × copied cannot overflow. For 3 of 8, 300 / 8
    // is 37 remainder 4; twice the remainder equals 8 and 37 is odd, so the result is 38. For 1 of
    // 8, the result is 12 and stays 12, since 12 is even.
    const long long num = 100LL * copied;
    long long q = num / total;
    const long long twiceRem = 2 * (num % total);
    if (twiceRem > total || (twiceRem == total && (q & 1))) ++q;
    return static_cast<int>(q);
}

TInstform::TInstform(const std::string& exeDir) : TForm("Instform"), FExeDir(exeDir)
{
    Instform = this;
    SetClientSize(640, 480);
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetScreenCenter(true);
    SetColor(clBlack);

    // Movie fills the window while the video plays; Back, which holds every wizard control, stays
    // hidden until TimerTimer shows it.
    Movie = new TMoviePanel(this, "Movie");
    Movie->SetBounds(0, 0, 640, 480);
    Movie->SetColor(clBtnFace);
    Back = new TPanel(this, "Back");
    Back->SetBounds(0, 0, 640, 480);
    Back->SetColor(clBlack);
    Back->SetVisible(false);

    backgradient = new TGradient(Back, "backgradient");
    backgradient->SetBounds(0, 0, 640, 480);
    backgradient->SetColorStart(36095);
    backgradient->SetColorEnd(24831);
    Backimage = new TImage(Back, "Backimage");
    Backimage->SetBounds(0, 0, 640, 480);

    // All four buttons made through this share the 145 by 25 size, bold Arial and the hand cursor;
    // Spacer is then disabled and given the default cursor.
    auto button = [this](const char* name, int left, int top, const char* caption, TColor color, TColor raise,
                         TColor fontColor) {
        auto* b = new TAOLButton(Back, name);
        b->SetBounds(left, top, 145, 25);
        b->SetFont(ButtonFont(fontColor));
        b->SetColor(color);
        b->SetRaiseColor(raise);
        b->SetCaption(caption);
        b->SetCursor(crHandPoint);
        return b;
    };
    _next = button("_next", 472, 400, "Далее >>>", clWhite, clSilver, clBlack);
    _back = button("_back", 320, 400, "<<< Назад", clWhite, clSilver, clBlack);

    Anima = new TAnimatedImage(Back, "Anima");
    Anima->SetBounds(8, 8, 64, 64);
    Anima->SetInterval(50);
    Anima->SetActive(true);

    Accept = new TRxLabel(Back, "Accept");
    Accept->move(376, 368);
    Accept->SetFont(LabelFont(clWhite));
    Accept->SetShadowColor(clBlack);
    Accept->SetCaption("Я принимаю соглашение");
    Accept->SetVisible(false);

    Kelvo = new TImage(Back, "Kelvo");
    Kelvo->move(16, 400);
    Kelvo->SetAutoSize(true);
    Info = new TImage(Back, "Info");
    Info->move(379, 117);
    Info->SetAutoSize(true);
    Info->SetTransparent(true);

    Spacer = button("Spacer", 320, 440, "Spacer", clWhite, clSilver, clBlack);
    Spacer->Enabled = false;
    Spacer->SetCursor(crDefault);
    _cancel = button("_cancel", 472, 440, "Отмена", 2565978, 4408218, clWhite);

    Progress = new TGauge(Back, "Progress");
    Progress->SetBounds(160, 440, 153, 17);
    Progress->SetBackColor(16769478);
    Progress->SetForeColor(625407);
    Progress->SetFont(LabelFont(clBlack, -11));
    Progtex = new TRxLabel(Back, "Progtex");
    Progtex->SetAutoSize(false);
    Progtex->SetBounds(160, 424, 153, 16);
    Progtex->SetAlignment(taCenter);
    Progtex->SetFont(LabelFont(clWhite));
    Progtex->SetShadowColor(7806464);
    Progtex->SetCaption("");
    Progtex->SetVisible(false);
    Progres = new TGauge(Back, "Progres");
    Progres->SetBounds(160, 456, 153, 9);
    Progres->SetBackColor(16769478);
    Progres->SetForeColor(7087160);
    Progres->SetShowText(false);

    RILO = new TImage(Back, "RILO");
    RILO->move(88, 400);
    RILO->SetAutoSize(true);
    Capti = new TRxLabel(Back, "Capti");
    Capti->move(88, 8);
    Capti->SetFont(LabelFont(clWhite));
    Capti->SetShadowColor(16500260);

    rxClock = new TRxClock(Back, "rxClock");
    rxClock->SetBounds(444, 444, 17, 17);
    xrClock = new TRxClock(Back, "xrClock");
    xrClock->SetBounds(324, 444, 17, 17);
    for (TRxClock* c : {rxClock, xrClock})
    {
        c->SetShowMode(scAnalog);
        c->SetColor(clWhite);
        c->SetDotsColor(clBlack);
    }
    Clock = new TRxClock(Back, "Clock");
    Clock->SetBounds(344, 444, 97, 17);
    Clock->SetColor(clWhite);
    Clock->SetFont(ButtonFont(clBlack));

    License = new TMemo(Back, "License");
    License->SetBounds(352, 96, 241, 257);
    License->SetColor(kFieldColor);
    License->SetReadOnly(true);
    License->SetVisible(false);
    Acceptswi = new TSwitch(Back, "Acceptswi");
    Acceptswi->SetBounds(352, 368, 16, 16);
    Acceptswi->SetVisible(false);
    Directories = new TDirectoryOutline(Back, "Directories");
    Directories->SetBounds(352, 136, 241, 225);
    Directories->SetColor(kFieldColor);
    Directories->SetVisible(false);
    drivebx = new TDriveComboBox(Back, "drivebx");
    drivebx->SetBounds(352, 96, 241, 19);
    drivebx->SetColor(kFieldColor);
    drivebx->SetVisible(false);
    editDir = new TDirectoryEdit(Back, "editDir");
    editDir->SetBounds(352, 368, 241, 21);
    editDir->SetColor(kFieldColor);
    editDir->SetText("C:\\Program Files\\Kelvo software");
    editDir->SetVisible(false);
    Destin = new TMemo(this, "Destin");
    Destin->SetVisible(false);

    Timer.SetInterval(511);
    Timer.SetEnabled(false);
    RxGradient.SetFormCaption("Kelvo software installer");
    RxGradient.StartColor = 4587520;
    RxGradient.FontInactiveColor = clBlack;
    DdeClientConv.SetLink("ProgMan", "ProgMan");
    Storage.IniSection = settings::kSection;
    // These are the names, written as component.property, of the values that the form storage
    // keeps under the settings section.
    Storage.StoredProps = {"_back.Caption", "_cancel.Caption", "_next.Caption", "Accept.Caption",
                           "Pictimer.Interval", "Directories.Color", "drivebx.Color", "editDir.Color",
                           "License.Color", "Directories.Font", "drivebx.Font", "editDir.Font",
                           "License.Font", "_back.Color", "_cancel.Color", "_next.Color",
                           "_back.Font", "_cancel.Font", "_next.Font", "RxGradient.FontInactiveColor",
                           "RxGradient.StartColor", "Progres.Color", "Progress.Color", "Progres.ForeColor",
                           "Progress.ForeColor", "Progres.BackColor", "Progress.BackColor",
                           "backgradient.ColorEnd", "backgradient.ColorStart", "backgradient.GradientDirection"};
    Storage.StoredValues = settings::InstallerStoredValues();
    Directsound.Initialize();
    // Item 0 is an empty slot that FormShow fills from install.wav. Item 1 is the click, loaded
    // from the generated wave through a temporary file; it is left unloaded if opening or loading
    // fails.
    wavlist.Add("");
    TWaveItem& click = wavlist.Add("Click");
    if (FClickFile.open())
    {
        FClickFile.write(ClickWave());
        FClickFile.flush();
        try
        {
            click.LoadFromFile(FClickFile.fileName().toStdString());
        }
        catch (const std::exception&)
        {
        }
    }
    Pictimer.SetInterval(17000);
    // Tag holds the number of the next background picture, starting from Pict1r.bmp.
    Pictimer.Tag = 1;
    Pictimer.SetEnabled(false);

    _next->OnClick = [this](TObject* s) { _nextClick(s); };
    _back->OnClick = [this](TObject* s) { _backClick(s); };
    _cancel->OnClick = [this](TObject* s) { _cancelClick(s); };
    Acceptswi->OnClick = [this](TObject* s) { AcceptswiClick(s); };
    drivebx->OnChange = [this](TObject* s) { drivebxChange(s); };
    Directories->OnChange = [this](TObject* s) { DirectoriesChange(s); };
    Directories->OnClick = [this](TObject* s) { DirectoriesClick(s); };
    editDir->OnButtonClick = [this](TObject* s) { editDirButtonClick(s); };
    Timer.OnTimer = [this](TObject* s) { TimerTimer(s); };
    Pictimer.OnTimer = [this](TObject* s) { PictimerTimer(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    // Closing the window during the copy ends the program like Cancel, without the question: the copy
    // stops and takes back what it made.
    OnClose = [this](TObject*) {
        if (FCopying) FCancelRequested = true;
    };
    // Called last, so every component and handler above exists when creation runs.
    DoCreate();
}

TInstform::~TInstform()
{
    if (Instform == this) Instform = nullptr;
}

void TInstform::ClickSound()
{
    if (Directsound.Initialized() && wavlist.Count() >= 1) wavlist.Items(1).Play(false);
}

void TInstform::FormCreate(TObject*)
{
    // The settings file is GDATA\Config.dat beside the program. A failure to restore from it is
    // only recorded here; FormShow reports it and then quits.
    Storage.IniFileName = FExeDir + "GDATA\\Config.dat";
    if (!Storage.RestoreFormPlacement())
        FSettingsError = settings::SettingsFileMessage(Storage.IniFileName, Storage.Error);
    Capti->SetCaption("Kelvo software installer - " + Storage.StoredValue("Gamename"));
    SetColor(RxGradient.FontInactiveColor);
    TFont f = Progtex->Font();
    f.Color = RGB(250, 170, 1);
    Progtex->SetFont(f);
    ShowPage();
}

void TInstform::FormShow(TObject*)
{
    // A settings file that is there but damaged would install something under built-in names that
    // belong to no game on this disc.
    if (!FSettingsError.empty())
    {
        // Quit runs before any disc file is loaded or the video starts.
        MessageDlg(FSettingsError, mtError, mbOK);
        Quit();
        return;
    }
    // Every disc file is optional; one that cannot be read counts as missing.
    auto step = [](auto&& load) {
        try
        {
            load();
        }
        catch (const std::exception&)
        {
        }
    };
    auto optional = [&](const std::string& name, auto&& load) {
        if (FileExists(FExeDir + name)) step([&] { load(FExeDir + name); });
    };
    optional("gdata\\install.wav", [&](const std::string& f) { wavlist.Items(0).LoadFromFile(f); });
    optional("gdata\\back_rus.bmp", [&](const std::string& f) { Backimage->LoadFromFile(f); });
    optional("gdata\\welcome.bmp", [&](const std::string& f) { Info->LoadFromFile(f); });
    optional("gdata\\kelvo.bmp", [&](const std::string& f) { Kelvo->LoadFromFile(f); });
    optional("gdata\\rilo.bmp", [&](const std::string& f) { RILO->LoadFromFile(f); });
    optional("gdata\\rot.bmp", [&](const std::string& f) { Anima->LoadGlyph(f); });
    // The video plays inside the Movie panel. Timer, started below with its 511 interval, shows
    // the wizard once the player is no longer playing.
    mplayer.FileName = FExeDir + "gdata\\Kelvo.avi";
    if (FileExists(mplayer.FileName))
        step([&] {
            mplayer.Display = Movie;
            mplayer.Open();
            mplayer.Play();
        });
    optional("license.txt", [&](const std::string& f) { License->Lines.LoadFromFile(f); });
    Timer.SetEnabled(true);
    // Wave item 0 holds install.wav only when that file loaded; nothing plays when DirectSound did
    // not initialise.
    if (Directsound.Initialized() && wavlist.Count() >= 1) wavlist.Items(0).Play(false);
}

void TInstform::TimerTimer(TObject*)
{
    // Timer keeps running after this; the visibility check makes its later ticks do nothing.
    if (mplayer.Mode() != mpPlaying && !Back->Visible()) Back->SetVisible(true);
}

void TInstform::ShowPage()
{
    auto show = [](std::initializer_list<QWidget*> ws, bool on) {
        for (QWidget* w : ws)
            w->setVisible(on);
    };
    switch (FPage)
    {
    case 0:
        _back->Enabled = false;
        _next->Enabled = true;
        show({Info}, true);
        show({Acceptswi, Accept, License, Progress, Progres, Progtex}, false);
        break;
    case 1:
        _back->Enabled = true;
        // Next follows the switch, so returning to this page keeps an earlier acceptance.
        _next->Enabled = Acceptswi->StateOn();
        show({Acceptswi, Accept, License}, true);
        show({Info, Directories, editDir, drivebx}, false);
        break;
    case 2:
        _back->Enabled = true;
        _next->Enabled = true;
        show({Directories, editDir, drivebx}, true);
        show({Acceptswi, Accept, License, Info}, false);
        // Each entry to this page resets the edit to the stored folder under C:\Program files,
        // replacing any folder chosen before.
        editDir->SetText("C:\\Program files\\" + Storage.StoredValue("Dir"));
        break;
    case 3:
        _back->Enabled = false;
        _next->Enabled = false;
        show({Progress, Progres, Progtex}, true);
        show({Acceptswi, Accept, License, editDir, Info, Directories, drivebx, Anima}, false);
        // A top of 1000 lies below the 480-pixel window, so the buttons are out of sight while the
        // copy runs.
        _back->SetTop(1000);
        _next->SetTop(1000);
        // The installation runs inside this call, from the Next click that reached page 3; Refresh
        // follows only after it returns.
        DoInstall();
        break;
    default: break;
    }
    Refresh();
}

void TInstform::_nextClick(TObject*)
{
    ClickSound();
    if (FPage == 2)
    {
        // The folder installed into is the one the edit shows now, as Next is pressed.
        std::string dest;
        // When there is a problem, the page stays at 2 and FDestDir keeps its earlier value.
        if (const std::string problem = CheckDestination(dest); !problem.empty())
        {
            MessageDlg(problem, mtWarning, mbOK);
            return;
        }
        FDestDir = dest;
    }
    // Only page 2 checks anything. From pages 0 and 1, Next just advances, and page 1 enables it
    // only after acceptance.
    FPage = static_cast<std::uint8_t>(FPage + 1);
    ShowPage();
}

void TInstform::_backClick(TObject*)
{
    ClickSound();
    // Back is disabled on pages 0 and 3, so the buttons cannot take the page below 0.
    FPage = static_cast<std::uint8_t>(FPage - 1);
    ShowPage();
}

void TInstform::AcceptswiClick(TObject*)
{
    ClickSound();
    _next->Enabled = Acceptswi->StateOn();
    ClickSound();
}

// A drive choice reaches the edit in two steps: the outline follows the drive, and
// DirectoriesChange copies the outline's folder into the edit.
void TInstform::drivebxChange(TObject*) { Directories->SetDrive(drivebx->Drive()); }

void TInstform::DirectoriesChange(TObject*) { editDir->SetText(Directories->Directory()); }

void TInstform::DirectoriesClick(TObject*) { ClickSound(); }

void TInstform::editDirButtonClick(TObject*) { ClickSound(); }

void TInstform::PictimerTimer(TObject*)
{
    // Suppose Pict1r and Pict2r are present. The ticks show 1 and then 2, after which Tag falls to
    // 0; the next tick tries Pict0r and continues from 1. A picture that is missing or fails to
    // load leaves the previous one in place.
    const std::string name = FExeDir + "GDATA\\Pict" + std::to_string(Pictimer.Tag) + "r.bmp";
    if (FileExists(name))
    {
        try
        {
            Backimage->LoadFromFile(name);
        }
        catch (const std::exception&)
        {
        }
    }
    Refresh();
    Application->ProcessMessages();
    Pictimer.Tag = Pictimer.Tag + 1;
    if (!FileExists(FExeDir + "GDATA\\Pict" + std::to_string(Pictimer.Tag) + "r.bmp")) Pictimer.Tag = 0;
}

void TInstform::_cancelClick(TObject*)
{
    ClickSound();
    // The question text is the stored sure value; any answer but Yes keeps the installer running.
    if (MessageDlg(Storage.StoredValue("sure"), mtConfirmation, mbYesNo) != mrYes) return;
    if (FCopying)
    {
        // The copy is running beneath this handler: it stops at its next piece, cleans up and ends.
        FCancelRequested = true;
        return;
    }
    // Outside the copy, what this run made so far is taken back before the program ends.
    RemoveCreated();
    Quit();
}

void TInstform::Quit()
{
    Pictimer.SetEnabled(false);
    Timer.SetEnabled(false);
    // Every top-level window is hidden at once, so none stays on screen while the application
    // terminates.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    Application->Terminate();
}
