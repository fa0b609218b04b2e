// The network window on the loopback network: a cancelled set-up starts nothing and the next showing
// asks again; hosting logs its rows and titles the window; joining lists the host found and joins it, and
// a cancelled join ends its search with its socket; chat goes both ways; the peer's records reach the game
// on the user-interface thread in the order sent; ending the window leaves no session object behind, also
// while its set-up dialogs run.
#include "NetWindowTestEnv.h"

#include "game/engine/tests/EngineTestUtil.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetShared.h"
#include "game/net/window/ConnectionDialogs.h"
#include "game/net/window/NetworkDlg.h"
#include "game/res/Resource.h"
#include "platform/dplay8/tests/RawSocket.h"
#include "platform/mfc/MsgBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new NetWindowEnvironment);

namespace
{
using win32::Language;

// The game's host: what the peer's pointer records set, and whether each came on this thread.
class CThreadCheckingHost : public CFakeGameHost
{
public:
    // Captured when the fixture is built, on the test thread, which also runs the Qt event loop.
    std::thread::id uiThread = std::this_thread::get_id();
    int callsOffThread = 0;
    void SetPeerPointer(float fX, float fZ) override
    {
        // Any call from another thread is counted; the record test expects none.
        if (std::this_thread::get_id() != uiThread) ++callsOffThread;
        CFakeGameHost::SetPeerPointer(fX, fZ);
    }
    void RefreshStatistics() override
    {
        if (std::this_thread::get_id() != uiThread) ++callsOffThread;
        CFakeGameHost::RefreshStatistics();
    }
    // As the view does: the game's records go out through the network window.
    void SendGamePacket(const void* pData, std::size_t nSize) override
    {
        // With no window open, the record is dropped.
        if (g_pNetworkDlg) g_pNetworkDlg->SendGamePacket(pData, nSize);
    }
};

// The other end's window: nothing reaches a game there.
class CNoWindow : public INetworkWindow
{
public:
    void ApplyGameState(const BYTE*, std::size_t) override {}
    // Counts the move records that reach the host's side. The counter is atomic because the test
    // thread reads it while the transport calls in.
    void ApplyMoveAction(const BYTE*, std::size_t) override { ++moves; }
    void SendGameStateToOpponent() override {}
    std::atomic<int> moves{0};
};

// A joining peer that keeps what the host sends it.
class CRecordingClient : public CGameClient
{
public:
    using CGameClient::CGameClient;
    // Only a chat-relay packet that decodes is kept. Every packet then goes on to the base class,
    // so the client's session carries on as usual.
    int OnReceive(DPNID dpnidSender, const BYTE* pData, DWORD dwSize) override
    {
        CChatPacket chat;
        WORD wType = 0;
        if (PeekPacketType(pData, dwSize, wType) && wType == PACKET_CHAT_RELAY &&
            DecodePacket(pData, dwSize, chat))
        {
            // Chats reads the list from the test thread, and the mutex keeps the reads and the
            // writes apart.
            std::lock_guard<std::mutex> lock(m);
            chats.push_back(chat.strText);
        }
        return CGameClient::OnReceive(dpnidSender, pData, dwSize);
    }
    std::vector<std::string> Chats()
    {
        std::lock_guard<std::mutex> lock(m);
        return chats;
    }

private:
    std::mutex m;
    std::vector<std::string> chats;
};

// What the set-up hook types and clicks. The defaults host a session over TCP/IP and press OK.
struct SetupAnswer
{
    int button = IDOK;
    int sessionRadio = IDC_SESSION_HOST;
    int protocolRadio = IDC_PROTOCOL_TCPIP;
    const char* hostIP = "";
    const char* sessionName = "Test Session";
};

void Click(CDialog& d, int id)
{
    qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->click();
}

struct NetworkWindow : ::testing::Test
{
    CThreadCheckingHost gameHost;
    CGame game{&gameHost};
    int setupOpenings = 0;
    int joinOpenings = 0;
    std::vector<SetupAnswer> setupAnswers;
    // The join dialog's part: by default wait for a session, choose row 0 and join.
    std::function<void(CDialog&)> joinAnswer = [this](CDialog& d) { ChooseFirstSession(d); };
    CDialogHookScope hook{[this](CDialog& d)
                          {
                              if (d.GetTemplateId() == IDD_SETUP_CONNECTION)
                              {
                                  // Once the answers run out, each later opening presses Cancel
                                  // with the defaults. So a test that sets no answers sees every
                                  // set-up cancelled.
                                  const SetupAnswer a = setupOpenings < static_cast<int>(setupAnswers.size())
                                                            ? setupAnswers[setupOpenings]
                                                            : SetupAnswer{IDCANCEL};
                                  ++setupOpenings;
                                  qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_HOST_IP))->setText(a.hostIP);
                                  qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_SESSION_NAME))
                                      ->setText(QString::fromUtf8(a.sessionName));
                                  Click(d, a.sessionRadio);
                                  Click(d, a.protocolRadio);
                                  Click(d, a.button);
                              }
                              else if (d.GetTemplateId() == IDD_JOIN_GAME)
                              {
                                  ++joinOpenings;
                                  joinAnswer(d);
                              }
                          }};

    void SetUp() override
    {
        win32::SetResourceLanguage(Language::English);
        g_pGame = &game;
        // Empties the shared log and chat queues, so no line from an earlier test shows up in this
        // test's window.
        TakeLogText();
        TakeChatLines();
        DPlay8SetPort(0); // each host takes a free port
    }
    void TearDown() override
    {
        // Ends any window the test left. Running the events and the deferred deletes then lets the
        // window object go before the globals are checked.
        if (g_pNetworkDlg) DestroyNetworkWindow(g_pNetworkDlg);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g_pNetworkDlg, nullptr);
        EXPECT_EQ(g_pGameServer, nullptr);
        EXPECT_EQ(g_pGameClient, nullptr);
        DPlay8SetPort(2302);
    }

    CNetworkDlg* Open()
    {
        // The window is registered as g_pNetworkDlg before Create, as its creator must do. Showing
        // it unstarted opens the set-up, which the tests wait for with AwaitSetups or
        // ProcessUntil.
        auto* pDlg = new CNetworkDlg;
        g_pNetworkDlg = pDlg;
        EXPECT_TRUE(pDlg->Create());
        pDlg->ShowWindow(SW_SHOWNORMAL);
        return pDlg;
    }
    // Runs the event loop until the set-up has run n times.
    bool AwaitSetups(int n)
    {
        // Runs events until the hook has counted n set-up openings, and returns ProcessUntil's
        // answer.
        return ProcessUntil([&] { return setupOpenings >= n; });
    }
    // One refresh of the window has passed.
    static void AwaitRefresh()
    {
        QElapsedTimer t;
        t.start();
        // Waits 1.5 periods, 750 ms at 500 ms, so at least one IDT_NET_REFRESH tick has drained
        // the queues into the lists.
        ProcessUntil([&] { return t.elapsed() > 3 * static_cast<int>(NET_REFRESH_PERIOD) / 2; });
    }
    static std::vector<std::string> Rows(const CNetworkDlg& d)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < d.m_lstLog.GetItemCount(); ++i)
            rows.push_back(d.m_lstLog.GetItemText(i));
        return rows;
    }
    static std::vector<std::string> ChatRows(const CNetworkDlg& d)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < d.m_lstChat.GetCount(); ++i)
            rows.push_back(d.m_lstChat.GetText(i));
        return rows;
    }
    void ChooseFirstSession(CDialog& d)
    {
        auto& join = static_cast<CJoinGameDlg&>(d);
        // The rows come from the window's IDT_JOIN_LIST refills of the sessions found. Then row 0
        // is chosen and Join is clicked.
        ASSERT_TRUE(ProcessUntil([&] { return join.m_list.GetItemCount() > 0; }));
        join.m_list.List()->setCurrentRow(0);
        Click(d, IDOK);
    }
    // A host of the test's own on a free port, and the port set for the window's search.
    WORD HostWithoutWindow(CGameServer& server, const char* pszSession)
    {
        // Start(0) returns 0 on success. The port the host really bound is then read back and set
        // as the port the window searches and joins.
        SetSessionName(pszSession);
        EXPECT_EQ(server.Start(0), 0);
        const WORD port = DPlay8GetHostPort(server.m_pServer->m_pServer);
        DPlay8SetPort(port);
        return port;
    }
};

