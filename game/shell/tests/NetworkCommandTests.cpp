// The Network menu of the whole game under a virtual X server: Start network game makes the network window
// and puts the game in network mode, Network state shows it again (asking again while nothing started),
// Disconnect ends both; the items follow the window; closing the frame during a match ends the session
// at once and leaves no window behind.
#include "ShellTestEnv.h"

#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetShared.h"
#include "game/net/window/NetworkDlg.h"
#include "game/res/Resource.h"
#include "game/shell/MainFrame.h"
#include "game/shell/OrvaneApp.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/Dialog.h"

#include <QAbstractButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

// Registers the shell environment with the test framework during static initialisation, so it is
// set up before any test in this file runs.
static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
// Stands in for a network window for the test's own client peer: it only counts the game states it
// receives, and the second test waits on that count to know the host's game has reached the peer.
class CNoWindow : public INetworkWindow
{
public:
    void ApplyGameState(const BYTE*, std::size_t) override { ++states; }
    void ApplyMoveAction(const BYTE*, std::size_t) override {}
    void SendGameStateToOpponent() override {}
    std::atomic<int> states{0};
};

class NetworkCommands : public ::testing::Test
{
protected:
    // Runs from the game folder named by ORVANE_GAME_DIR when that folder exists, and uses English
    // resources; TearDown restores both the working folder and port 2302.
    void SetUp() override
    {
        m_savedDir = std::filesystem::current_path();
        if (const char* dir = std::getenv("ORVANE_GAME_DIR"); dir && std::filesystem::exists(dir))
            std::filesystem::current_path(dir);
        win32::SetResourceLanguage(win32::Language::English);
        DPlay8SetPort(0);
    }
    // ExitInstance runs only when Start ran; afterwards neither the network window nor the server
    // may outlive the application.
    void TearDown() override
    {
        if (m_started) m_app.ExitInstance();
        EXPECT_EQ(g_pNetworkDlg, nullptr);
        EXPECT_EQ(g_pGameServer, nullptr);
        DPlay8SetPort(2302);
        std::filesystem::current_path(m_savedDir);
    }
    // Starts the application and blocks until its frame is exposed, so later messages go to a
    // shown window.
    CMainFrame& Start()
    {
        EXPECT_TRUE(m_app.InitInstance());
        m_started = true;
        CMainFrame* pFrame = m_app.GetMainFrame();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pFrame));
        return *pFrame;
    }
    // Which of the three items can be chosen now.
    static std::array<bool, 3> Items(CMainFrame& f)
    {
        // AfxIsCommandEnabled returns nonzero when the command is enabled. The array is ordered
        // connect, state, disconnect: {true, false, false} means only Start network game can be
        // chosen.
        return {AfxIsCommandEnabled(&f, ID_NET_CONNECT) != 0, AfxIsCommandEnabled(&f, ID_NET_STATE) != 0,
                AfxIsCommandEnabled(&f, ID_NET_DISCONNECT) != 0};
    }

    COrvaneApp m_app;
    bool m_started = false;
    std::filesystem::path m_savedDir;
    std::vector<std::string> m_boxes;
    // Records every message box's text and answers it OK, so no box blocks the test; the first
    // test requires that none appeared.
    CMessageBoxHookScope m_boxHook{[this](std::string_view text, std::string_view, UINT)
                                   {
                                       m_boxes.emplace_back(text);
                                       return IDOK;
                                   }};
};

// Expects the control to be a button; qobject_cast yields null for any other widget.
void Click(CDialog& d, int id)
{
    qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->click();
}
} // namespace

