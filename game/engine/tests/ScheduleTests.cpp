// Both ends of a network game in one process, with the records between them passing through queues. A seed
// draws the schedule: when each record arrives, what each player does meanwhile (picks, put-backs,
// take-backs, the turn's last placement, rolls by click and by timer), new games on the host, a message box
// open on one end (whose event loop goes on delivering), joins at any moment, Disconnect and a peer that
// vanishes. The session glue is the network window's: the host enters network play when its client is
// accepted, the joining end with the host's first state, and each end leaves when it learns that the
// session ended.
//
// Checked all along: every refused record changed nothing, and the only records refused are those of a
// game the host has replaced; a state that breaks the rules is refused. After the schedule settles, both
// ends show the same game (position, dice, turn, generator), or both have left network play with the same
// position and neither waits for a move that nobody will make.
//
// ORVANE_SCHEDULES=N runs N random schedules after the fixed ones (outside the suite, for long runs).
#include "game/engine/tests/EngineTestUtil.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

namespace
{
using Record = std::vector<BYTE>;

// The state as this end would send it, with the sender's side taken out (the two ends differ there).
Record Image(const CGame& g)
{
    CGameStatePacket p;
    g.BuildGameState(p);
    p.nSenderSide = 0;
    Record b(GAME_STATE_SIZE);
    EncodePacket(p, b.data());
    b.push_back(static_cast<BYTE>(g.m_nPickSources > 0));
    b.push_back(static_cast<BYTE>(g.m_bNetworkGame));
    return b;
}

// The whole game as the next roll and move would see it, for "a refused record changes nothing".
Record FullImage(const CGame& g)
{
    Record b = Image(g);
    auto add = [&b](const void* p, std::size_t n)
    { b.insert(b.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n); };
    add(&g.m_nRandSeed, sizeof g.m_nRandSeed);
    add(g.m_nRolls, sizeof g.m_nRolls);
    add(&g.m_pos, sizeof g.m_pos);
    add(g.m_bPointMark, sizeof g.m_bPointMark);
    add(&g.m_nPromptId, sizeof g.m_nPromptId);
    add(&g.m_bWaitingForRoll, sizeof g.m_bWaitingForRoll);
    return b;
}

// The stones where they stand, a held stone back on its point: what each end goes on from locally.
std::vector<int> Position(const CGame& g)
{
    std::vector<int> v(g.m_nAbsBoard, g.m_nAbsBoard + BOARD_POINTS);
    std::vector<int> bar{g.m_pos.nBar[0], g.m_pos.nBar[1]};
    if (g.m_bHolding)
    {
        if (g.m_nHeldFrom == POINT_BAR)
            bar[static_cast<std::size_t>(g.m_pos.nSide)] += 1;
        else
            v[static_cast<std::size_t>(g.m_nHeldFrom)] += g.m_pos.nSide == SIDE_WHITE ? 1 : -1;
    }
    v.insert(v.end(), bar.begin(), bar.end());
    v.push_back(g.m_pos.nBorneOff[0]);
    v.push_back(g.m_pos.nBorneOff[1]);
    return v;
}

std::string Inconsistency(const CGame& g)
{
    for (int s = 0; s < 2; ++s)
    {
        int n = g.m_pos.nBar[s] + g.m_pos.nBorneOff[s] + (g.m_bHolding && g.m_pos.nSide == s ? 1 : 0);
        for (int a = 0; a < BOARD_POINTS; ++a)
            n += s == SIDE_WHITE ? std::max(g.m_nAbsBoard[a], 0) : std::max(-g.m_nAbsBoard[a], 0);
        if (n != STONES_PER_SIDE)
            return "side " + std::to_string(s) + " has " + std::to_string(n) + " stones";
    }
    return {};
}

class CScheduleHost : public CFakeGameHost
{
public:
    std::function<void(const Record&)> onSend;
    std::function<void()> onBox;
    void SendGamePacket(const void* data, std::size_t size) override
    {
        const auto* p = static_cast<const BYTE*>(data);
        if (onSend) onSend(Record(p, p + size));
    }
    int MessageBox(const std::string&, UINT) override
    {
        if (onBox) onBox();
        return IDOK;
    }
};

struct End
{
    CScheduleHost host;
    std::unique_ptr<CGame> game;
    std::deque<Record> inbox; // sent by the peer, not yet carried out here (wire and window queue)
    bool bConnected = false;  // this end's window has a session with the peer
    bool bEndNotice = false;  // the session ended at the other end: heard here after the inbox
    bool bLeft = false;       // left network play in the current or last session
    std::vector<int> leftPosition;
    int nBoxDepth = 0;
};

enum Event
{
    DELIVER_HOST,
    DELIVER_JOINER,
    ACT_HOST,
    ACT_JOINER,
    TIMER_HOST,
    TIMER_JOINER,
    NEW_GAME,
    JOIN,
    SEND_STATE,
    DISCONNECT,
    VANISH,
    HOSTILE_STATE,
    EVENT_COUNT
};
const char* const g_eventNames[] = {"deliver to host", "deliver to joiner", "host acts", "joiner acts",
                                    "host timer",      "joiner timer",      "new game",  "join",
                                    "state sent",      "disconnect",        "vanish",    "hostile state"};

// What the schedules did, over a run: printed with its figures.
struct Tally
{
    long events = 0, records = 0, stale = 0, joins = 0, boxes = 0, ends = 0, won = 0;
};
Tally g_tally;

class CExplorer
{
public:
    explicit CExplorer(std::uint32_t seed) : m_rng(seed)
    {
        for (int e = 0; e < 2; ++e)
        {
            End& end = m_ends[e];
            end.host.onSend = [this, e](const Record& r) { Send(e, r); };
            end.host.onBox = [this, e] { Box(e); };
            end.host.randState = seed * 2 + static_cast<std::uint32_t>(e);
            end.host.time = 1000 + seed % 9973 + static_cast<DWORD>(e) * 17;
            Restart(e);
        }
        g_nRollDelay = m_rng() % 3 == 0 ? 0 : 2000;
        g_nMoveDelay = 1000;
    }