std::string Title(UINT nFormat, const std::string& name, int id = -1)
{
    std::string format, credit;
    win32::LoadResString(nFormat, format);
    win32::LoadResString(IDS_NET_TITLE_CREDIT, credit);
    char buf[512];
    // The client format takes the player id before the name; the host format takes only the name
    // and the credit.
    if (id >= 0)
        std::snprintf(buf, sizeof buf, format.c_str(), id, name.c_str(), credit.c_str());
    else
        std::snprintf(buf, sizeof buf, format.c_str(), name.c_str(), credit.c_str());
    return buf;
}
} // namespace

TEST_F(NetworkWindow, CancelStartsNothingAndEveryShowingAsksAgain)
{
    CNetworkDlg* d = Open();
    // No answers are set, so the set-up is cancelled: no server, no client, no log rows, and the
    // template's caption stays.
    ASSERT_TRUE(AwaitSetups(1));
    AwaitRefresh();
    EXPECT_FALSE(d->m_bStarted);
    EXPECT_EQ(g_pGameServer, nullptr);
    EXPECT_EQ(g_pGameClient, nullptr);
    EXPECT_EQ(d->windowTitle().toStdString(), "NetTest");
    EXPECT_TRUE(Rows(*d).empty());
    // With neither a server nor a client, SendGamePacket returns 0, and the buttons below create
    // neither.
    EXPECT_EQ(d->SendGamePacket("\x07", 1), 0);
    Click(*d, IDC_NET_PACKET_INFO); // with no session: nothing to tell
    Click(*d, IDC_NET_SEND);
    EXPECT_EQ(g_pGameServer, nullptr);
    EXPECT_EQ(g_pGameClient, nullptr);

    // "Network state" on the window still shown, and after hiding it: each asks again.
    d->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(AwaitSetups(2));
    // IDOK on the network window is its Hide button.
    Click(*d, IDOK); // "Hide"
    EXPECT_FALSE(d->isVisible());
    d->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(AwaitSetups(3));
    AwaitRefresh();
    EXPECT_EQ(setupOpenings, 3) << "one opening per showing";
    EXPECT_EQ(joinOpenings, 0);
}

