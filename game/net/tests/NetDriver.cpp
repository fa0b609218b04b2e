// One end of a network game without a window, for the two-process test and for long runs: the host or the
// joining end of a session on 127.0.0.1 that plays whole games with random moves, put-backs and take-backs.
// After every action it applies or makes, and after every game state, it writes a digest of its position,
// dice and generator to a file; two ends in step write the same lines.
//
//   net_driver host|join PORT GAMES DIGEST_FILE [SEED]
//
// The host starts each game itself and plays both sides until the joining end comes in: at the opening,
// while a side waits to roll, or in the middle of a turn (game number modulo 3). The joining end joins anew
// for every game and leaves when it is over.
#include "game/engine/Game.h"
#include "game/engine/tests/RandomPlayer.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetShared.h"
#include "game/res/Strings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Packets handed over from the network's threads to this end's main loop, as the window would.
class CDriverEnd : public INetworkWindow, public CHeadlessGameHost
{
public:
    struct Item
    {
        int kind; // 6, 7, or 0 for "send the game state"
        std::vector<BYTE> data;
    };
    void ApplyGameState(const BYTE* p, std::size_t n) override { Push({6, {p, p + n}}); }
    void ApplyMoveAction(const BYTE* p, std::size_t n) override { Push({7, {p, p + n}}); }
    void SendGameStateToOpponent() override { Push({0, {}}); }
    void SendGamePacket(const void* p, std::size_t n) override
    {
        std::vector<BYTE> copy(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        if (pClient) pClient->Send(copy.data(), static_cast<DWORD>(n), 1, 1, 0);
        if (pServer && pServer->Send(copy.data(), static_cast<DWORD>(n), 1, 1, 0) > 0 && copy[0] == PACKET_GAME_STATE)
            bStateWentOut = true;
        ++nSent;
    }
    bool Pop(Item& item, int ms)
    {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !items.empty(); })) return false;
        item = std::move(items.front());
        items.pop_front();
        return true;
    }
    void Push(Item item)
    {
        {
            std::lock_guard<std::mutex> lock(m);
            items.push_back(std::move(item));
        }
        cv.notify_one();
    }
    CGameClient* pClient = nullptr;
    CGameServer* pServer = nullptr;
    int nSent = 0;
    bool bStateWentOut = false; // a game state reached an opponent

private:
    std::mutex m;
    std::condition_variable cv;
    std::deque<Item> items;
};

std::string Digest(const CGame& g)
{
    CGameStatePacket p;
    g.BuildGameState(p);
    p.nSenderSide = 0;
    BYTE b[GAME_STATE_SIZE];
    EncodePacket(p, b);
    std::uint64_t h = 1469598103934665603ull;
    for (BYTE c : b)
        h = (h ^ c) * 1099511628211ull;
    char line[96];
    std::snprintf(line, sizeof line, "%016llx side=%d dice=%d%d left=%d seed=%u", static_cast<unsigned long long>(h),
                  g.m_pos.nSide, g.m_nDieValue[0], g.m_nDieValue[1], g.m_pos.nDiceLeft, g.m_nRandSeed);
    return line;
}

struct CRun
{
    CDriverEnd end;
    CGame game{&end};
    std::mt19937 rng;
    FILE* pDigest = nullptr;
    bool bFailed = false;

    void Write(const char* what)
    {
        std::fprintf(pDigest, "%s %s\n", what, Digest(game).c_str());
    }
    // Applies what arrived; false when nothing came within the wait.
    bool Pump(int ms)
    {
        CDriverEnd::Item item;
        if (!end.Pop(item, ms)) return false;
        const char* pszError = nullptr;
        if (item.kind == 0)
        {
            // One state a game: an opponent that came in before the game was set up has had its state from
            // the new game already, and a second one would number away the records it has made since.
            if (end.bStateWentOut) return true;
            game.SendGameState();
            Write("state");
            return true;
        }
        const bool ok = item.kind == 6 ? game.ReceiveGameState(item.data.data(), item.data.size(), &pszError)
                                       : game.ReceiveMoveAction(item.data.data(), item.data.size(), &pszError);
        if (!ok)
        {
            std::fprintf(stderr, "record refused: %s\n", pszError ? pszError : "?");
            bFailed = true;
        }
        Write(item.kind == 6 ? "state" : "move");
        return true;
    }
    // Plays this end's part: rolls whenever it waits for a roll, acts on its own side's turn.
    void Step()
    {
        if (game.m_bGameOver) return;
        if (BetweenTurns(game))
        {
            game.OnRollDice();
            return;
        }
        if (game.m_pos.nSide != game.m_nHumanSide) return;
        const int sent = end.nSent;
        ActAtRandom(game, rng);
        if (end.nSent != sent) Write("move");
    }
};