TEST_F(NetworkCommands, TheMenuMakesShowsAndEndsTheWindowAndTheGamesNetworkMode)
{
    CMainFrame& f = Start();
    CGame& game = f.m_wndView.m_game;
    int setups = 0;
    // Cancels every dialog the game opens, counting only the connection setup dialogs, so each
    // request to connect is seen once.
    CDialogHookScope cancel(
        [&](CDialog& d)
        {
            if (d.GetTemplateId() == IDD_SETUP_CONNECTION) ++setups;
            Click(d, IDCANCEL);
        });
    using Items3 = std::array<bool, 3>;
    EXPECT_EQ(Items(f), (Items3{true, false, false}));

    f.SendMessage(WM_COMMAND, ID_NET_CONNECT);
    CNetworkDlg* pDlg = g_pNetworkDlg;
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(game.m_bNetworkGame, 0) << "no session, no peer: the game plays locally";
    // The setup dialog comes after the window is shown, so the test processes events until it has
    // been answered.
    ASSERT_TRUE(ProcessUntil([&] { return setups == 1; }));
    EXPECT_EQ(game.m_bNetworkGame, 0);
    EXPECT_EQ(game.m_bNetClient, 0) << "a local game starts new games";
    EXPECT_EQ(Items(f), (Items3{false, true, true}));
    // The command is disabled now, so sending it must not replace the existing window.
    f.SendMessage(WM_COMMAND, ID_NET_CONNECT); // disabled: at most one window
    EXPECT_EQ(g_pNetworkDlg, pDlg);

    // Cancelled: nothing started, and Network state asks again.
    pDlg->ShowWindow(SW_HIDE);
    f.SendMessage(WM_COMMAND, ID_NET_STATE);
    EXPECT_TRUE(pDlg->isVisible());
    ASSERT_TRUE(ProcessUntil([&] { return setups == 2; }));
    EXPECT_EQ(g_pGameServer, nullptr);
    EXPECT_EQ(g_pGameClient, nullptr);

    f.SendMessage(WM_COMMAND, ID_NET_DISCONNECT);
    EXPECT_EQ(g_pNetworkDlg, nullptr);
    EXPECT_EQ(game.m_bNetworkGame, 0);
    EXPECT_EQ(game.m_bNetClient, 0);
    EXPECT_EQ(Items(f), (Items3{true, false, false}));

    // Disconnect without a window still ends the game's network mode.
    game.OnNetworkStart();
    // Called directly because the Disconnect command is disabled while no window exists.
    f.OnNetDisconnect();
    EXPECT_EQ(game.m_bNetworkGame, 0);
    // The streamed message is built only when the expectation fails, so front() is read only when
    // a box exists.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(NetworkCommands, ClosingTheFrameDuringAMatchEndsTheSessionAndLeavesNoWindow)
{
    CMainFrame& f = Start();
    // Accepting each dialog with its defaults hosts a new TCP/IP game.
    CDialogHookScope host([&](CDialog& d) { Click(d, IDOK); }); // "Host New Game", TCP/IP
    f.SendMessage(WM_COMMAND, ID_NET_CONNECT);
    ASSERT_TRUE(ProcessUntil([&] { return g_pNetworkDlg && g_pNetworkDlg->m_bStarted == 1; }));
    EXPECT_EQ(f.m_wndView.m_game.m_bNetClient, 0);
    EXPECT_EQ(f.m_wndView.m_game.m_bNetworkGame, 0) << "nobody has joined: the host's game plays locally";

    // An opponent joins and gets the host's game.
    DPlay8SetPort(DPlay8GetHostPort(g_pGameServer->m_pServer->m_pServer));
    CNoWindow peerWindow;
    CGameClient peer(&peerWindow);
    ASSERT_EQ(peer.Start("127.0.0.1", 0), 0);
    char names[NET_MAX_HOSTS][NET_HOST_NAME_LENGTH];
    ASSERT_TRUE(ProcessUntil([&] { return peer.GetFoundHosts(names) > 0; }));
    ASSERT_EQ(peer.Join(0), 0);
    ASSERT_TRUE(ProcessUntil([&] { return peerWindow.states.load() > 0; }));
    EXPECT_EQ(f.m_wndView.m_game.m_bNetworkGame, 1) << "the session has its peer";

    f.close();
    EXPECT_EQ(g_pNetworkDlg, nullptr);
    EXPECT_EQ(g_pGameServer, nullptr);
    EXPECT_EQ(f.m_wndView.m_game.m_bNetworkGame, 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && dynamic_cast<CNetworkDlg*>(w)) << "a network window stayed open";
    // The peer must see the host end the session.
    ASSERT_TRUE(ProcessUntil([&] { return peer.m_pClient && peer.m_pClient->IsDisconnected(); }));
}