TEST_F(NetworkWindow, HostingLogsItsRowsAndTitlesTheWindowInTheSetsLanguage)
{
    for (Language lang : {Language::English, Language::Russian})
    {
        SCOPED_TRACE(lang == Language::English ? "English" : "Russian");
        win32::SetResourceLanguage(lang);
        setupAnswers = {SetupAnswer{}};
        setupOpenings = 0;
        CNetworkDlg* d = Open();
        ASSERT_TRUE(AwaitSetups(1));
        ASSERT_TRUE(ProcessUntil([&] { return Rows(*d).size() >= 5; }));
        AwaitRefresh();
        // Each drain of the log ends with an empty row, so the fifth row is blank.
        const std::vector<std::string> expected = {"Protocol: TCP/IP", "Starting Host...", "Host started.",
                                                   "Waiting for opponent to connect...", ""};
        EXPECT_EQ(Rows(*d), expected);
        EXPECT_EQ(d->windowTitle().toStdString(), Title(IDS_NET_TITLE_HOST, "Test Session"));
        EXPECT_TRUE(d->m_bStarted);
        EXPECT_TRUE(d->m_bHost);
        EXPECT_EQ(game.m_bNetworkGame, 0) << "nobody has joined: the game plays locally";
        EXPECT_EQ(game.m_bNetClient, 0);
        ASSERT_NE(g_pGameServer, nullptr);
        // The options button stays disabled while hosting.
        EXPECT_FALSE(d->GetDlgItem(IDC_NET_OPTIONS)->isEnabled());
        // Each click raises the server's log level by one: 1, then 2 here.
        Click(*d, IDC_NET_PACKET_INFO);
        EXPECT_EQ(g_pGameServer->m_nLogLevel.load(), 1u);
        Click(*d, IDC_NET_PACKET_INFO);
        EXPECT_EQ(g_pGameServer->m_nLogLevel.load(), 2u);
        // Started: showing the window again asks nothing.
        d->ShowWindow(SW_HIDE);
        d->ShowWindow(SW_SHOWNORMAL);
        AwaitRefresh();
        EXPECT_EQ(setupOpenings, 1);
        // With no set-up running, DestroyNetworkWindow clears the window and the server at once.
        DestroyNetworkWindow(d);
        EXPECT_EQ(g_pNetworkDlg, nullptr);
        EXPECT_EQ(g_pGameServer, nullptr);
    }
}

TEST_F(NetworkWindow, AHostThatCannotStartSaysSoAndIsNotStarted)
{
    struct Case
    {
        int protocol;
        bool portTaken;
        const char* row;
    };
    CGameServer other;
    const Case cases[] = {
        {IDC_PROTOCOL_IPX, false, "IPX is not available on this system; choose TCP/IP."},
        {IDC_PROTOCOL_TCPIP, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.protocol);
        // HostWithoutWindow points the window's port at the one other already holds, so the
        // window's host finds it taken.
        if (c.portTaken) HostWithoutWindow(other, "Already here");
        TakeLogText();
        setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_HOST, c.protocol}};
        setupOpenings = 0;
        CNetworkDlg* d = Open();
        ASSERT_TRUE(AwaitSetups(1));
        AwaitRefresh();
        const std::vector<std::string> rows = Rows(*d);
        // The failure row names the port the window tried, which DPlay8GetPort reads back.
        const std::string failure = c.row ? c.row
                                          : "Host FAILED to start: port " + std::to_string(DPlay8GetPort()) +
                                                " is in use or cannot be opened";
        EXPECT_NE(std::find(rows.begin(), rows.end(), failure), rows.end());
        EXPECT_EQ(std::find(rows.begin(), rows.end(), "Host started."), rows.end());
        EXPECT_FALSE(d->m_bStarted);
        // A failed start leaves the server object in place, with no transport inside it.
        EXPECT_EQ(g_pGameServer->m_pServer, nullptr);
        // Not started: the next showing asks again and replaces what this attempt left.
        d->ShowWindow(SW_SHOWNORMAL);
        ASSERT_TRUE(AwaitSetups(2));
        DestroyNetworkWindow(d);
    }
}