bool WaitUntil(const std::function<bool()>& cond, int ms)
{
    const auto stop = Clock::now() + std::chrono::milliseconds(ms);
    while (!cond())
    {
        if (Clock::now() > stop) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

constexpr int GAME_TIME_LIMIT_MS = 120000;

// Counts the players that left, so the host knows the last game's opponent is gone.
class CCountingServer : public CGameServer
{
public:
    using CGameServer::CGameServer;
    // Counted once the server has let the slot go: counted before, the host's next game could send its state
    // to the slot of the player that had just left, and note a state its next opponent never saw.
    int OnPlayerRemoved(int nSlot) override
    {
        const int result = CGameServer::OnPlayerRemoved(nSlot);
        ++nRemoved;
        return result;
    }
    std::atomic<int> nRemoved{0};
};

int RunHost(CRun& run, int nGames)
{
    CCountingServer server(&run.end);
    run.end.pServer = &server;
    if (server.Start(0) != 0) return 2;
    CGame& g = run.game;
    g.OnNetworkStart();
    g.m_bNetClient = 0;
    for (int n = 0; n < nGames && !run.bFailed; ++n)
    {
        // The next opponent may already be in: then the new game's state reaches it, and is noted too.
        run.end.bStateWentOut = false;
        g.NewGame(n % 3);
        if (run.end.bStateWentOut) run.Write("state");
        // Until the opponent comes, the host plays both sides (nothing of it goes out). An opponent already in
        // plays its side from the opening.
        const int human = g.m_nHumanSide;
        g.SetHumanSide(HUMAN_HOT_SEAT);
        const int moment = run.end.bStateWentOut ? 0 : n % 3;
        const int turns = moment == 0 ? 0 : 1 + static_cast<int>(run.rng() % 4);
        for (int t = 0; t < turns && !g.m_bGameOver;)
        {
            if (BetweenTurns(g))
            {
                g.OnRollDice();
                continue;
            }
            ActAtRandom(g, run.rng);
            if (BetweenTurns(g)) ++t;
        }
        if (moment == 2)
        {
            for (int guard = 0; guard < 20 && BetweenTurns(g); ++guard)
                g.OnRollDice();
            for (int k = 0, limit = static_cast<int>(run.rng() % 4); k < limit && !BetweenTurns(g); ++k)
                ActAtRandom(g, run.rng);
        }
        g.SetHumanSide(human);
        std::fprintf(run.pDigest, "game %d\n", n);

        // The game with the opponent, from its join to its end. The next opponent's request for the game
        // state waits in the queue until the next game is set up.
        const int removed = server.nRemoved.load();
        const auto limit = Clock::now() + std::chrono::milliseconds(GAME_TIME_LIMIT_MS);
        while (!run.bFailed && Clock::now() < limit && !g.m_bGameOver)
        {
            // Nothing past the game's end: a next opponent's request belongs to the next game.
            while (!g.m_bGameOver && run.Pump(0))
            {
            }
            if (g.m_bGameOver) break;
            // The opponent plays from the game state on: accepted, its state may still wait in the queue.
            if (server.IsPlayerAccepted(0) && run.end.bStateWentOut)
                run.Step();
            else
                run.Pump(5);
        }
        if (!g.m_bGameOver) return 3;
        std::fprintf(run.pDigest, "over %s\n", Digest(g).c_str());
        if (!WaitUntil([&] { return server.nRemoved.load() > removed; }, GAME_TIME_LIMIT_MS)) return 3;
    }
    server.Stop();
    return run.bFailed ? 1 : 0;
}

int RunJoin(CRun& run, int nGames)
{
    CGameClient client(&run.end);
    run.end.pClient = &client;
    CGame& g = run.game;
    g.OnNetworkStart();
    for (int n = 0; n < nGames && !run.bFailed; ++n)
    {
        g.m_bGameOver = 0;
        // A join can meet the last game's opponent still in the slot (host full): then it joins again.
        bool bJoined = false;
        for (int attempt = 0; attempt < 20 && !bJoined; ++attempt)
        {
            if (client.Start("127.0.0.1", 0) != 0) return 2;
            if (!WaitUntil([&] { return client.GetFoundHosts(nullptr) > 0; }, 10000)) return 4;
            if (FAILED(client.Join(0))) return 5;
            bJoined = WaitUntil([&] { return client.m_bAccepted.load() == 1 || client.m_pClient->IsDisconnected(); }, 10000) &&
                      client.m_bAccepted.load() == 1;
        }
        if (!bJoined) return 5;
        std::fprintf(run.pDigest, "game %d\n", n);
        bool bHaveState = false;
        const auto limit = Clock::now() + std::chrono::milliseconds(GAME_TIME_LIMIT_MS);
        while (!run.bFailed && Clock::now() < limit && !(bHaveState && g.m_bGameOver))
        {
            CDriverEnd::Item item;
            while (run.Pump(bHaveState ? 0 : 5))
                bHaveState = true;
            if (bHaveState) run.Step();
            if (client.m_pClient && client.m_pClient->IsDisconnected()) break;
        }
        if (!g.m_bGameOver) return 3;
        std::fprintf(run.pDigest, "over %s\n", Digest(g).c_str());
        client.Stop();
    }
    return run.bFailed ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s host|join PORT GAMES DIGEST_FILE [SEED]\n", argv[0]);
        return 2;
    }
    const bool bHost = std::strcmp(argv[1], "host") == 0;
    DPlay8SetPort(static_cast<WORD>(std::atoi(argv[2])));
    const int nGames = std::atoi(argv[3]);
    CRun run;
    run.rng.seed(static_cast<unsigned>(argc > 5 ? std::atoi(argv[5]) : 1) * 2 + (bHost ? 0 : 1));
    run.pDigest = std::fopen(argv[4], "w");
    if (!run.pDigest) return 2;
    RegisterStringTables();
    g_nRollDelay = 0;
    run.game.m_nEndTurnMode = ENDTURN_MANUAL;
    g_strPlayerName = bHost ? "" : "driver";
    const auto start = Clock::now();
    const int rc = bHost ? RunHost(run, nGames) : RunJoin(run, nGames);
    std::fclose(run.pDigest);
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr, "%s: %d games, %.1f s, exit %d\n", argv[1], nGames, secs, rc);
    return rc;
}
