#pragma once
// The framework stand-in bound to Qt widgets: posted messages as queued calls on the user-interface
// thread, message boxes and the wait cursor, window timers on a QObject, command-UI objects for menu
// items and toolbar buttons, menus and accelerator keys built from resource data.
#include "platform/mfc/ResTypes.h"
#include "platform/mfc/Wnd.h"

#include <QKeySequence>
#include <QObject>

#include <map>
#include <span>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QPixmap;
class QToolBar;
class QWidget;

// Installs the Qt implementations of posting, message boxes and the wait cursor; call once the
// QApplication exists. AfxUninstallQt restores the toolkit-free defaults (before the application goes).
void AfxInstallQt();
void AfxUninstallQt();

// Owners of windows without a parent, as the platform gives them. A window that belongs to another stands
// in front of it and goes with it, to the window manager as well.
// The window a dialog or message box without a parent belongs to: the window the user is in, that is the
// main window's last active popup (a shown window the main window owns, directly or through other owned
// windows, that was the last of them to be activated), or the main window when it has none. Null without
// a main window (AfxGetMainWnd).
QWidget* AfxGetSafeOwner();
// Records pWnd as the main window's last active popup (the main window itself clears the record); a window
// the main window does not own is ignored. Activations by the user are recorded as they happen; a window
// that activates itself (shown with ShowWindow, a modal dialog whose loop starts) records itself at once,
// since the window manager's activation arrives later.
void AfxSetLastActivePopup(QWidget* pWnd);
// Makes the top-level pWnd belong to pOwner's window (pOwner null: to none).
void AfxSetOwner(QWidget* pWnd, QWidget* pOwner);

// The toolkit's own texts (standard buttons, message boxes, file dialogs) and its locale follow the
// resource set: the toolkit's Russian translation is loaded for the Russian set and none for the English
// one. False when the translation the set asks for is not installed (the toolkit then speaks English).
bool AfxSetToolkitLanguage(win32::Language lang);
// The toolkit's text of a standard button ("OK", "Cancel") in the language set last.
std::string AfxStandardButtonText(std::string_view english);

// Window timers of one CWnd on a QObject: SetTimer(id, ms) starts or restarts timer id, KillTimer stops
// it, each tick calls the window's WindowProc(WM_TIMER, id, 0). Attaches itself to the window and
// detaches in its destructor; the timers die with it.
class CWidgetTimerHost : public QObject, public ITimerHost
{
public:
    explicit CWidgetTimerHost(CWnd* pWnd, QObject* parent = nullptr);
    ~CWidgetTimerHost() override;
    bool StartTimer(UINT_PTR nIDEvent, UINT nElapse) override;
    bool StopTimer(UINT_PTR nIDEvent) override;
    void DetachWindow(CWnd* pWnd) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    CWnd* m_pWnd;
    std::map<UINT_PTR, int> m_qtIds; // our id -> Qt's timer id
};

// A command's id rides on its QAction.
void AfxSetActionId(QAction* pAction, UINT nID);
UINT AfxGetActionId(const QAction* pAction); // 0 when the action carries none

// CCmdUI of a menu item or a toolbar button. A radio mark shows as a round mark (the action goes into an
// exclusive-optional group of its own); toolbar buttons show no text changes.
class CActionCmdUI : public CCmdUI
{
public:
    CActionCmdUI(QAction* pAction, bool bToolbarButton = false);
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(std::string_view text) override;

private:
    QAction* m_pAction;
    bool m_bToolbarButton;
};

// Runs the update of every action carrying an id: a handler's state, else enabled exactly when some
// target handles the command (bDisableIfNoHndler), as menus and toolbars do before they are shown.
void AfxUpdateActions(std::span<QAction* const> actions, CCmdTarget* pTarget, BOOL bDisableIfNoHndler,
                      bool bToolbar);

// Fills pMenu from resource items. Each command's action sends WM_COMMAND to pTarget when chosen and
// carries its prompt as status tip; before a (sub)menu opens its items are updated through pTarget's
// route. With pAccel, a command's first key is
// shown after a tab, as the menus show accelerator names.
void AfxBuildMenu(QMenu* pMenu, std::span<const MenuItem> items, CWnd* pTarget,
                  const AcceleratorTable* pAccel = nullptr);

// A toolbar from its resource: one action per button, showing image n of the picture strip (the strip's
// images are the resource's cx by cy pixels, left to right), with the command's tooltip and status text;
// gaps become separators. Each button sends WM_COMMAND to pTarget. Returns the buttons' actions, for
// AfxUpdateActions.
std::vector<QAction*> AfxBuildToolBar(QToolBar* pToolBar, const ToolbarResource& toolbar,
                                      const QPixmap& strip, CWnd* pTarget);

// The key of one accelerator entry ("Ctrl+Z", "Alt+Backspace", "Shift+F1"), and the text a menu shows.
QKeySequence AfxKeySequence(const ACCEL& accel);
std::string AfxAcceleratorText(const AcceleratorTable& table, UINT nID); // empty when no key has it

// The platform's virtual-key code of a pressed key, which names the key by its place on the keyboard
// whatever layout is active: the letter, digit and sign keys of the main block by what they type on the
// US layout ('G' for the key that types "п" on the Russian one), the function keys by their number. 0 for
// other keys.
UINT AfxVirtualKeyOf(const QKeyEvent* pEvent);
// The virtual-key code of the key that types ch: Latin letters (either case), digits and signs as on the
// US layout, Cyrillic letters as on the standard Russian layout. 0 when no key of the main block types it.
UINT AfxVirtualKeyOfChar(char32_t ch);

// Installs the table's keys on window (active while the window is active, whatever child has the
// focus); each sends WM_COMMAND with the key's command to pTarget, which drops it while disabled.
void AfxInstallAccelerators(QWidget* window, const AcceleratorTable& table, CWnd* pTarget);

// The framework's message loop on Qt: whenever the event queue runs dry the application's OnIdle is
// called with a count that starts at 0 after each event and grows with every pass; once OnIdle returns
// FALSE the loop waits for the next event. The object does this for as long as it lives.
class CIdleLoop : public QObject
{
public:
    explicit CIdleLoop(CWinApp& app);
    ~CIdleLoop() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CWinApp& m_app;
    int m_nTimer = 0;
    LONG m_lCount = 0;
    bool m_bInIdle = false;
};

// Runs the application: InitInstance (FALSE ends at once), the message loop with idle passes until the
// last window closes, then ExitInstance, whose result is returned. The QApplication must exist.
int AfxRunApp(CWinApp& app);