TEST_F(NetworkWindow, AJoinThatCannotStartOrFailsSaysSoAndIsNotStarted)
{
    // Over IPX the address typed is not asked: the search would cover the local network, and IPX is
    // refused before the join dialog opens.
    setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_IPX, "127.0.0.1", "Guest"}};
    CNetworkDlg* d = Open();
    ASSERT_TRUE(AwaitSetups(1));
    AwaitRefresh();
    std::vector<std::string> expected = {"Protocol: IPX", "Starting Client...", "Enumerating Sessions",
                                         "IPX is not available on this system; choose TCP/IP.", ""};
    EXPECT_EQ(Rows(*d), expected);
    EXPECT_FALSE(d->m_bStarted);
    EXPECT_EQ(joinOpenings, 0);
    DestroyNetworkWindow(d);

    // The host goes away between the listing and the join.
    CNoWindow hostWindow;
    CGameServer server(&hostWindow);
    HostWithoutWindow(server, "Leaving");
    TakeLogText();
    setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, "127.0.0.1", "Guest"}};
    setupOpenings = 0;
    joinAnswer = [&](CDialog& dlg)
    {
        auto& join = static_cast<CJoinGameDlg&>(dlg);
        ASSERT_TRUE(ProcessUntil([&] { return join.m_list.GetItemCount() > 0; }));
        join.m_list.List()->setCurrentRow(0);
        // The host stops after its row is chosen and before Join is clicked, so the join fails and
        // the window stays unstarted.
        server.Stop();
        Click(dlg, IDOK);
    };
    d = Open();
    ASSERT_TRUE(ProcessUntil([&] { return joinOpenings == 1; }));
    AwaitRefresh();
    const std::vector<std::string> rows = Rows(*d);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Join session FAILED"), rows.end());
    EXPECT_FALSE(d->m_bStarted);
    // Not started: Network state asks again.
    d->ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(AwaitSetups(2));
}

TEST_F(NetworkWindow, JoiningListsTheHostOnTheLoopbackAndJoinsIt)
{
    CNoWindow hostWindow;
    CGameServer server(&hostWindow);
    HostWithoutWindow(server, "Evening match");
    setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, "127.0.0.1", "Guest"}};
    std::vector<std::string> listed;
    bool okWhileEmpty = true;
    joinAnswer = [&](CDialog& d)
    {
        auto& join = static_cast<CJoinGameDlg&>(d);
        // Read first, before any session is listed: Join must start disabled.
        okWhileEmpty = d.GetDlgItem(IDOK)->isEnabled();
        ASSERT_TRUE(ProcessUntil([&] { return join.m_list.GetItemCount() > 0; }));
        EXPECT_EQ(d.GetDlgItemText(IDC_JOIN_STATUS), win32::LoadResString(IDS_NET_JOIN_CHOOSE));
        join.m_list.List()->setCurrentRow(0);
        // Refills keep the row chosen.
        QElapsedTimer t;
        t.start();
        // 1200 ms covers more than two 500 ms refills, and the chosen row must survive them.
        ProcessUntil([&] { return t.elapsed() > 1200; });
        EXPECT_EQ(join.m_nSelected, 0);
        EXPECT_TRUE(join.m_list.List()->item(0)->isSelected());
        for (int i = 0; i < join.m_list.GetItemCount(); ++i)
            listed.push_back(join.m_list.GetItemText(i));
        Click(d, IDOK);
    };
    CNetworkDlg* d = Open();
    ASSERT_TRUE(AwaitSetups(1));
    ASSERT_TRUE(ProcessUntil([&] { return joinOpenings == 1 && d->m_bStarted; }));
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_EQ(listed, std::vector<std::string>{"Evening match"});
    // When joining, the set-up's name field gives the player's name.
    EXPECT_EQ(g_strPlayerName, "Guest");
    // The CNoWindow host never sends a game state, so the game stays local.
    EXPECT_EQ(game.m_bNetworkGame, 0) << "this host sends no game: the game stays local";
    ASSERT_TRUE(ProcessUntil([&] { return server.IsPlayerAccepted(0); }));
    // The title changes to the client format once the client knows its player id.
    ASSERT_TRUE(ProcessUntil([&] { return d->m_bTitleSet == 1; }));
    EXPECT_EQ(d->windowTitle().toStdString(),
              Title(IDS_NET_TITLE_CLIENT_ID, "Guest", g_pGameClient->m_wPlayerId.load()));
    ASSERT_TRUE(ProcessUntil([&] { return d->m_lstPlayers.GetCount() == 1; }));
    EXPECT_EQ(d->m_lstPlayers.GetText(0), "Guest");
    const std::vector<std::string> rows = Rows(*d);
    for (const char* row :
         {"Protocol: TCP/IP", "Starting Client...", "Enumerating Sessions at IP=127.0.0.1..."})
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
}

TEST_F(NetworkWindow, TheJoinListSaysWhyNothingIsListed)
{
    // No host on the port searched, and a host name that names nobody.
    struct Case
    {
        const char* host;
        std::string expected;
    } cases[] = {
        {"127.0.0.1", win32::LoadResString(IDS_NET_JOIN_SEARCHING)},
        {"no.such.host!", "The host 'no.such.host!' cannot be found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host);
        setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, c.host, "Guest"}};
        setupOpenings = 0;
        std::string status;
        joinAnswer = [&](CDialog& dlg)
        {
            // The status reads the choose text on opening, before the search has reported
            // anything.
            EXPECT_EQ(dlg.GetDlgItemText(IDC_JOIN_STATUS), win32::LoadResString(IDS_NET_JOIN_CHOOSE));
            // The wait's result is ignored, so a mismatch shows the last status seen rather than a
            // timeout.
            ProcessUntil([&] { return dlg.GetDlgItemText(IDC_JOIN_STATUS) == c.expected; });
            status = dlg.GetDlgItemText(IDC_JOIN_STATUS);
            Click(dlg, IDCANCEL);
        };
        CNetworkDlg* d = Open();
        ASSERT_TRUE(ProcessUntil([&] { return !status.empty(); }));
        EXPECT_EQ(status, c.expected);
        DestroyNetworkWindow(d);
    }
}

