#pragma once
// The disc's launcher menu: one small window from which the user installs the game, removes an
// installation, opens the makers' addresses or leaves. Captions, colours, fonts, texts and the game's
// names come from the disc's settings file beside the program, its pictures from the gdata folder.
#include "install/ButtonCompsx.h"
#include "install/InstallFolder.h"
#include "platform/vcl/DdeMan.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormStorage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RxCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>

class TAutoform : public vcl::TForm
{
public:
    // exeDir is the folder of the launcher's program; empty means the folder of the running program.
    explicit TAutoform(const std::string& exeDir = {});
    ~TAutoform() override;

    // The client area, beneath the title bar; every control but the title bar stands on it.
    QWidget* Client;

    vcl::TImage* backg;
    vcl::TAnimatedImage* Anima;
    TAOLButton* Install;
    TAOLButton* Uninstall;
    TAOLButton* Exit;
    TAOLButton* AOLButton1;
    TAOLButton* AOLButton2;
    TAOLButton* AOLButton4;
    TAOLButton* AOLButton5;
    TAOLButton* AOLButton6;
    TAOLButton* AOLButton8;
    vcl::TImage* Kelvo;
    vcl::TImage* RILO;
    vcl::TRxLabel* ina;
    vcl::TLabel* addr1;
    vcl::TLabel* addr2;
    vcl::TLabel* seems;
    vcl::TLabel* notinst;
    vcl::TLabel* sureuninst;
    vcl::TLabel* uninstcomp;
    vcl::TLabel* notfound;
    vcl::TMemo* Destin;
    vcl::TRxGradientCaption* Gcaption;
    vcl::TDdeClientConv* DdeClientConv;
    vcl::TFormStorage* Storage;

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void InstallClick(vcl::TObject* Sender);
    void UninstallClick(vcl::TObject* Sender);
    void ExitClick(vcl::TObject* Sender);
    void KelvoClick(vcl::TObject* Sender);
    void RILOClick(vcl::TObject* Sender);
    // Starts the installed game; no control of the menu is bound to it.
    void PlayClick(vcl::TObject* Sender);
    void RunInstaller();
    void RunGame(const std::string& gamePath, const std::string& gameDir);

    const std::string& ExeDir() const { return FExeDir; }
    // A stored value of the settings file (its built-in value when the file lacks it).
    std::string StoredValue(const char* name) const { return Storage->StoredValue(name); }
    // The real path of the marker file, or empty when the settings cannot be used (NamesProblem says why).
    std::string MarkerPath() const;
    // Why the settings' names cannot be used (a damaged settings file, or a name the rules refuse);
    // empty when they can.
    std::string NamesProblem() const;

    // What Uninstall removes the installed folder with; tests put one that leaves files behind.
    std::function<settings::RemovalOutcome(const settings::InstallFolder&, const std::string&)> RemoveFolder =
        settings::RemoveInstallFolder;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TAOLButton* MakeButton(const char* name, int left, int top, int width, vcl::TColor face, vcl::TColor raise,
                           const std::string& caption);
    vcl::TLabel* MakeTextLabel(const char* name, const std::string& text);
    // A plain message box captioned like the menu.
    void Say(const std::string& text);
    void OpenAddress(const std::string& address);
    void DeleteProgramGroup(const std::string& group);
    // The marker's first line, or nothing (and nothing said) when the marker is missing or empty.
    bool ReadMarker(std::string& firstLine);

    std::string FExeDir;
    std::string FSettingsError; // the settings file is there but cannot be used
    std::unique_ptr<vcl::TRxGradientCaption> m_gcaption;
    std::unique_ptr<vcl::TDdeClientConv> m_dde;
    std::unique_ptr<vcl::TFormStorage> m_storage;
    QWidget* m_captionBar;
};

extern TAutoform* Autoform;

namespace launcher
{
// True for an address the logos may open: a mail address (mailto:) or a web page (http: or https: with
// a host). Anything else in the settings file, a file or a program among them, is refused.
bool IsOpenableAddress(const std::string& address);
} // namespace launcher
