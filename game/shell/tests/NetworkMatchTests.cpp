// Two running games on one machine play a network match from their menus to its announced end. Each
// chooses "Start network game", answers the connection dialogs with the mouse and the keyboard (the first
// hosts, the second joins 127.0.0.1 and picks the session it finds), and plays its own side with clicks on
// its own view while the other waits: rolls, stones lifted, put back and placed, stones hit and entered
// from the bar, as the dice give them. When the winner is announced, both write their final board, dice
// and winner, and the two must agree.
//
// A second run kills the joining game in the middle of its turn: the host must say so, leave network play
// and go on locally, the computer finishing the absent player's turn.
//
// This program is both games. The test is the host; it starts a second copy of this program on the same
// X server, which runs the same test as the joining game (ORVANE_NETMATCH_ROLE=join in its environment).
#include "GameAppTest.h"
#include "ViewMousePlay.h"
#include "tests/LoopbackPort.h"

#include "game/engine/Game.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/window/NetworkDlg.h"
#include "game/res/Resource.h"
#include "game/shell/MainFrame.h"
#include "game/shell/OrvaneApp.h"
#include "platform/dplay8/dplay8.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
// Generous limits: two games with the sanitizers on a loaded machine are slow. No result depends on them;
// they only keep a broken run from hanging.
constexpr int CONNECT_LIMIT_MS = 180000;
constexpr int GAME_LIMIT_MS = 1200000;

const char* const ROLE_VAR = "ORVANE_NETMATCH_ROLE";
const char* const PORT_VAR = "ORVANE_NETMATCH_PORT";
const char* const RESULT_VAR = "ORVANE_NETMATCH_RESULT";
const char* const PARENT_VAR = "ORVANE_NETMATCH_PARENT";
const char* const SESSION_NAME = "Evening match";
const char* const GUEST_NAME = "Guest";

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The joining game: a second copy of this program running this test, on the same display. It is killed
// when the test ends without having waited for it, so no game is left behind.
class CJoiningGame
{
public:
    ~CJoiningGame()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Start(const std::string& port, const std::string& resultPath)
    {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> args = {self, "--gtest_filter=" + CurrentTestName()};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("ORVANE_NETMATCH_", 0) != 0) env.emplace_back(*e);
        env.push_back(std::string(ROLE_VAR) + "=join");
        env.push_back(std::string(PORT_VAR) + "=" + port);
        env.push_back(std::string(RESULT_VAR) + "=" + resultPath);
        env.push_back(std::string(PARENT_VAR) + "=" + std::to_string(::getpid()));
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        return posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0;
    }
    void Kill()
    {
        if (m_pid > 0) ::kill(m_pid, SIGKILL);
    }
    // The exit status once the game has ended (-1 while it runs); 128 + signal when it was killed.
    int Poll()
    {
        if (m_pid <= 0) return m_nStatus;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return -1;
        m_pid = -1;
        m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_nStatus;
    }

private:
    static std::string CurrentTestName()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name();
    }
    pid_t m_pid = -1;
    int m_nStatus = -1;
};

// The final position as both games must see it.
std::string FinalPosition(const CGame& g, const std::vector<RecordedBox>& announced)
{
    std::ostringstream out;
    out << "board";
    for (int v : g.m_nAbsBoard)
        out << ' ' << v;
    out << "\nborne off " << g.m_pos.nBorneOff[SIDE_WHITE] << ' ' << g.m_pos.nBorneOff[SIDE_BLACK] << "\nbar "
        << g.m_pos.nBar[SIDE_WHITE] << ' ' << g.m_pos.nBar[SIDE_BLACK] << "\ndice " << g.m_nDieValue[0] << ' '
        << g.m_nDieValue[1] << " side " << g.m_pos.nSide << " rolls " << g.m_nRolls[0] << ' ' << g.m_nRolls[1]
        << " generator " << g.m_nRandSeed << "\nhit " << g.m_nStonesHit[0] << ' ' << g.m_nStonesHit[1]
        << " rolled " << g.m_nPipsRolled[0] << ' ' << g.m_nPipsRolled[1] << "\nover " << g.m_bGameOver
        << " winner "
        << (g.m_pos.nBorneOff[SIDE_WHITE] == STONES_PER_SIDE   ? "white"
            : g.m_pos.nBorneOff[SIDE_BLACK] == STONES_PER_SIDE ? "black"
                                                               : "none")
        << "\n";
    for (const RecordedBox& box : announced)
        out << "announced " << box.text << "\n";
    return out.str();
}