TEST_F(NetworkWindow, ACancelledJoinEndsItsSearchAndGivesUpItsSocket)
{
    // The search goes where the test catches it, which tells the port the search's socket holds.
    CSearchCatcher catcher;
    ASSERT_NE(catcher.port, 0);
    DPlay8SetPort(catcher.port);
    setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, "127.0.0.1", "Guest"}};
    WORD searchPort = 0;
    joinAnswer = [&](CDialog& dlg)
    {
        // A non-empty catch means a search datagram arrived; searchPort gets its source port,
        // which the open dialog still holds.
        ASSERT_FALSE(catcher.Catch(10000, &searchPort).empty());
        EXPECT_FALSE(CSearchCatcher::PortIsFree(searchPort));
        Click(dlg, IDCANCEL);
    };
    CNetworkDlg* d = Open();
    // Waiting until the set-up has returned makes sure the window's clean-up after the cancel has
    // run before the port is checked.
    ASSERT_TRUE(ProcessUntil([&] { return joinOpenings == 1 && !d->IsInSetup(); }));
    EXPECT_FALSE(d->m_bStarted);
    ASSERT_NE(searchPort, 0);
    EXPECT_TRUE(CSearchCatcher::PortIsFree(searchPort)) << "the search still holds its socket";
}

TEST_F(NetworkWindow, EditsTakeOnlyWhatFitsTheirPacketFields)
{
    // Typed or pasted at the cursor: what does not fit in the field's bytes is left out, whole characters.
    struct Case
    {
        const char* name;
        std::string before;
        std::string inserted;
        std::size_t bytesAfter;
    } chatCases[] = {
        {"Cyrillic line", "", std::string(600 * 2, '\0'), 1022},
        {"one more letter fits", std::string(1022, 'a'), "bc", 1023},
        {"a full line takes nothing", std::string(1023, 'a'), "Ж", 1023},
        {"no half of a four-byte character", std::string(1021, 'a'), "\xF0\x9F\x98\x80", 1021},
    };
    // Fills the 1200-byte placeholder with 600 two-byte letters.
    for (std::size_t i = 0; i < 600; ++i)
        chatCases[0].inserted.replace(2 * i, 2, "Ж");
    CNetworkDlg* d = Open();
    ASSERT_TRUE(AwaitSetups(1)); // cancelled: the window stays to be tried
    auto* chat = qobject_cast<QLineEdit*>(d->GetDlgItem(IDC_NET_CHAT_EDIT));
    ASSERT_NE(chat, nullptr);
    for (const Case& c : chatCases)
    {
        chat->setText(QString::fromStdString(c.before));
        chat->end(false);
        chat->insert(QString::fromStdString(c.inserted));
        const std::string text = chat->text().toStdString();
        EXPECT_EQ(text.size(), c.bytesAfter) << c.name;
        // Cutting at the full length changes nothing, so the text ends on a character boundary.
        EXPECT_EQ(std::string(CutUtf8(text, text.size())), text) << c.name;
    }

    // The session name of the set-up dialog goes into a 64-byte field.
    std::size_t nameBytes = 0;
    CDialogHookScope naming(
        [&](CDialog& setup)
        {
            auto* name = qobject_cast<QLineEdit*>(setup.GetDlgItem(IDC_SESSION_NAME));
            name->clear();
            // 40 two-byte letters are 80 bytes. 32 letters would already be 64 bytes, which the
            // edit does not take, so 31 stay.
            name->insert(QString(40, QChar(0x0416)));
            nameBytes = name->text().toUtf8().size();
            Click(setup, IDCANCEL);
        });
    d->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(ProcessUntil([&] { return nameBytes != 0; }));
    EXPECT_EQ(nameBytes, 62u) << "31 letters of two bytes";
}

