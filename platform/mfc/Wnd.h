#pragma once
// Windows as command targets, without any toolkit: sending and posting messages, window timers by
// numeric id, the frame's command route and the application object. The Qt layer (mfcwin) fills the
// pluggable parts: where posted messages are queued and how timers tick.
#include "platform/mfc/CmdTarget.h"

#include <functional>
#include <map>
#include <memory>

class CWnd;

// Runs a window's timers. Each timer is periodic, keyed by its id; starting an id that runs restarts it
// with the new interval. On each tick the host calls the window's WindowProc(WM_TIMER, id, 0).
class ITimerHost
{
public:
    virtual ~ITimerHost() = default;
    virtual bool StartTimer(UINT_PTR nIDEvent, UINT nElapse) = 0;
    virtual bool StopTimer(UINT_PTR nIDEvent) = 0;
    // The window is going away: stop its timers and never call it again.
    virtual void DetachWindow(CWnd* pWnd) {}
};

class CWnd : public CCmdTarget
{
public:
    CWnd();
    ~CWnd() override;

    // A direct call of the window's procedure: for WM_COMMAND, the command route, now.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message for the window; it is handled in a later pass of the message loop, and dropped
    // when the window is gone by then. Safe from any thread.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // WM_COMMAND goes to OnCommand, WM_TIMER to OnTimer, WM_CLOSE to OnClose; others return 0.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A command from a menu, key or SendMessage (lParam 0) that an update handler disables at this moment
    // is dropped, as a greyed menu item cannot be chosen. From a control (lParam not 0) it is routed as is.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(UINT_PTR nIDEvent) {}
    virtual void OnClose() {}
    // Whether the window is minimised; a window on a toolkit answers for itself.
    virtual BOOL IsIconic() const { return FALSE; }
    // The framework's idle update of the window's bars (toolbar buttons, status panes); a frame on a
    // toolkit runs its command-UI updates here.
    virtual void OnIdleUpdateCmdUI() {}

    // Returns the id (1 for id 0), or 0 when the window has no timer host. lpfnTimer must be null.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    void SetTimerHost(ITimerHost* pHost) { m_pTimerHost = pHost; }
    ITimerHost* GetTimerHost() const { return m_pTimerHost; }

private:
    std::shared_ptr<CWnd*> m_pAlive; // posted messages hold a weak reference
    ITimerHost* m_pTimerHost = nullptr;
};

// The frame's route: the active view first (which offers the game), then the frame's own table (the
// derived class's before CFrameWnd's), then the application's. So a view or game command shadows a frame
// command of the same id.
class CFrameWnd : public CWnd
{
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void SetActiveView(CCmdTarget* pView) { m_pActiveView = pView; }

    // The framework's show-or-hide commands for control bars (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR carry
    // the bars' child ids). A frame with real bars answers these: -1 no such bar, 0 hidden, 1 shown.
    virtual int GetControlBarState(UINT nBarID) const { return -1; }
    virtual void ShowControlBar(UINT nBarID, BOOL bShow) {}

    void OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    CCmdTarget* m_pActiveView = nullptr;
};

class CWinApp : public CCmdTarget
{
public:
    // Without a name the application takes string AFX_IDS_APP_TITLE of the current resource set.
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    std::string m_strAppName;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // The framework's part of an idle pass: on the first pass after a message (lCount 0) the main
    // window updates its bars. Asks for another pass only then.
    virtual BOOL OnIdle(LONG lCount);

    // The framework's Exit: closes the main window.
    void OnAppExit();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

// The application object constructed last and still alive, or null.
CWinApp* AfxGetApp();
// Its main window, or null.
CWnd* AfxGetMainWnd();
// The application's name: the app's own, else string AFX_IDS_APP_TITLE, else "Orvane".
std::string AfxGetAppName();

// Where posted messages go. The default keeps them in a queue that AfxPumpMessages runs (for programs and
// tests without an event loop); the Qt layer replaces it with queued calls on the user-interface thread.
using AfxPostedCall = std::function<void()>;
using AfxPostHook = std::function<void(AfxPostedCall)>;
void AfxSetPostHook(AfxPostHook hook); // an empty hook restores the default queue
// Runs the calls waiting in the default queue, including ones they post; returns how many ran.
int AfxPumpMessages();

// A timer host on a simulated clock, for headless use: nothing ticks until Advance.
class CManualTimerHost : public ITimerHost
{
public:
    explicit CManualTimerHost(CWnd* pWnd) : m_pWnd(pWnd) {}
    ~CManualTimerHost() override; // the window forgets a host that goes first
    bool StartTimer(UINT_PTR nIDEvent, UINT nElapse) override;
    bool StopTimer(UINT_PTR nIDEvent) override;
    void DetachWindow(CWnd* pWnd) override;

    // Moves the clock on by ms, delivering every tick that falls due, in time order (equal times in id
    // order). A timer started or stopped by a tick's handler takes effect from that moment.
    void Advance(DWORD ms);
    bool IsRunning(UINT_PTR nIDEvent) const { return m_timers.count(nIDEvent) != 0; }
    UINT Interval(UINT_PTR nIDEvent) const;
    DWORD Now() const { return m_now; }

private:
    struct Timer
    {
        UINT nElapse;
        unsigned long long due;
    };
    CWnd* m_pWnd;
    unsigned long long m_now = 0;
    std::map<UINT_PTR, Timer> m_timers;
};