    // Runs the schedule and settles it; the first fault found, or empty.
    std::string Run()
    {
        const int nEvents = 20 + static_cast<int>(m_rng() % 180);
        for (int i = 0; i < nEvents && m_fault.empty(); ++i)
            Step(false);
        if (m_fault.empty()) Settle();
        g_tally.won += G(0).m_bGameOver + G(1).m_bGameOver;
        if (!m_fault.empty()) m_fault += "\n  events: " + m_log.str();
        return m_fault;
    }

private:
    End m_ends[2]; // the host, the joining end
    std::mt19937 m_rng;
    std::string m_fault;
    std::ostringstream m_log;
    bool m_bSession = false;      // the host accepted the joining end, and neither has gone
    bool m_bStatePending = false; // the host's window has still to carry out the accepted client's state
    int m_nLost = 0;              // records sent into a session the other end had left
    bool m_bVanished = false;
    bool m_bSynced = false; // the joining end applied a state in this session
    bool m_bSettling = false;
    int m_nRecordsRefused = 0;

    CGame& G(int e) { return *m_ends[e].game; }
    unsigned Pick(unsigned n) { return static_cast<unsigned>(m_rng() % n); }

    void Fail(const std::string& what)
    {
        if (m_fault.empty()) m_fault = what;
    }

    void Restart(int e)
    {
        End& end = m_ends[e];
        end.game.reset(); // the game object is the process's one game: the old one goes first
        end.game = std::make_unique<CGame>(&end.host);
        CGame& g = *end.game;
        g.m_nEndTurnMode = static_cast<int>(Pick(3));
        g.SetHumanSide(static_cast<int>(Pick(2)));
        g.NewGame(static_cast<int>(Pick(3)));
        if (Pick(3) == 0) ToBearingOff(g);
        end.inbox.clear();
        end.bConnected = false;
        end.bEndNotice = false;
    }