TEST_F(NetworkWindow, WhenTheSessionEndsTheGameSaysSoAndGoesOnLocally)
{
    std::vector<std::string> boxes;
    CMessageBoxHookScope boxHook(
        [&](std::string_view text, std::string_view, UINT)
        {
            boxes.emplace_back(text);
            return IDOK;
        });
    const std::string ended = win32::LoadResString(IDS_NET_SESSION_ENDED);
    auto position = [&]
    {
        // The position is the board's points plus the side to move, and it is compared before and
        // after the session ends.
        std::vector<int> v(game.m_nAbsBoard, game.m_nAbsBoard + BOARD_POINTS);
        v.push_back(game.m_pos.nSide);
        return v;
    };

    // Joined: the host's game arrives, then the host goes away.
    {
        CNoWindow hostWindow;
        CGameServer server(&hostWindow);
        HostWithoutWindow(server, "Short match");
        setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, "127.0.0.1", "Guest"}};
        CNetworkDlg* d = Open();
        ASSERT_TRUE(ProcessUntil([&] { return d->m_bStarted == 1 && server.IsPlayerAccepted(0); }));
        CFakeGameHost senderHost;
        CGame sender(&senderHost);
        // g_pGame must name the game that the window feeds, not sender, which was made after
        // SetUp.
        g_pGame = &game;
        sender.NewGame(VARIANT_LONG);
        CGameStatePacket state;
        sender.BuildGameState(state);
        BYTE data[GAME_STATE_SIZE];
        EncodePacket(state, data);
        ASSERT_EQ(server.Send(data, sizeof data, 1, 1, 0), 1);
        ASSERT_TRUE(ProcessUntil([&] { return game.m_bNetworkGame == 1; }));
        EXPECT_EQ(game.m_bNetClient, 1);
        const std::vector<int> before = position();
        // Stopping the host ends the session. The message box, the switch back to local play and
        // the window's reset follow on the event loop.
        server.Stop();
        ASSERT_TRUE(ProcessUntil([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes, std::vector<std::string>{ended});
        EXPECT_EQ(game.m_bNetworkGame, 0);
        EXPECT_EQ(game.m_bNetClient, 0);
        EXPECT_EQ(position(), before) << "the game goes on from the same position";
        EXPECT_EQ(g_pNetworkDlg, d) << "the window stays";
        EXPECT_EQ(g_pGameClient, nullptr);
        EXPECT_FALSE(d->m_bStarted);
        d->ShowWindow(SW_SHOWNORMAL);
        EXPECT_TRUE(AwaitSetups(2)) << "showing it again asks for a new connection";
        DestroyNetworkWindow(d);
    }

    // Hosting: a client joins and gets the game, then leaves.
    boxes.clear();
    setupOpenings = 0;
    setupAnswers = {SetupAnswer{}};
    // Port 0 lets the window's host take a free port. That port is then read back so the peer can
    // search for it.
    DPlay8SetPort(0);
    CNetworkDlg* d = Open();
    ASSERT_TRUE(ProcessUntil([&] { return d->m_bStarted == 1; }));
    EXPECT_EQ(game.m_bNetworkGame, 0);
    DPlay8SetPort(DPlay8GetHostPort(g_pGameServer->m_pServer->m_pServer));
    {
        CNoWindow peerWindow;
        CGameClient peer(&peerWindow);
        ASSERT_EQ(peer.Start("127.0.0.1", 0), 0);
        char names[NET_MAX_HOSTS][NET_HOST_NAME_LENGTH];
        ASSERT_TRUE(ProcessUntil([&] { return peer.GetFoundHosts(names) > 0; }));
        ASSERT_EQ(peer.Join(0), 0);
        ASSERT_TRUE(ProcessUntil([&] { return game.m_bNetworkGame == 1; }));
        EXPECT_EQ(game.m_bNetClient, 0);
        EXPECT_TRUE(boxes.empty());
    }
    const std::vector<int> before = position();
    ASSERT_TRUE(ProcessUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{ended});
    EXPECT_EQ(game.m_bNetworkGame, 0);
    EXPECT_EQ(position(), before);
    EXPECT_EQ(g_pGameServer, nullptr);
    EXPECT_FALSE(d->m_bStarted);
    d->ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(AwaitSetups(2));
}

TEST_F(NetworkWindow, ChatGoesBothWays)
{
    setupAnswers = {SetupAnswer{}};
    CNetworkDlg* d = Open();
    ASSERT_TRUE(ProcessUntil([&] { return d->m_bStarted == 1; }));
    DPlay8SetPort(DPlay8GetHostPort(g_pGameServer->m_pServer->m_pServer));
    // The peer runs in the same process and reads this global, so its chat reaches the host
    // prefixed with "Guest".
    g_strPlayerName = "Guest";
    CNoWindow peerWindow;
    CRecordingClient peer(&peerWindow);
    ASSERT_EQ(peer.Start("127.0.0.1", 0), 0);
    char names[NET_MAX_HOSTS][NET_HOST_NAME_LENGTH];
    ASSERT_TRUE(ProcessUntil([&] { return peer.GetFoundHosts(names) > 0; }));
    ASSERT_EQ(peer.Join(0), 0);
    ASSERT_TRUE(ProcessUntil([&] { return peer.m_bAccepted.load() == 1; }));

    // Empty text sends nothing; the window shows a line only at its next refresh.
    d->SetDlgItemText(IDC_NET_CHAT_EDIT, "");
    // Empty text sends nothing: the peer gets exactly one chat, and no bare "SERVER: " row
    // appears.
    Click(*d, IDC_NET_SEND);
    d->SetDlgItemText(IDC_NET_CHAT_EDIT, "Добрый вечер");
    Click(*d, IDC_NET_SEND);
    EXPECT_EQ(d->GetDlgItemText(IDC_NET_CHAT_EDIT), "Добрый вечер") << "the edit keeps its text";
    ASSERT_TRUE(ProcessUntil([&] { return !peer.Chats().empty(); }));
    EXPECT_EQ(peer.Chats(), std::vector<std::string>{"Добрый вечер"});

    peer.SendChat("good evening");
    ASSERT_TRUE(ProcessUntil(
        [&]
        {
            const auto rows = ChatRows(*d);
            return std::find(rows.begin(), rows.end(), "Guest: good evening") != rows.end();
        }));
    const auto rows = ChatRows(*d);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "SERVER: Добрый вечер"), rows.end());
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "SERVER: "), 0);
}