// The stones as a game sees them, to tell when two games agree.
std::string BoardText(const CGame& g)
{
    std::ostringstream out;
    for (int v : g.m_nAbsBoard)
        out << v << ' ';
    out << "bar " << g.m_pos.nBar[SIDE_WHITE] << ' ' << g.m_pos.nBar[SIDE_BLACK] << " off "
        << g.m_pos.nBorneOff[SIDE_WHITE] << ' ' << g.m_pos.nBorneOff[SIDE_BLACK] << " side " << g.m_pos.nSide;
    return out.str();
}

// Written whole under its name, so a reader never sees half of it.
void WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream(path + ".tmp") << text;
    std::filesystem::rename(path + ".tmp", path);
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QAbstractButton* Button(CDialog& d, int id)
{
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
}

// Replaces an edit's text through the keyboard.
void Type(CDialog& d, int id, const char* text)
{
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    EXPECT_EQ(edit->text().toStdString(), text);
}

class NetworkMatch : public GameAppTest
{
protected:
    void SetUp() override
    {
        m_bJoin = Env(ROLE_VAR) == "join";
        if (m_bJoin)
        {
            // The joining game goes with the test that started it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (std::to_string(::getppid()) != Env(PARENT_VAR)) std::_Exit(3);
        }
        GameAppTest::SetUp();
        m_savedMove = g_nMoveDelay;
        m_savedRoll = g_nRollDelay;
    }
    void TearDown() override
    {
        g_nMoveDelay = m_savedMove;
        g_nRollDelay = m_savedRoll;
        GameAppTest::TearDown();
        DPlay8SetPort(2302);
    }
    CMainFrame& StartOnItsHalf()
    {
        CMainFrame& f = Start();
        // One above the other on the one screen, the host on top, so both whole boards can be watched.
        f.showNormal();
        f.setGeometry(0, m_bJoin ? 512 : 0, 1280, 512);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        KeepActive(f);
        return f;
    }
    // The two games share one display with no window manager: a window the other game shows may take
    // the activation, and an inactive frame draws nothing and so picks nothing. A user would click the
    // frame first; the test activates it (inside this program only) before it plays.
    static void KeepActive(CMainFrame& f)
    {
        if (f.m_wndView.m_bRenderReady) return;
        QApplication::setActiveWindow(&f);
        if (!f.m_wndView.m_bRenderReady) f.OnActivate(TRUE);
    }
    void Command(CMainFrame& f, UINT id)
    {
        EXPECT_TRUE(AfxIsCommandEnabled(&f, id)) << id;
        f.SendMessage(WM_COMMAND, MAKELONG(id, 0), 0);
    }
    // What a user answers in the connection dialogs: host, or join the host on 127.0.0.1 and pick the
    // session found there.
    void AnswerConnectionDialog(CDialog& d)
    {
        // Shown, so the clicks land where a user's would; gone again once answered.
        d.show();
        struct Hide
        {
            CDialog& d;
            ~Hide() { d.hide(); }
        } hide{d};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        if (d.GetTemplateId() == IDD_SETUP_CONNECTION)
        {
            ++m_nSetupAnswers;
            QTest::mouseClick(Button(d, m_bJoin ? IDC_SESSION_JOIN : IDC_SESSION_HOST), Qt::LeftButton);
            QTest::mouseClick(Button(d, IDC_PROTOCOL_TCPIP), Qt::LeftButton);
            Type(d, IDC_HOST_IP, m_bJoin ? "127.0.0.1" : "");
            // The joining game's session name is its player's name.
            Type(d, IDC_SESSION_NAME, m_bJoin ? GUEST_NAME : SESSION_NAME);
            QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
            EXPECT_TRUE(d.IsEnded());
        }
        else if (d.GetTemplateId() == IDD_JOIN_GAME)
        {
            ++m_nJoinAnswers;
            auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(IDC_JOIN_LIST));
            ASSERT_NE(list, nullptr);
            EXPECT_FALSE(Button(d, IDOK)->isEnabled()) << "Join before anything is found";
            // The window's timer fills the list with the sessions found so far.
            ASSERT_TRUE(ProcessUntil([&] { return list->count() > 0; }, CONNECT_LIMIT_MS))
                << "no session found on 127.0.0.1";
            EXPECT_EQ(list->count(), 1);
            EXPECT_NE(list->item(0)->text().toStdString().find(SESSION_NAME), std::string::npos)
                << list->item(0)->text().toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(0)).center());
            ASSERT_TRUE(Button(d, IDOK)->isEnabled()) << "a session clicked, Join still disabled";
            QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
            EXPECT_TRUE(d.IsEnded());
        }
        else
        {
            ADD_FAILURE() << "unexpected dialog " << d.GetTemplateId();
            d.EndDialog(IDCANCEL);
        }
    }

    // Both games start network play from their menus; each then plays its side in network play. The host
    // also waits for its opponent's name in the player list.
    void ConnectFromTheMenus(CMainFrame& f, CJoiningGame& joining)
    {
        CGame& g = f.m_wndView.m_game;
        const int me = m_bJoin ? SIDE_BLACK : SIDE_WHITE;
        Command(f, ID_NET_CONNECT);
        ASSERT_NE(g_pNetworkDlg, nullptr);
        EXPECT_FALSE(AfxIsCommandEnabled(&f, ID_NET_CONNECT));
        EXPECT_TRUE(AfxIsCommandEnabled(&f, ID_NET_STATE));
        ASSERT_TRUE(ProcessUntil([&] { return HasFailure() || (g_pNetworkDlg && g_pNetworkDlg->m_bStarted); },
                                 CONNECT_LIMIT_MS));
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(m_nSetupAnswers, 1);
        EXPECT_EQ(m_nJoinAnswers, m_bJoin ? 1 : 0);
        EXPECT_EQ(g_pNetworkDlg->m_bHost, m_bJoin ? 0 : 1);

        // The host waits for its opponent; the joining game for the host's game, which makes it black.
        if (m_bJoin)
            ASSERT_TRUE(ProcessUntil([&] { return g.m_nHumanSide == me && g.Variant() == VARIANT_SHORT; },
                                     CONNECT_LIMIT_MS))
                << "the host's game did not arrive";
        else
        {
            // The opponent is in once the window's player list names it.
            auto& players = g_pNetworkDlg->m_lstPlayers;
            ASSERT_TRUE(ProcessUntil([&] { return joining.Poll() >= 0 || players.GetCount() > 0; },
                                     CONNECT_LIMIT_MS));
            ASSERT_LT(joining.Poll(), 0) << "the joining game ended before it joined";
            EXPECT_EQ(players.GetText(0), GUEST_NAME);
            ASSERT_TRUE(g_pGameServer && g_pGameServer->IsPlayerAccepted(0));
            // The game is a network game once the state has gone to the opponent.
            ASSERT_TRUE(ProcessUntil([&] { return g.m_bNetworkGame == TRUE; }, CONNECT_LIMIT_MS));
        }
        EXPECT_EQ(g.m_bNetworkGame, TRUE);
        EXPECT_EQ(g.m_bNetClient, m_bJoin ? TRUE : FALSE);
        EXPECT_EQ(g.m_nHumanSide, me);
        // The network window's Hide button puts it away; the session goes on behind it.
        QTest::mouseClick(Button(*g_pNetworkDlg, IDOK), Qt::LeftButton);
        EXPECT_FALSE(g_pNetworkDlg->isVisible());
    }
    // One step of this game's player: its own side by mouse, a roll by a click, else wait a moment.
    void PlayOneStep(CMainFrame& f, int& stones)
    {
        CGame& g = f.m_wndView.m_game;
        KeepActive(f);
        if (g.m_pos.nSide == g.m_nHumanSide && g.m_nPickSources > 0 && !g.m_bHolding)
            viewmouse::MoveOneStone(f, ++stones % 5 == 0);
        else if (g.m_bWaitingForRoll)
            viewmouse::ClickToRoll(f);
        else
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Sets both games up, the host starting the joining copy of this program.
    CMainFrame& StartBoth(CJoiningGame& joining, std::string& resultPath)
    {
        std::string port = Env(PORT_VAR);
        // Beside the test, not in the game's folder; one file for each run, so runs side by side keep apart.
        resultPath =
            m_bJoin ? Env(RESULT_VAR)
                    : (m_savedDir / ("network_match_joined_" + std::to_string(::getpid()) + ".txt")).string();
        if (!m_bJoin)
        {
            port = std::to_string(FreeLoopbackPort());
            std::filesystem::remove(resultPath);
            EXPECT_TRUE(joining.Start(port, resultPath));
        }
        DPlay8SetPort(static_cast<WORD>(std::stoi(port)));
        CMainFrame& f = StartOnItsHalf();
        g_nMoveDelay = 1;
        g_nRollDelay = 1;
        // The host sets up the game it offers. The joining game plays long nards as white until the host's
        // game arrives and makes it black in short nards.
        Command(f, m_bJoin ? ID_VARIANT_LONG : ID_VARIANT_SHORT);
        Command(f, ID_PLAY_WHITE);
        Command(f, ID_GAME_NEW);
        return f;
    }

    bool m_bJoin = false;
    int m_savedMove = 0, m_savedRoll = 0;
    int m_nSetupAnswers = 0, m_nJoinAnswers = 0;
};
} // namespace