    // A long-nards game near its end, between turns: a few stones of each side left at home, so that
    // schedules reach the winner's box and the games after it.
    void ToBearingOff(CGame& g)
    {
        g.m_pos.nVariant = VARIANT_LONG;
        std::memset(g.m_nAbsBoard, 0, sizeof g.m_nAbsBoard);
        for (int s = 0; s < 2; ++s)
        {
            const int n = 1 + static_cast<int>(Pick(4));
            for (int i = 0; i < n; ++i)
                g.m_nAbsBoard[g.m_pos.ConvertPoint(HOME_FIRST + static_cast<int>(Pick(6)), s)] +=
                    s == 0 ? 1 : -1;
            g.m_pos.nBar[s] = 0;
            g.m_pos.nBorneOff[s] = STONES_PER_SIDE - n;
            g.m_nRolls[s] = 10;
        }
        g.BuildRelativeBoards();
        for (int s = 0; s < 2; ++s)
        {
            g.m_pos.UpdateHasHome(s);
            g.m_pos.UpdateAllHome(s);
        }
        g.ClearHighlights();
        g.m_nPickSources = 0;
        g.m_nNextRoller = static_cast<int>(Pick(2));
        g.m_pos.nSide = 1 - g.m_nNextRoller;
        g.m_bWaitingForRoll = 1;
    }

    void Send(int from, const Record& r)
    {
        const int to = 1 - from;
        if (!m_ends[from].bConnected) return; // no window session: nothing is sent
        if (!m_ends[to].bConnected)
        {
            ++m_nLost;
            return;
        }
        m_ends[to].inbox.push_back(r);
    }

    // A message box on end e: its event loop goes on delivering records and firing this end's timers, and
    // the other end plays on; this end's player can only close the box.
    void Box(int e)
    {
        End& end = m_ends[e];
        if (m_bSettling || end.nBoxDepth > 0 || Pick(2) == 0) return;
        m_log << "[box " << e << ": ";
        ++g_tally.boxes;
        ++end.nBoxDepth;
        const int n = 1 + static_cast<int>(Pick(12));
        for (int i = 0; i < n && m_fault.empty(); ++i)
            Step(true, e);
        --end.nBoxDepth;
        m_log << "] ";
    }

    void Step(bool bInBox, int boxEnd = -1)
    {
        // Weighted: deliveries and play most often, the session's events now and then.
        static const int weights[EVENT_COUNT] = {14, 14, 10, 10, 5, 5, 2, 3, 6, 1, 1, 1};
        int total = 0;
        for (int w : weights)
            total += w;
        int r = static_cast<int>(Pick(static_cast<unsigned>(total)));
        int ev = 0;
        while (r >= weights[ev])
            r -= weights[ev++];
        if (bInBox)
        {
            // Inside the box this end's player can only close it; the peer plays on, the peer's window
            // may come or go, and this end's timers and queued calls run.
            if (ev == ACT_HOST + boxEnd || (ev == NEW_GAME && boxEnd == 0) || (ev == JOIN && boxEnd == 1))
                return;
        }
        ++g_tally.events;
        Do(static_cast<Event>(ev));
    }

    void Do(Event ev)
    {
        switch (ev)
        {
        case DELIVER_HOST:
        case DELIVER_JOINER:
            Deliver(ev == DELIVER_HOST ? 0 : 1);
            return;
        case ACT_HOST:
        case ACT_JOINER:
            Act(ev == ACT_HOST ? 0 : 1);
            return;
        case TIMER_HOST:
        case TIMER_JOINER:
            FireTimer(ev == TIMER_HOST ? 0 : 1);
            return;
        case NEW_GAME:
            if (m_ends[0].nBoxDepth > 0) return;
            m_log << "new-game ";
            G(0).OnNewGame();
            Check(0);
            return;
        case JOIN:
            if (m_bSession || m_ends[0].bConnected || m_ends[1].bConnected || m_bStatePending) return;
            if (m_ends[0].bEndNotice || m_ends[1].bEndNotice) return;
            m_log << "join ";
            ++g_tally.joins;
            m_bSession = true;
            m_bStatePending = true;
            m_nLost = 0;
            m_bVanished = false;
            m_bSynced = false;
            for (End& end : m_ends)
            {
                end.bConnected = true;
                end.bLeft = false;
                end.inbox.clear();
            }
            return;
        case SEND_STATE:
            if (!m_bStatePending) return;
            m_log << "state-sent ";
            m_bStatePending = false;
            G(0).EnterNetworkPlay(TRUE);
            Check(0);
            return;
        case DISCONNECT:
        case VANISH:
        {
            if (!m_bSession) return;
            const int e = static_cast<int>(Pick(2));
            if (m_ends[e].nBoxDepth > 0) return; // its player cannot reach the menu, nor is it gone mid-call
            m_log << (ev == DISCONNECT ? "disconnect " : "vanish ") << e << ' ';
            ++g_tally.ends;
            EndSession(e, ev == VANISH);
            return;
        }
        case HOSTILE_STATE:
        {
            // The host's state with one more white stone: the joining end must refuse it untouched.
            if (!m_bSession || m_bStatePending || !m_ends[1].bConnected) return;
            CGameStatePacket p;
            G(0).BuildGameState(p);
            int a = static_cast<int>(Pick(BOARD_POINTS));
            while (p.nAbsBoard[a] < 0)
                a = (a + 1) % BOARD_POINTS;
            p.nAbsBoard[a] += 1;
            m_log << "hostile-state ";
            Record r(GAME_STATE_SIZE);
            EncodePacket(p, r.data());
            Apply(1, r, true);
            return;
        }
        case EVENT_COUNT:
            return;
        }
    }