TEST_F(NetworkWindow, TheLogAndChatListsKeepTheirNewestRowsOnly)
{
    setupAnswers = {SetupAnswer{}};
    CNetworkDlg* d = Open();
    ASSERT_TRUE(ProcessUntil([&] { return d->m_bStarted == 1; }));
    // Refreshes with more lines than the lists keep, as a flooding peer would bring them.
    int nLog = 0, nChat = 0;
    // 8 refreshes of 500 lines each bring 4000 log lines, twice what the list keeps. Calling
    // OnTimer directly drains at once, without waiting for the timer.
    for (int refresh = 0; refresh < 8; ++refresh)
    {
        for (int i = 0; i < 500; ++i)
            AppendLogLine("log " + std::to_string(nLog++));
        for (std::size_t i = 0; i < NET_CHAT_LINES_WAITING; ++i)
            AppendChatLine("chat " + std::to_string(nChat++));
        d->OnTimer(IDT_NET_REFRESH);
    }
    EXPECT_EQ(d->m_lstLog.GetItemCount(), NET_LOG_ROWS);
    EXPECT_EQ(d->m_nLogLines, NET_LOG_ROWS);
    // Every drain ends with an empty row; the row before it is the newest line.
    EXPECT_EQ(d->m_lstLog.GetItemText(NET_LOG_ROWS - 2), "log " + std::to_string(nLog - 1));
    const auto rows = ChatRows(*d);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(NET_CHAT_ROWS));
    EXPECT_EQ(rows.back(), "chat " + std::to_string(nChat - 1));
    // 8 times NET_CHAT_LINES_WAITING chat lines arrive; the oldest row kept is number nChat minus
    // 1000.
    EXPECT_EQ(rows.front(), "chat " + std::to_string(nChat - NET_CHAT_ROWS));
}

TEST_F(NetworkWindow, TheHostsRecordsReachTheGameOnThisThreadInTheOrderSent)
{
    // The host's game: its player has picked a stone and moves the pointer with it.
    CFakeGameHost senderHost;
    CGame sender(&senderHost);
    g_pGame = &game;
    sender.m_nEndTurnMode = ENDTURN_MANUAL;
    sender.NewGame(VARIANT_LONG);
    sender.SetHumanSide(HUMAN_HOT_SEAT);
    // Rolls up to 50 times until some stone can be picked; the first marked point is then its
    // source.
    for (int i = 0; i < 50 && sender.m_nPickSources <= 0; ++i)
        sender.OnRollDice();
    ASSERT_GT(sender.m_nPickSources, 0);
    int source = 0;
    while (source < BOARD_POINTS && !sender.m_bPointMark[source])
        ++source;
    ASSERT_LT(source, BOARD_POINTS);
    ASSERT_TRUE(sender.PickStone(source, sender.m_pos.nSide));
    CGameStatePacket state;
    sender.BuildGameState(state);
    // The state says it was sent by the side to move, whose player holds the stone.
    state.nSenderSide = state.nSide;
    BYTE stateData[GAME_STATE_SIZE];
    EncodePacket(state, stateData);

    CNoWindow hostWindow;
    CGameServer server(&hostWindow);
    HostWithoutWindow(server, "Records");
    setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, "127.0.0.1", "Guest"}};
    CNetworkDlg* d = Open();
    ASSERT_TRUE(ProcessUntil([&] { return d->m_bStarted == 1 && server.IsPlayerAccepted(0); }));

    constexpr int kMoves = 200;
    // The state goes first, then 199 pointer moves with x = i and z = -i. All must reach the game
    // in that order, on this thread, and none may be refused.
    ASSERT_EQ(server.Send(stateData, sizeof stateData, 1, 1, 0), 1);
    for (int i = 1; i < kMoves; ++i)
    {
        CMoveActionPacket move;
        move.nAction = MOVEACTION_POINTER;
        move.nPoint = source;
        move.fX = static_cast<float>(i);
        move.fZ = -static_cast<float>(i);
        BYTE data[MOVE_ACTION_SIZE];
        EncodePacket(move, data);
        server.Send(data, sizeof data, 1, 1, 0);
    }
    ASSERT_TRUE(ProcessUntil([&] { return static_cast<int>(gameHost.peerPointers.size()) >= kMoves - 1; }));
    EXPECT_TRUE(game.m_bHolding);
    EXPECT_EQ(game.m_nHeldFrom, source);
    ASSERT_EQ(gameHost.peerPointers.size(), static_cast<std::size_t>(kMoves - 1));
    for (int i = 1; i < kMoves; ++i)
        ASSERT_EQ(gameHost.peerPointers[i - 1], std::make_pair(static_cast<float>(i), -static_cast<float>(i)))
            << i;
    EXPECT_EQ(gameHost.callsOffThread, 0);
    AwaitRefresh();
    const std::vector<std::string> rows = Rows(*d);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& r) { return r.find("refused") != std::string::npos; }),
              0);

    // The game's own records go to the host through the window.
    const int before = hostWindow.moves.load();
    // The game's own record travels through gameHost.SendGamePacket, the window and the client,
    // and shows as one more move at the host.
    game.SendMoveAction(MOVEACTION_POINTER, source, 1.0f, 2.0f);
    EXPECT_TRUE(ProcessUntil([&] { return hostWindow.moves.load() == before + 1; }));
}

