/*
 * Tests for the window layer: sent messages run at once while posted ones wait for
 * AfxPumpMessages, a post hook carries calls made on worker threads, timers run on a manual clock,
 * and message boxes are answered by a hook. CRecordingWnd records what reaches it, so each test
 * compares that record with what it expects. CManualTimerHost stands in for real time, so timer
 * ticks happen only inside Advance and at known times.
 */
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Records each message except WM_TIMER as it passes WindowProc, and each timer tick through
// OnTimer with the clock time. m_onTick lets a test act from inside a tick, as a real handler
// would.
class CRecordingWnd : public CWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> m_got;
    std::vector<std::pair<DWORD, UINT_PTR>> m_ticks;
    CManualTimerHost* m_pClock = nullptr;
    std::function<void(UINT_PTR)> m_onTick;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Ticks are kept out of m_got so that message lists stay the same whether or not timers
        // run.
        if (message != WM_TIMER) m_got.emplace_back(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnTimer(UINT_PTR id) override
    {
        // Time 0 when no clock is attached.
        m_ticks.emplace_back(m_pClock ? m_pClock->Now() : 0, id);
        if (m_onTick) m_onTick(id);
    }
};
} // namespace

TEST(PostMessage, SentRunsNowPostedRunsLaterInOrder)
{
    CRecordingWnd wnd;
    wnd.PostMessage(WM_APP + 1, 1);
    wnd.SendMessage(WM_APP + 2, 2);
    wnd.PostMessage(WM_APP + 3, 3);
    // Only the sent message has run so far; the two posts are still waiting.
    ASSERT_EQ(wnd.m_got.size(), 1u);
    // The pump returns how many posted calls it ran: 2 here, delivered after the sent one and in
    // the order they were posted.
    EXPECT_EQ(AfxPumpMessages(), 2);
    EXPECT_EQ(wnd.m_got,
              (std::vector<std::pair<UINT, WPARAM>>{{WM_APP + 2, 2}, {WM_APP + 1, 1}, {WM_APP + 3, 3}}));
}

TEST(PostMessage, AMessageToAWindowThatIsGoneIsDropped)
{
    auto wnd = std::make_unique<CRecordingWnd>();
    wnd->PostMessage(WM_COMMAND, 32852);
    wnd.reset();
    EXPECT_EQ(AfxPumpMessages(), 1); // ran, and found no window
}

TEST(PostMessage, WorkerThreadsPostThroughTheHook)
{
    std::vector<AfxPostedCall> queued;
    // While the hook is set, a post made from another thread goes to the hook as a call instead of
    // into the local queue.
    AfxSetPostHook([&](AfxPostedCall c) { queued.push_back(std::move(c)); });
    CRecordingWnd wnd;
    std::thread t([&] { wnd.PostMessage(WM_APP, 7); });
    t.join();
    // Clearing the hook lets later tests post to the local queue again.
    AfxSetPostHook({});
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(wnd.m_got.empty());
    // Running the queued call delivers the message. The local queue stays empty, so the pump finds
    // 0 calls.
    queued[0]();
    EXPECT_EQ(wnd.m_got, (std::vector<std::pair<UINT, WPARAM>>{{WM_APP, 7}}));
    EXPECT_EQ(AfxPumpMessages(), 0);
}

TEST(WindowTimers, TicksRestartsAndKills)
{
    CRecordingWnd wnd;
    EXPECT_EQ(wnd.SetTimer(1, 100), 0u); // no host yet
    CManualTimerHost clock(&wnd);
    wnd.m_pClock = &clock;
    wnd.SetTimerHost(&clock);

    // A nonzero return means the timer started (1 here).
    EXPECT_EQ(wnd.SetTimer(1, 100), 1u);
    EXPECT_EQ(wnd.SetTimer(0, 500), 1u); // id 0 is a valid timer on a window
    // Id 1 ticks at 100 and 200. Id 0 is due only at 500.
    clock.Advance(250);
    EXPECT_EQ(wnd.m_ticks, (std::vector<std::pair<DWORD, UINT_PTR>>{{100, 1}, {200, 1}}));
    // Setting a running id again restarts it from now with the new interval.
    wnd.SetTimer(1, 1000);
    EXPECT_EQ(clock.Interval(1), 1000u);
    // Id 1 restarted at 250, so it next fires at 1250. Id 0 fires at 500 and 1000 before that, so
    // m_ticks is {100,1},{200,1},{500,0},{1000,0},{1250,1}.
    clock.Advance(1000);
    EXPECT_EQ(wnd.m_ticks.back(), (std::pair<DWORD, UINT_PTR>{1250, 1}));
    EXPECT_EQ(wnd.m_ticks[2], (std::pair<DWORD, UINT_PTR>{500, 0}));
    // The first kill finds the timer and the second does not.
    EXPECT_TRUE(wnd.KillTimer(0));
    EXPECT_FALSE(wnd.KillTimer(0));
    EXPECT_FALSE(clock.IsRunning(0));
}