    // The session ends at end e (its Disconnect, or the process killed); the other end hears of it once the
    // records before the end have been carried out.
    void EndSession(int e, bool bVanish)
    {
        End& end = m_ends[e];
        const int o = 1 - e;
        m_bSession = false;
        m_bStatePending = false;
        m_nLost += static_cast<int>(end.inbox.size());
        end.inbox.clear();
        end.bConnected = false;
        if (bVanish)
        {
            // Records the killed end sent may be lost on the way too.
            const unsigned nDrop = Pick(static_cast<unsigned>(m_ends[o].inbox.size()) + 1);
            for (unsigned i = 0; i < nDrop; ++i)
            {
                m_ends[o].inbox.pop_back();
                ++m_nLost;
            }
            m_bVanished = true;
            end.leftPosition = Position(G(e));
            end.bLeft = true;
            Restart(e);
        }
        else
            Leave(e);
        m_ends[o].bEndNotice = m_ends[o].bConnected;
        if (!m_ends[o].bConnected) m_ends[o].bLeft = true;
    }

    void Leave(int e)
    {
        End& end = m_ends[e];
        CGame& g = G(e);
        end.bConnected = false;
        end.inbox.clear();
        end.leftPosition = Position(g);
        g.OnNetworkEnd();
        end.bLeft = true;
        if (g.m_bNetworkGame || g.m_bNetClient) Fail("end " + std::to_string(e) + " still in network play");
        // The game goes on locally: the side to move is played by someone.
        if (!g.m_bGameOver && !g.IsLocalSide(g.m_pos.nSide) &&
            (g.m_bHolding ||
             (g.m_nPickSources > 0 && !(g.m_bComputerMoving && end.host.IsActive(IDT_COMPUTER_STEP)))))
            Fail("end " + std::to_string(e) + " left network play with nobody to move the peer's side");
        Check(e);
    }

    void Deliver(int e)
    {
        End& end = m_ends[e];
        if (end.inbox.empty())
        {
            if (end.bEndNotice)
            {
                m_log << "end-heard " << e << ' ';
                end.bEndNotice = false;
                Leave(e);
            }
            return;
        }
        Record r = std::move(end.inbox.front());
        end.inbox.pop_front();
        Apply(e, r, false);
    }

    // The network window's hand-over: the joining end enters network play with the host's first state.
    void Apply(int e, const Record& r, bool bHostile)
    {
        CGame& g = G(e);
        const Record before = FullImage(g);
        const char* pszError = nullptr;
        bool ok;
        const bool bState = r.size() >= 2 && r[0] == PACKET_GAME_STATE;
        ++g_tally.records;
        m_log << (bState ? "S" : "M") << e;
        if (bState)
        {
            const bool bWasNetwork = g.m_bNetworkGame;
            if (!bWasNetwork) g.EnterNetworkPlay(FALSE);
            ok = g.ReceiveGameState(r.data(), r.size(), &pszError);
            if (!ok && !bWasNetwork) g.OnNetworkEnd();
            if (ok && !bHostile) m_bSynced = true;
        }
        else
        {
            CMoveActionPacket m;
            DecodePacket(r.data(), r.size(), m);
            m_log << "." << m.nAction;
            ok = g.ReceiveMoveAction(r.data(), r.size(), &pszError);
        }
        m_log << (ok ? " " : "! ");
        if (!ok && FullImage(g) != before)
            Fail("a refused record changed end " + std::to_string(e) + ": " + (pszError ? pszError : ""));
        if (bHostile)
        {
            if (ok) Fail("a state without 15 stones a side was applied");
        }
        else if (!ok)
        {
            ++m_nRecordsRefused;
            const std::string why = pszError ? pszError : "?";
            if (why == "record of an earlier game")
                ++g_tally.stale;
            else
                Fail("end " + std::to_string(e) + " refused a record: " + why);
        }
        Check(e);
    }