TEST_F(NetworkMatch, TwoGamesPlayAWholeGameFromTheirMenusAndEndOnTheSameBoard)
{
    SCOPED_TRACE(m_bJoin ? "in the joining game" : "in the hosting game");
    CJoiningGame joining;
    std::string resultPath;
    CMainFrame& f = StartBoth(joining, resultPath);
    CIdleLoop loop(m_app);
    CGame& g = f.m_wndView.m_game;

    // Network > Start network game: the window opens and asks how to connect.
    CDialogHookScope dialogs([this](CDialog& d) { AnswerConnectionDialog(d); });
    ConnectFromTheMenus(f, joining);
    ASSERT_FALSE(HasFailure());

    // The match: each game plays its own side with the mouse and waits while the other plays. Every fifth
    // stone is lifted and put back once before it is placed.
    int stones = 0;
    QElapsedTimer t;
    t.start();
    while (!g.m_bGameOver && t.elapsed() < GAME_LIMIT_MS && !HasFailure())
    {
        if (!m_bJoin && joining.Poll() >= 0) break;
        PlayOneStep(f, stones);
    }
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(g.m_bGameOver) << (m_bJoin || joining.Poll() < 0 ? "the game did not end"
                                                                 : "the joining game ended first");
    EXPECT_GT(stones, 0);
    // The host may hear the joining game's Disconnect in the same pass as the winning move: that box can
    // already follow the winner's.
    const std::string sessionEnded = win32::LoadResString(IDS_NET_SESSION_ENDED);
    ASSERT_FALSE(m_box.empty());
    ASSERT_NE(m_box[0].text, sessionEnded) << "the winner is announced first";
    ASSERT_EQ(std::count_if(m_box.begin(), m_box.end(),
                            [&](const RecordedBox& b) { return b.text != sessionEnded; }),
              1)
        << "the winner is announced once";
    const std::string position = FinalPosition(g, {m_box.front()});

    if (m_bJoin)
    {
        WriteWhole(resultPath, position);
        // Network > Disconnect: the session and the window go, the game leaves network play.
        Command(f, ID_NET_DISCONNECT);
        EXPECT_EQ(g_pNetworkDlg, nullptr);
        EXPECT_EQ(g_pGameClient, nullptr);
        EXPECT_EQ(g.m_bNetworkGame, FALSE);
        return;
    }

    ASSERT_TRUE(ProcessUntil([&] { return joining.Poll() >= 0; }, CONNECT_LIMIT_MS))
        << "the joining game did not end";
    EXPECT_EQ(joining.Poll(), 0) << "the joining game's test failed";
    // Its Disconnect ended the session: this game says so and leaves network play, the window stays.
    ASSERT_TRUE(ProcessUntil([&] { return m_box.size() == 2; }, CONNECT_LIMIT_MS));
    EXPECT_EQ(m_box[1].text, win32::LoadResString(IDS_NET_SESSION_ENDED));
    EXPECT_EQ(g.m_bNetworkGame, FALSE);
    ASSERT_NE(g_pNetworkDlg, nullptr);
    EXPECT_FALSE(g_pNetworkDlg->m_bStarted);
    ASSERT_TRUE(std::filesystem::exists(resultPath)) << "the joining game wrote no final position";
    const std::string joined = ReadWhole(resultPath);
    std::filesystem::remove(resultPath);
    EXPECT_EQ(joined, position);
    EXPECT_EQ(position.find("winner none"), std::string::npos) << position;

    Command(f, ID_NET_DISCONNECT);
    EXPECT_EQ(g_pNetworkDlg, nullptr);
    EXPECT_EQ(g_pGameServer, nullptr);
    EXPECT_EQ(g.m_bNetworkGame, FALSE);
}