TEST(WindowTimers, AHandlerThatKillsItsTimerGetsNoFurtherTick)
{
    CRecordingWnd wnd;
    CManualTimerHost clock(&wnd);
    wnd.m_pClock = &clock;
    wnd.SetTimerHost(&clock);
    // One-shot use, as the computer's step timer is used: kill on the first tick, start another.
    wnd.m_onTick = [&](UINT_PTR id)
    {
        wnd.KillTimer(id);
        // Timer 1 fires at 10 and starts timer 2 at that time, due at 40. Timer 2's own tick kills
        // it, so nothing more fires in the 1000 ms.
        if (id == 1) wnd.SetTimer(2, 30);
    };
    wnd.SetTimer(1, 10);
    clock.Advance(1000);
    EXPECT_EQ(wnd.m_ticks, (std::vector<std::pair<DWORD, UINT_PTR>>{{10, 1}, {40, 2}}));
}

TEST(MessageBox, CaptionIsTheApplicationNameAndTheHookAnswers)
{
    const win32::StringEntry ru[] = {{AFX_IDS_APP_TITLE, "Orvane"},
                                     {61216, "Не могу загрузить картинку: %s"}};
    // With a table registered and chosen, the caption comes from AFX_IDS_APP_TITLE, because no
    // CWinApp exists yet.
    win32::RegisterStringTable(win32::Language::Russian, ru);
    win32::SetResourceLanguage(win32::Language::Russian);

    std::vector<std::string> seen;
    CMessageBoxHookScope scope(
        [&](std::string_view text, std::string_view caption, UINT type)
        {
            // Each box is recorded as caption|text|type.
            seen.push_back(std::string(caption) + "|" + std::string(text) + "|" + std::to_string(type));
            return IDCANCEL;
        });
    EXPECT_EQ(AfxMessageBox("Unable to create Statusbar."), IDCANCEL);
    // A numeric id is looked up in the string table. Type 17 is MB_OKCANCEL (1) plus MB_ICONHAND
    // (16).
    EXPECT_EQ(AfxMessageBox(61216u, MB_OKCANCEL | MB_ICONHAND), IDCANCEL);
    {
        // While a CWinApp exists, its name is the caption instead of the table's title.
        CWinApp app("Named");
        AfxMessageBox("x", MB_OK);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Orvane|Unable to create Statusbar.|0",
                                              "Orvane|Не могу загрузить картинку: %s|17", "Named|x|0"}));
}

TEST(MessageBox, WithoutAHookTheFirstButtonAnswers)
{
    // A scope with no hook: the box answers by itself with the first button of its type.
    CMessageBoxHookScope none(nullptr);
    EXPECT_EQ(AfxMessageBox("a", MB_OKCANCEL), IDOK);
    EXPECT_EQ(AfxMessageBox("b", MB_YESNO | MB_ICONQUESTION), IDYES);
}

TEST(WindowTimers, AWindowThatGoesAwayTakesItsTimersWithIt)
{
    auto wnd = std::make_unique<CRecordingWnd>();
    CManualTimerHost clock(wnd.get());
    wnd->SetTimerHost(&clock);
    wnd->SetTimer(1, 10);
    wnd.reset();
    // Destroying the window stopped its timer on the host.
    EXPECT_FALSE(clock.IsRunning(1));
    clock.Advance(100); // nothing to call: no use of the destroyed window
}
