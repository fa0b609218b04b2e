#pragma once
// TInstform: the installer wizard. A borderless 640 by 480 window kept above the others plays the
// disc's intro video, then shows four pages: 0 welcome, 1 licence, 2 destination folder, 3 installation.
// Captions, texts, names, colours and fonts come from the disc's settings file, with built-in values.
#include "install/ButtonCompsx.h"
#include "install/Gradient.h"
#include "platform/vcl/DdeMan.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/FormStorage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/Media.h"
#include "platform/vcl/RxCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QTemporaryFile>
#include <cstdint>
#include <string>
#include <vector>

class TInstform : public vcl::TForm
{
public:
    // exeDir: the disc folder the program stands in, with its trailing separator.
    explicit TInstform(const std::string& exeDir);
    ~TInstform() override;

    // Components, in the order the form declares them.
    vcl::TMediaPlayer mplayer{this, "mplayer"};
    vcl::TMoviePanel* Movie;
    vcl::TPanel* Back;
    TGradient* backgradient;
    vcl::TImage* Backimage;
    TAOLButton* _next;
    TAOLButton* _back;
    vcl::TAnimatedImage* Anima;
    vcl::TRxLabel* Accept;
    vcl::TImage* Kelvo;
    vcl::TImage* Info;
    TAOLButton* Spacer;
    TAOLButton* _cancel;
    vcl::TGauge* Progress;
    vcl::TRxLabel* Progtex;
    vcl::TGauge* Progres;
    vcl::TImage* RILO;
    vcl::TRxLabel* Capti;
    vcl::TRxClock* rxClock;
    vcl::TRxClock* xrClock;
    vcl::TRxClock* Clock;
    vcl::TMemo* License;
    vcl::TSwitch* Acceptswi;
    vcl::TDirectoryOutline* Directories;
    vcl::TDriveComboBox* drivebx;
    vcl::TDirectoryEdit* editDir;
    vcl::TMemo* Destin;
    vcl::TTimer Timer{this, "Timer"};
    vcl::TRxGradientCaption RxGradient{this, "RxGradient"};
    vcl::TDdeClientConv DdeClientConv{this, "DdeClientConv"};
    vcl::TFormStorage Storage{this, "Storage"};
    vcl::TDXSound Directsound{this, "Directsound"};
    vcl::TDXWaveList wavlist{this, "wavlist", &Directsound};
    vcl::TTimer Pictimer{this, "Pictimer"};

    // Published handlers.
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void TimerTimer(vcl::TObject* Sender);
    void _cancelClick(vcl::TObject* Sender);
    void _nextClick(vcl::TObject* Sender);
    void _backClick(vcl::TObject* Sender);
    void AcceptswiClick(vcl::TObject* Sender);
    void drivebxChange(vcl::TObject* Sender);
    void DirectoriesChange(vcl::TObject* Sender);
    void PictimerTimer(vcl::TObject* Sender);
    void editDirButtonClick(vcl::TObject* Sender);
    void DirectoriesClick(vcl::TObject* Sender);

    std::uint8_t Page() const { return FPage; }
    const std::string& DestDir() const { return FDestDir; }
    int TotalFiles() const { return FTotalFiles; }
    int CopiedFiles() const { return FCopiedFiles; }

    // The installation step's two walks over a folder tree (the copy also runs alone in the benchmark).
    int CountFiles(const std::string& folder);
    void CopyTree(const std::string& source, const std::string& dest);

    // Deletes the files the copy replaced, once the installation stands.
    void DropKept();

    // Runs after each file of the copy (tests look at the gauges there).
    std::function<void()> OnFileCopied;

private:
    void ShowPage();
    void DoInstall();
    void ClickSound();
    // A message when the chosen folder or the settings' names cannot make a sound destination; else
    // the destination, in dest.
    std::string CheckDestination(std::string& dest) const;
    // Takes back what this run did: removes the copied files, the folders made for them and the marker it
    // wrote, and puts back, byte for byte, each file the copy replaced and the marker that was there.
    void RemoveCreated();
    // Reports a failed installation with the system's reason and goes back to the folder page.
    void Fail(const std::string& message);
    // Writes the marker as a new file renamed into place: a link at its name is never followed, and
    // anything there that is not a marker stays (and the installation stops).
    void WriteMarker();
    // Moves a file that the copy is about to replace aside, under a hidden name beside it, until the
    // installation ends.
    void KeepAside(const std::string& target, const std::string& name);
    void Quit();
    // The copy of one source folder (a real path, and its Windows-style name for messages) into a
    // destination folder resolved once.
    struct TDestFolder;
    void CopyFolder(const std::string& srcReal, const std::string& src, TDestFolder& dst, const std::string& dstName);
    // Makes the destination folder and its missing parents, remembering each one made.
    void MakeFolder(TDestFolder& folder, const std::string& name);

    std::string FExeDir;
    std::uint8_t FPage = 0;
    std::string FDestDir;
    std::string FSourceDir;
    std::int32_t FTotalFiles = 0;
    std::int32_t FCopiedFiles = 0;

    bool FCopying = false;
    bool FCancelRequested = false;
    std::vector<std::string> FCreated; // real paths, in the order they came into being
    std::string FSettingsError;        // the settings file is there but cannot be used
    std::string FMarkerFile;
    std::string FMarkerText; // the bytes this run wrote
    bool FMarkerExisted = false;
    std::string FMarkerBefore; // the bytes of the marker it replaced
    unsigned FMarkerMode = 0644;
    struct TKept
    {
        std::string real, kept; // a replaced file and where it waits
    };
    std::vector<TKept> FKept;
    QTemporaryFile FClickFile;
};

extern TInstform* Instform;

// Folder normalisation: a trailing backslash unless the text is empty or already ends in a separator
// or a colon; with driveRule, a text of one letter A to Z gets ":\" instead.
std::string NormalizeFolder(const std::string& text, bool driveRule);
// copied ÷ total × 100 in integers, a half going to the even neighbour.
int ProgressPercent(int copied, int total);