    // One thing the player at end e may do now, through the player's own operations.
    void Act(int e)
    {
        End& end = m_ends[e];
        if (end.nBoxDepth > 0) return;
        CGame& g = G(e);
        const int s = g.m_pos.nSide;
        if (g.m_bGameOver)
        {
            if (!g.m_bNetClient && Pick(4) == 0)
            {
                m_log << "new-game" << e << ' ';
                g.OnNewGame();
            }
            return;
        }
        const bool bMine = g.IsLocalSide(s) && !g.m_bComputerMoving;
        if (g.m_bHolding && bMine)
        {
            std::vector<int> targets;
            for (int p = 0; p < BOARD_POINTS; ++p)
                if (g.m_bPointMark[p]) targets.push_back(p);
            if (g.m_bBearOffMark[s]) targets.push_back(POINT_BORNE_OFF);
            if (targets.empty() || Pick(6) == 0)
            {
                m_log << "putback" << e << ' ';
                g.OnCancelPick();
            }
            else
            {
                m_log << "place" << e << ' ';
                g.m_nHoverPoint = targets[Pick(static_cast<unsigned>(targets.size()))];
                g.OnLButtonDown();
                g.OnLButtonUp();
            }
            Check(e);
            return;
        }
        if (Pick(5) == 0)
        {
            // Undo from the menu or toolbar: the command's own guard decides.
            m_log << "undo" << e << ' ';
            g.OnUndo();
            Check(e);
            return;
        }
        if (bMine && g.m_nPickSources > 0)
        {
            std::vector<int> sources;
            for (int p = 0; p < BOARD_POINTS; ++p)
                if (g.m_bPointMark[p]) sources.push_back(p);
            if (g.m_bBarMark[s]) sources.push_back(POINT_BAR);
            if (!sources.empty())
            {
                m_log << "pick" << e << ' ';
                g.m_nHoverPoint = sources[Pick(static_cast<unsigned>(sources.size()))];
                g.OnLButtonDown();
                g.OnLButtonUp();
                Check(e);
                return;
            }
        }
        if (g.CanRollDice())
        {
            // A click on the board while the game waits for a roll.
            m_log << "click" << e << ' ';
            g.m_nHoverPoint = POINT_NONE;
            g.OnLButtonDown();
            g.OnLButtonUp();
            Check(e);
        }
    }

    void FireTimer(int e)
    {
        End& end = m_ends[e];
        CGame& g = G(e);
        if (end.host.IsActive(IDT_ROLL_DELAY) && (Pick(2) == 0 || !end.host.IsActive(IDT_COMPUTER_STEP)))
        {
            m_log << "roll-timer" << e << ' ';
            end.host.KillTimer(IDT_ROLL_DELAY);
            g.OnRollDice();
        }
        else if (end.host.IsActive(IDT_COMPUTER_STEP))
        {
            m_log << "step-timer" << e << ' ';
            if (!g.PlayNextComputerStep()) end.host.KillTimer(IDT_COMPUTER_STEP);
        }
        else
            return;
        Check(e);
    }

    void Check(int e)
    {
        const std::string bad = Inconsistency(G(e));
        if (!bad.empty()) Fail("end " + std::to_string(e) + ": " + bad);
    }

