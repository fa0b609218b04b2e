/*
 * Tests that commands and command-UI updates sent to the main frame go first to the active view,
 * then to the game the view forwards to, then to the frame's own table and last to the
 * application, and that they stop at the first map entry that matches. The fixture builds an app
 * whose main window is the frame, with the view set active. Every handler writes to the shared
 * g_log, which the fixture clears. Update checks run CCmdUI::DoUpdate from the frame, so the same
 * route sets the enabled, check and radio state. A command that its update disables is expected
 * not to run.
 */
#include "platform/mfc/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr UINT ID_SHARED = 32862; // handled by the game and by the frame
constexpr UINT ID_GAME_ONLY = 32863;
constexpr UINT ID_FRAME_ONLY = 32811;
constexpr UINT ID_APP_ONLY = ID_APP_ABOUT;
constexpr UINT ID_NOBODY = 32807;
constexpr UINT ID_EMPTY_UPDATE = 32842;
// These are the inclusive bounds of the frame's ON_COMMAND_RANGE entry. The range test sends one
// id just past each end to show that neither one is taken.
constexpr UINT ID_POPUP_FIRST = 32813, ID_POPUP_LAST = 32833;

// Holds the handler calls of all targets in the order they were made. The fixture constructor
// clears it, so each test starts with it empty.
std::vector<std::string> g_log;

class CTestGame : public CCmdTarget
{
public:
    // OnUpdateRoll reads this flag. When it is false the update disables ID_GAME_ONLY, and that
    // also stops the command itself from running.
    bool m_bCanRoll = true;
    // OnUpdateShared sets the radio mark only when this equals 1.
    int m_nSide = 0;
    void OnShared() { g_log.push_back("game:shared"); }
    void OnRoll() { g_log.push_back("game:roll"); }
    void OnUpdateRoll(CCmdUI* p) { p->Enable(m_bCanRoll); }
    void OnUpdateShared(CCmdUI* p) { p->SetRadio(m_nSide == 1); }

    static const AFX_MSGMAP* GetThisMessageMap()
    {
        static const AFX_MSGMAP_ENTRY entries[] = {
            ON_COMMAND_UPDATE(ID_SHARED, &CTestGame::OnShared, &CTestGame::OnUpdateShared),
            ON_COMMAND_UPDATE(ID_GAME_ONLY, &CTestGame::OnRoll, &CTestGame::OnUpdateRoll),
        };
        // The first member links this map to CCmdTarget's, so a lookup that misses both entries
        // here goes on into the base table.
        static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
        return &map;
    }
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

// The view tries its own table, then the game's.
class CTestView : public CWnd
{
public:
    CTestGame m_game;
    // The view's own table is tried first. Only if it declines does the game get the message,
    // which is how a game handler comes before the frame's handler for the same id.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override
    {
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo) || m_game.OnCmdMsg(nID, nCode, pExtra, pInfo);
    }
};

class CTestFrame : public CFrameWnd
{
public:
    std::vector<UINT> m_popups;
    bool m_bToolbar = true;
    void OnShared() { g_log.push_back("frame:shared"); }
    void OnRefresh() { g_log.push_back("frame:refresh"); }
    void OnRecordTable() { g_log.push_back("frame:records"); }
    void OnUpdateRecordTable(CCmdUI*) {}
    void OnPopup(UINT nID) { m_popups.push_back(nID); }
    // Reports 1 or 0 for the toolbar and -1 for any other bar. The ID_VIEW_STATUS_BAR check relies
    // on that -1.
    int GetControlBarState(UINT nBarID) const override
    {
        return nBarID == AFX_IDW_TOOLBAR ? (m_bToolbar ? 1 : 0) : -1;
    }
    // Ignores nBarID, so showing or hiding any bar sets the toolbar flag.
    void ShowControlBar(UINT nBarID, BOOL bShow) override { m_bToolbar = bShow; }

    static const AFX_MSGMAP* GetThisMessageMap()
    {
        static const AFX_MSGMAP_ENTRY entries[] = {
            ON_COMMAND_RANGE(ID_POPUP_FIRST, ID_POPUP_LAST, &CTestFrame::OnPopup),
            ON_COMMAND(ID_SHARED, &CTestFrame::OnShared),
            ON_COMMAND(ID_FRAME_ONLY, &CTestFrame::OnRefresh),
            ON_COMMAND_UPDATE(ID_EMPTY_UPDATE, &CTestFrame::OnRecordTable, &CTestFrame::OnUpdateRecordTable),
        };
        static const AFX_MSGMAP map{&CFrameWnd::GetThisMessageMap, entries};
        return &map;
    }
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("Orvane") {}
    void OnAbout() { g_log.push_back("app:about"); }
    static const AFX_MSGMAP* GetThisMessageMap()
    {
        static const AFX_MSGMAP_ENTRY entries[] = {ON_COMMAND(ID_APP_ONLY, &CTestApp::OnAbout)};
        static const AFX_MSGMAP map{&CWinApp::GetThisMessageMap, entries};
        return &map;
    }
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

// Members are built in the order app, frame, view, so both windows exist when the constructor
// links them. The view has to be active for any command to reach the game.
struct Routing : ::testing::Test
{
    CTestApp app;
    CTestFrame frame;
    CTestView view;
    Routing()
    {
        g_log.clear();
        app.m_pMainWnd = &frame;
        frame.SetActiveView(&view);
    }
    // Runs one update pass for nID, starting at the frame. It returns the CCmdUI so a test can
    // read m_bEnabled, m_nCheck and m_bRadio.
    CCmdUI Update(UINT nID)
    {
        CCmdUI ui(nID);
        ui.DoUpdate(&frame, TRUE);
        return ui;
    }
};
} // namespace