TEST_F(NetworkMatch, AGameKilledMidTurnLeavesTheOtherPlayingOnLocally)
{
    SCOPED_TRACE(m_bJoin ? "in the joining game" : "in the hosting game");
    CJoiningGame joining;
    std::string resultPath;
    CMainFrame& f = StartBoth(joining, resultPath);
    CIdleLoop loop(m_app);
    CGame& g = f.m_wndView.m_game;
    CDialogHookScope dialogs([this](CDialog& d) { AnswerConnectionDialog(d); });
    ConnectFromTheMenus(f, joining);
    ASSERT_FALSE(HasFailure());
    const int peer = CGamePosition::Opponent(g.m_nHumanSide);

    // Both play until the joining game has made a move of its rolled turn with more to come. There it stops
    // and writes the board it sees; once this game shows the same board, every record it sent has arrived,
    // and it is killed. The joining game never sees the end.
    const std::string pausedPath = resultPath + ".paused";
    int stones = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < GAME_LIMIT_MS && !HasFailure() && !g.m_bGameOver)
    {
        if (m_bJoin && g.m_pos.nSide == g.m_nHumanSide && g.m_nUserMoves > 0 && g.m_nPickSources > 0 &&
            !g.m_bHolding)
        {
            WriteWhole(pausedPath, BoardText(g));
            // Waits to be killed; the test that started it ends it in any case.
            while (t.elapsed() < GAME_LIMIT_MS)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            break;
        }
        if (!m_bJoin && joining.Poll() >= 0) break;
        if (!m_bJoin && g.m_pos.nSide == peer && !g.m_bHolding && std::filesystem::exists(pausedPath) &&
            ReadWhole(pausedPath) == BoardText(g))
            break;
        PlayOneStep(f, stones);
    }
    ASSERT_FALSE(m_bJoin) << "the joining game was not killed";
    ASSERT_FALSE(HasFailure());
    ASSERT_LT(joining.Poll(), 0) << "the joining game ended by itself";
    ASSERT_FALSE(g.m_bGameOver) << "the game ended before the joining game's move";
    std::filesystem::remove(pausedPath);
    const std::vector<int> before(g.m_nAbsBoard, g.m_nAbsBoard + BOARD_POINTS);
    const std::size_t boxes = m_box.size();
    // The board as the box finds it: the computer's steps may follow at once after it is answered.
    std::vector<int> atTheBox;
    CMessageBoxHookScope box(
        [&](std::string_view text, std::string_view caption, UINT type)
        {
            m_box.push_back({std::string(text), std::string(caption), type});
            if (atTheBox.empty()) atTheBox.assign(g.m_nAbsBoard, g.m_nAbsBoard + BOARD_POINTS);
            return IDOK;
        });
    joining.Kill();

    // This game says so, leaves network play and the computer takes the absent player's turn on from the
    // same position; the network window stays for a new connection.
    ASSERT_TRUE(ProcessUntil([&] { return m_box.size() > boxes; }, CONNECT_LIMIT_MS)) << "nothing was said";
    EXPECT_EQ(m_box.back().text, win32::LoadResString(IDS_NET_SESSION_ENDED));
    EXPECT_EQ(g.m_bNetworkGame, FALSE);
    EXPECT_EQ(g.m_bNetClient, FALSE);
    EXPECT_EQ(atTheBox, before);
    ASSERT_NE(g_pNetworkDlg, nullptr);
    EXPECT_FALSE(g_pNetworkDlg->m_bStarted);
    EXPECT_EQ(g_pGameServer, nullptr);
    EXPECT_TRUE(
        ProcessUntil([&] { return g.m_bWaitingForRoll || g.m_pos.nSide == g.m_nHumanSide || g.m_bGameOver; },
                     CONNECT_LIMIT_MS))
        << "nobody finished the absent player's turn";
    EXPECT_TRUE(AfxIsCommandEnabled(&f, ID_GAME_NEW)) << "a local game starts new games";

    Command(f, ID_NET_DISCONNECT);
    EXPECT_EQ(g_pNetworkDlg, nullptr);
}