TEST_F(NetworkWindow, EndingTheWindowLeavesNothingBehindEvenWhileItAsks)
{
    // While the set-up dialog is open.
    {
        CNetworkDlg* d = Open();
        QPointer<CNetworkDlg> watch(d);
        bool ended = false;
        CDialogHookScope asking(
            [&](CDialog& setup)
            {
                // The window is told to go while its dialog asks.
                DestroyNetworkWindow(g_pNetworkDlg);
                ended = setup.IsEnded();
            });
        ASSERT_TRUE(ProcessUntil([&] { return ended; }));
        ASSERT_TRUE(ProcessUntil(
            [&]
            {
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return watch.isNull();
            }));
        EXPECT_EQ(g_pNetworkDlg, nullptr);
        EXPECT_EQ(g_pGameServer, nullptr);
        EXPECT_EQ(g_pGameClient, nullptr);
    }
    // While the join dialog lists sessions.
    {
        CNoWindow hostWindow;
        CGameServer server(&hostWindow);
        HostWithoutWindow(server, "Going");
        setupAnswers = {SetupAnswer{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, "127.0.0.1", "Guest"}};
        setupOpenings = 0;
        joinAnswer = [&](CDialog& join)
        {
            ASSERT_NE(g_pGameClient, nullptr);
            // Inside the join dialog the client already exists. Ending the window closes the
            // dialog and removes the client at once.
            DestroyNetworkWindow(g_pNetworkDlg);
            EXPECT_TRUE(join.IsEnded());
            EXPECT_EQ(g_pGameClient, nullptr);
        };
        CNetworkDlg* d = Open();
        QPointer<CNetworkDlg> watch(d);
        ASSERT_TRUE(ProcessUntil(
            [&]
            {
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return watch.isNull();
            }));
        EXPECT_EQ(joinOpenings, 1);
    }
    // During a session: the records already on their way are dropped with the window.
    {
        setupAnswers = {SetupAnswer{}};
        setupOpenings = 0;
        CNetworkDlg* d = Open();
        ASSERT_TRUE(ProcessUntil([&] { return d->m_bStarted == 1; }));
        TakeChatLines();
        // A chat line waiting and a move record already posted belong to the session being ended.
        // Both are dropped rather than shown or applied after the window goes.
        AppendChatLine("waiting");
        d->ApplyMoveAction(reinterpret_cast<const BYTE*>("x"), 1);
        DestroyNetworkWindow(d);
        QApplication::processEvents();
        EXPECT_TRUE(TakeChatLines().empty()) << "the chat lines waiting are dropped";
        EXPECT_EQ(g_pGameServer, nullptr);
    }
}

TEST_F(NetworkWindow, ARowChosenInAnEarlierJoinListIsNotChosenAgain)
{
    CNoWindow hostWindow;
    CGameServer server(&hostWindow);
    HostWithoutWindow(server, "Twice");
    const SetupAnswer join{IDOK, IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP, "127.0.0.1", "Guest"};
    setupAnswers = {join, join};
    bool staleChosen = true, okEnabled = true;
    joinAnswer = [&](CDialog& dlg)
    {
        auto& list = static_cast<CJoinGameDlg&>(dlg);
        ASSERT_TRUE(ProcessUntil([&] { return list.m_list.GetItemCount() > 0; }));
        // The first opening chooses row 0 and is then cancelled.
        if (joinOpenings == 1)
            list.m_list.List()->setCurrentRow(0); // chosen, then cancelled
        else
        {
            QElapsedTimer t;
            t.start();
            // Three periods, 1500 ms, of refills must not choose the earlier row again or enable
            // Join.
            ProcessUntil([&] { return t.elapsed() > 3 * static_cast<int>(NET_REFRESH_PERIOD); });
            staleChosen = list.m_nSelected != -1 || !list.m_list.List()->selectedItems().isEmpty();
            okEnabled = dlg.GetDlgItem(IDOK)->isEnabled();
        }
        Click(dlg, IDCANCEL);
    };
    CNetworkDlg* d = Open();
    ASSERT_TRUE(ProcessUntil([&] { return joinOpenings == 1; }));
    EXPECT_FALSE(d->m_bStarted);
    d->ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(ProcessUntil([&] { return joinOpenings == 2; }));
    EXPECT_FALSE(staleChosen);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(d->m_bStarted);
}