TEST_F(Routing, EachCommandReachesTheFirstTargetOnTheRoute)
{
    struct Case
    {
        UINT id;
        const char* handledBy;
    } cases[] = {
        {ID_SHARED, "game:shared"}, // the game shadows the frame's handler of the same id
        {ID_GAME_ONLY, "game:roll"},
        {ID_FRAME_ONLY, "frame:refresh"},
        {ID_APP_ONLY, "app:about"},
    };
    for (const Case& c : cases)
    {
        g_log.clear();
        // Sending through AfxGetMainWnd also checks that it returns the m_pMainWnd the fixture
        // set. A handled command makes the send return true.
        EXPECT_TRUE(AfxGetMainWnd()->SendMessage(WM_COMMAND, c.id)) << c.id;
        EXPECT_EQ(g_log, std::vector<std::string>{c.handledBy}) << c.id;
    }
    g_log.clear();
    // No target maps ID_NOBODY, so the send returns false and no handler runs.
    EXPECT_FALSE(frame.SendMessage(WM_COMMAND, ID_NOBODY));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Routing, UpdateStatesFollowTheRoute)
{
    // No handler anywhere: disabled.
    EXPECT_FALSE(Update(ID_NOBODY).m_bEnabled);
    // A command handler without an update handler: enabled by default.
    EXPECT_TRUE(Update(ID_FRAME_ONLY).m_bEnabled);
    // Only the application, at the end of the route, handles ID_APP_ONLY, and the item still
    // counts as enabled.
    EXPECT_TRUE(Update(ID_APP_ONLY).m_bEnabled);
    // An update handler that only marks the item still leaves it enabled; an empty one likewise.
    view.m_game.m_nSide = 1;
    // With m_nSide at 1, the game's update sets the radio mark. That is expected to give m_nCheck
    // 1 and m_bRadio true and to leave the item enabled.
    CCmdUI shared = Update(ID_SHARED);
    EXPECT_TRUE(shared.m_bEnabled);
    EXPECT_EQ(shared.m_nCheck, 1);
    EXPECT_TRUE(shared.m_bRadio);
    EXPECT_TRUE(Update(ID_EMPTY_UPDATE).m_bEnabled);
    // The game's own update handler decides.
    view.m_game.m_bCanRoll = false;
    CCmdUI roll = Update(ID_GAME_ONLY);
    EXPECT_FALSE(roll.m_bEnabled);
    // The flag records that an update handler called Enable on this item.
    EXPECT_TRUE(roll.m_bEnableChanged);
    // AfxIsCommandEnabled is expected to agree with the update route for the same id.
    EXPECT_FALSE(AfxIsCommandEnabled(&frame, ID_GAME_ONLY));
}

TEST_F(Routing, ADisabledCommandIsNotCarriedOutFromAMenuOrKey)
{
    view.m_game.m_bCanRoll = false;
    // The message still counts as handled, yet the log stays empty, because the update handler's
    // disable stops the command.
    EXPECT_TRUE(frame.SendMessage(WM_COMMAND, ID_GAME_ONLY));
    EXPECT_TRUE(g_log.empty());
    view.m_game.m_bCanRoll = true;
    frame.SendMessage(WM_COMMAND, ID_GAME_ONLY);
    EXPECT_EQ(g_log, std::vector<std::string>{"game:roll"});
}

TEST_F(Routing, ARangeHandlerGetsTheIdAndItsBoundsAreInclusive)
{
    // The ids one below and one above the range test the inclusive ends, and 32816 lies inside the
    // range.
    for (UINT id : {ID_POPUP_FIRST - 1, ID_POPUP_FIRST, 32816u, ID_POPUP_LAST, ID_POPUP_LAST + 1})
        frame.SendMessage(WM_COMMAND, id);
    EXPECT_EQ(frame.m_popups, (std::vector<UINT>{ID_POPUP_FIRST, 32816, ID_POPUP_LAST}));
    // Posted with the main window as lParam, as the menu bar's Alt keys do.
    frame.PostMessage(WM_COMMAND, MAKELONG(32818, 0), 1);
    // PostMessage only queues the command, so m_popups changes only after AfxPumpMessages
    // dispatches it.
    AfxPumpMessages();
    EXPECT_EQ(frame.m_popups.back(), 32818u);
}

TEST_F(Routing, HandlerInfoOnlyReportsWithoutCalling)
{
    // When given an AFX_CMDHANDLERINFO, OnCmdMsg is expected to find the handler and store the
    // game, the first target on the route, in pTarget without calling it.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(frame.OnCmdMsg(ID_SHARED, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &view.m_game);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Routing, FrameworkBarCommandsShowAndHideTheToolbar)
{
    // The frame's base map handles ID_VIEW_TOOLBAR. Its update takes the check from
    // GetControlBarState, which is 1 here, and its command hides the shown toolbar through
    // ShowControlBar.
    CCmdUI ui = Update(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, 1);
    frame.SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame.m_bToolbar);
    EXPECT_EQ(Update(ID_VIEW_TOOLBAR).m_nCheck, 0);
    // A frame without a status bar lets the update go on; nobody else handles it, so the item keeps
    // the state the routing gives a handled command.
    EXPECT_EQ(Update(ID_VIEW_STATUS_BAR).m_nCheck, 0);
}

// ID_APP_EXIT is expected to reach OnClose of whatever window m_pMainWnd names, so the local frame
// takes the fixture frame's place before the send.
TEST_F(Routing, ExitClosesTheMainWindow)
{
    struct CClosingFrame : CFrameWnd
    {
        int closes = 0;
        void OnClose() override { ++closes; }
    } main;
    app.m_pMainWnd = &main;
    main.SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(main.closes, 1);
}