    // Everything in flight arrives, boxes close, and each end rolls as soon as it waits for a roll.
    void Settle()
    {
        m_bSettling = true;
        if (m_bStatePending) Do(SEND_STATE);
        for (int round = 0; round < 40 && m_fault.empty(); ++round)
        {
            bool bAny = false;
            for (int e = 0; e < 2; ++e)
                while (!m_ends[e].inbox.empty() || m_ends[e].bEndNotice)
                {
                    Deliver(e);
                    bAny = true;
                }
            if (!m_bSession) break;
            for (int e = 0; e < 2; ++e)
            {
                CGame& g = G(e);
                if (!g.m_bGameOver && !g.m_bHolding && g.m_nPickSources <= 0)
                {
                    m_ends[e].host.KillTimer(IDT_ROLL_DELAY);
                    g.OnRollDice();
                    bAny = true;
                }
            }
            if (!bAny) break;
        }
        if (!m_fault.empty()) return;
        if (m_bSession)
        {
            const Record a = Image(G(0)), b = Image(G(1));
            if (!G(1).m_bNetworkGame) return; // the joining end never had its state: nothing to compare
            if (a != b)
            {
                std::size_t at = 0;
                while (at < std::min(a.size(), b.size()) && a[at] == b[at])
                    ++at;
                std::ostringstream d;
                for (int e = 0; e < 2; ++e)
                {
                    const CGame& g = G(e);
                    d << "\n  end " << e << ": side " << g.m_pos.nSide << " human " << g.m_nHumanSide
                      << " moves " << g.m_nUserMoves << " sources " << g.m_nPickSources << " holding "
                      << g.m_bHolding << " over " << g.m_bGameOver << " dice " << g.m_nDieValue[0]
                      << g.m_nDieValue[1] << " left " << g.m_pos.nDiceLeft;
                }
                Fail("the two ends differ at byte " + std::to_string(at) + " of the state" + d.str());
            }
            return;
        }
        if (m_bSynced && m_ends[0].bLeft && m_ends[1].bLeft && m_nLost == 0 &&
            m_ends[0].leftPosition != m_ends[1].leftPosition)
            Fail("the two ends left network play with different positions");
    }

    friend struct ScheduleAccess;
};

struct ScheduleFixture : ::testing::Test
{
    int savedRoll = g_nRollDelay, savedMove = g_nMoveDelay;
    void SetUp() override
    {
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
    }
    void TearDown() override
    {
        g_nRollDelay = savedRoll;
        g_nMoveDelay = savedMove;
    }
};
} // namespace

// Seeds whose schedules met each fault found in two-process play, before it was mended.
TEST_F(ScheduleFixture, FixedSchedulesSettleToOneGame)
{
    struct Case
    {
        std::uint32_t seed;
        const char* what;
    } cases[] = {
        {960, "the joining player takes back the turn's last placement after the host has rolled"},
        {598, "the host's new game arrives while the joining end's winner box is open"},
        {291, "a pick-up of the old game crosses the host's new game and is accepted there"},
        {370, "a pick-up of the old game crossing the new game is refused, after rolling the host's dice"},
        {7, "the peer vanishes during its rolled turn: nobody moves its side"},
        {225, "a join after take-backs in the current turn (the dice left in another order)"},
        {8, "a state with 16 white stones"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CExplorer explorer(c.seed);
        EXPECT_EQ(explorer.Run(), "") << "seed " << c.seed;
    }
}

TEST_F(ScheduleFixture, RandomSchedulesSettleToOneGame)
{
    int nSchedules = 3000;
    std::uint32_t first = 1000;
    if (const char* env = std::getenv("ORVANE_SCHEDULES")) nSchedules = std::atoi(env);
    if (const char* env = std::getenv("ORVANE_SCHEDULE_SEED"))
        first = static_cast<std::uint32_t>(std::atol(env));
    int nFailed = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nSchedules; ++i)
    {
        CExplorer explorer(first + static_cast<std::uint32_t>(i));
        const std::string fault = explorer.Run();
        if (!fault.empty())
        {
            ++nFailed;
            if (nFailed <= 5)
                ADD_FAILURE() << "seed " << first + i << ": " << fault;
            else if (std::getenv("ORVANE_SCHEDULES"))
                std::printf("FAIL seed %u: %.200s\n", first + i, fault.c_str());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("schedules %d, failed %d, %.1f s\n", nSchedules, nFailed, seconds);
    std::printf(
        "events %ld, records applied %ld (of an earlier game, dropped: %ld), joins %ld, message boxes with "
        "events inside %ld, sessions ended or killed %ld, games over at the end %ld\n",
        g_tally.events, g_tally.records, g_tally.stale, g_tally.joins, g_tally.boxes, g_tally.ends,
        g_tally.won);
    EXPECT_EQ(nFailed, 0);
}
