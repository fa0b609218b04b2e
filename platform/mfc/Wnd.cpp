/*
 * Implements windows without a toolkit. A sent message calls WindowProc directly. A posted one
 * goes to a hook or a process-wide queue and carries a weak reference, so it skips a window
 * destroyed meanwhile. A command runs only if its update handler leaves it enabled, and a frame
 * routes it to the view, then the frame, then the application. A manual timer host drives WM_TIMER
 * from a simulated clock.
 */
#include "platform/mfc/Wnd.h"

#include "platform/win32/StringTable.h"

#include <deque>
#include <mutex>

namespace
{
CWinApp*& CurrentApp()
{
    // This is one pointer, not a list: a second CWinApp replaces the first, and destroying either
    // clears it only if it is still current.
    static CWinApp* pApp = nullptr;
    return pApp;
}

std::mutex& PostMutex()
{
    static std::mutex m;
    return m;
}

AfxPostHook& PostHook()
{
    static AfxPostHook hook;
    return hook;
}

std::deque<AfxPostedCall>& PostQueue()
{
    static std::deque<AfxPostedCall> queue;
    return queue;
}
} // namespace

CWnd::CWnd() : m_pAlive(std::make_shared<CWnd*>(this)) {}

CWnd::~CWnd()
{
    *m_pAlive = nullptr;
    if (m_pTimerHost) m_pTimerHost->DetachWindow(this);
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this) pApp->m_pMainWnd = nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Capture a weak reference, not this, because the call may run after the window is destroyed.
    std::weak_ptr<CWnd*> target = m_pAlive;
    AfxPostedCall call = [target, message, wParam, lParam]
    {
        if (auto p = target.lock(); p && *p) (*p)->WindowProc(message, wParam, lParam);
    };
    // The hook runs outside the lock: a hook that runs the call at once may post again.
    AfxPostHook hook;
    {
        std::lock_guard lock(PostMutex());
        if (!PostHook())
        {
            PostQueue().push_back(std::move(call));
            return TRUE;
        }
        hook = PostHook();
    }
    hook(std::move(call));
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    default:
        return 0;
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (lParam == 0)
    {
        if (nID == 0) return FALSE;
        CCmdUI state(nID);
        // The fresh CCmdUI starts with m_bEnabled TRUE, so a command with no update handler still
        // runs. Only an update handler that leaves it FALSE blocks the command.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
        return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer)
{
    // Returns 0 when there is no host, when a callback is given, or when the host refuses the
    // timer.
    if (!m_pTimerHost || lpfnTimer || !m_pTimerHost->StartTimer(nIDEvent, nElapse)) return 0;
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return m_pTimerHost && m_pTimerHost->StopTimer(nIDEvent) ? TRUE : FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view is asked first, so its handler for an id wins over the frame's and the
    // application's. A null view is skipped.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnBarCheck(UINT nID)
{
    const int state = GetControlBarState(nID);
    // A missing bar (-1) is ignored; otherwise the bar is toggled, so state 0 shows it and state 1
    // hides it.
    if (state >= 0) ShowControlBar(nID, state == 0);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    const int state = GetControlBarState(pCmdUI->m_nID);
    if (state < 0)
    {
        // There is no bar with this id, so the update is passed on to a later target in the route.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(state);
}

const AFX_MSGMAP* CFrameWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck),
        ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu),
    };
    static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

CWinApp::CWinApp(const char* pszAppName)
{
    if (pszAppName) m_strAppName = pszAppName;
    CurrentApp() = this;
}

CWinApp::~CWinApp()
{
    if (CurrentApp() == this) CurrentApp() = nullptr;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0 && m_pMainWnd) m_pMainWnd->OnIdleUpdateCmdUI();
    // Returns TRUE only when lCount is 0 or less, asking for exactly one more pass. The bars
    // update only on that first pass.
    return lCount < 1;
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit),
    };
    static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

CWinApp* AfxGetApp()
{
    return CurrentApp();
}

CWnd* AfxGetMainWnd()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_pMainWnd : nullptr;
}

std::string AfxGetAppName()
{
    if (CWinApp* pApp = AfxGetApp(); pApp && !pApp->m_strAppName.empty()) return pApp->m_strAppName;
    std::string name;
    if (win32::LoadResString(AFX_IDS_APP_TITLE, name) && !name.empty()) return name;
    return "Orvane";
}

void AfxSetPostHook(AfxPostHook hook)
{
    std::lock_guard lock(PostMutex());
    PostHook() = std::move(hook);
}

int AfxPumpMessages()
{
    int n = 0;
    for (;;)
    {
        AfxPostedCall call;
        {
            std::lock_guard lock(PostMutex());
            // The lock is released before each call runs, so a call may post again. Its new posts
            // join the queue and run in this same pump.
            if (PostQueue().empty()) return n;
            call = std::move(PostQueue().front());
            PostQueue().pop_front();
        }
        call();
        ++n;
    }
}

bool CManualTimerHost::StartTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    // A zero interval would tick endlessly within one Advance; the platform treats it as its minimum.
    const UINT elapse = nElapse ? nElapse : 1;
    // Restarting an id replaces its timer, so the first tick comes a full interval later: started
    // at 100 with 30, it is due at 130.
    m_timers[nIDEvent] = Timer{elapse, m_now + elapse};
    return true;
}

bool CManualTimerHost::StopTimer(UINT_PTR nIDEvent)
{
    return m_timers.erase(nIDEvent) != 0;
}

CManualTimerHost::~CManualTimerHost()
{
    if (m_pWnd && m_pWnd->GetTimerHost() == this) m_pWnd->SetTimerHost(nullptr);
}

void CManualTimerHost::DetachWindow(CWnd* pWnd)
{
    if (pWnd != m_pWnd) return;
    m_timers.clear();
    m_pWnd = nullptr;
}

UINT CManualTimerHost::Interval(UINT_PTR nIDEvent) const
{
    auto it = m_timers.find(nIDEvent);
    return it == m_timers.end() ? 0 : it->second.nElapse;
}

void CManualTimerHost::Advance(DWORD ms)
{
    const unsigned long long end = m_now + ms;
    for (;;)
    {
        auto next = m_timers.end();
        // Each pass picks the earliest timer due at or before end. The strict < keeps the first in
        // map order on ties, which is id order. Rescanning after every tick lets a handler's
        // StartTimer or StopTimer take effect at once.
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end()) break;
        // Example: timer 1 runs every 30 ms from 0. Advance(100) ticks at 30, 60 and 90, leaving
        // due at 120 and Now at 100.
        m_now = next->second.due;
        next->second.due += next->second.nElapse;
        // Copy the id before the call, since a handler that stops this timer erases the entry next
        // points at.
        const UINT_PTR id = next->first;
        if (m_pWnd) m_pWnd->WindowProc(WM_TIMER, id, 0);
    }
    m_now = end;
}
