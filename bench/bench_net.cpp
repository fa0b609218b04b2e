// Network play on the loopback address, one host and one joining end in this process: the latency of a
// move record from one end's PlaceStone to the other end's board (median and 99th percentile), and the
// handshake from the join to the game state applied at the joining end.
#include "game/engine/Game.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetShared.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Applies what arrives at once, on the network's thread: each game is touched by one thread only.
class CBenchEnd : public INetworkWindow, public CHeadlessGameHost
{
public:
    void ApplyGameState(const BYTE* p, std::size_t n) override
    {
        std::lock_guard<std::mutex> lock(m);
        pGame->ReceiveGameState(p, n);
        ++nApplied;
    }
    void ApplyMoveAction(const BYTE* p, std::size_t n) override
    {
        std::lock_guard<std::mutex> lock(m);
        pGame->ReceiveMoveAction(p, n);
        ++nApplied;
    }
    void SendGameStateToOpponent() override { bStateWanted = true; }
    void SendGamePacket(const void* p, std::size_t n) override
    {
        std::vector<BYTE> copy(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        if (pClient) pClient->Send(copy.data(), static_cast<DWORD>(n), 1, 1, 0);
        if (pServer) pServer->Send(copy.data(), static_cast<DWORD>(n), 1, 1, 0);
    }
    CGame* pGame = nullptr;
    CGameClient* pClient = nullptr;
    CGameServer* pServer = nullptr;
    std::mutex m;
    std::atomic<int> nApplied{0};
    std::atomic<bool> bStateWanted{false};
};

void WaitFor(const std::atomic<int>& n, int value)
{
    while (n.load() < value)
        std::this_thread::yield();
}

struct CPair
{
    CBenchEnd hostEnd, joinEnd;
    CGame host{&hostEnd};
    CGame join{&joinEnd};
    CGameServer server{&hostEnd};
    CGameClient client{&joinEnd};
    double handshakeMs = 0.0;

    bool Connect()
    {
        hostEnd.pGame = &host;
        joinEnd.pGame = &join;
        hostEnd.pServer = &server;
        joinEnd.pClient = &client;
        g_nRollDelay = 0;
        for (CGame* g : {&host, &join})
        {
            g->m_nEndTurnMode = ENDTURN_MANUAL;
            g->OnNetworkStart();
        }
        host.m_bNetClient = 0;
        host.NewGame(VARIANT_LONG);
        // The host's own turn, so its player can pick up and put down.
        for (int i = 0; i < 50 && !(host.m_pos.nSide == host.m_nHumanSide && host.m_nPickSources > 0); ++i)
        {
            if (host.m_nPickSources > 0)
                host.NewGame(VARIANT_LONG);
            else
                host.OnRollDice();
        }
        DPlay8SetPort(0);
        if (server.Start(0) != 0) return false;
        DPlay8SetPort(DPlay8GetHostPort(server.m_pServer->m_pServer));
        if (client.Start("127.0.0.1", 0) != 0) return false;
        while (client.GetFoundHosts(nullptr) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto t0 = Clock::now();
        if (FAILED(client.Join(0))) return false;
        while (!hostEnd.bStateWanted.load())
            std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(hostEnd.m);
            host.SendGameState();
        }
        WaitFor(joinEnd.nApplied, 1);
        handshakeMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return true;
    }
};

double Percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// PlaceStone puts the held stone back on its point; the other end's board has it back when its record is
// applied there. The pick-up before it is not timed.
void BM_MoveRecordLatency(benchmark::State& state)
{
    CPair pair;
    if (!pair.Connect())
    {
        state.SkipWithError("no session");
        return;
    }
    int from = 0;
    while (from < BOARD_POINTS && !pair.host.m_bPointMark[from])
        ++from;
    std::vector<double> samples;
    for (auto _ : state)
    {
        state.PauseTiming();
        const int before = pair.joinEnd.nApplied.load();
        {
            std::lock_guard<std::mutex> lock(pair.hostEnd.m);
            pair.host.PickStone(from, pair.host.m_nHumanSide);
        }
        WaitFor(pair.joinEnd.nApplied, before + 1);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        {
            std::lock_guard<std::mutex> lock(pair.hostEnd.m);
            pair.host.PlaceStone(from, pair.host.m_nHumanSide);
        }
        WaitFor(pair.joinEnd.nApplied, before + 2);
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
    state.counters["handshake_ms"] = pair.handshakeMs;
}
BENCHMARK(BM_MoveRecordLatency)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_Handshake(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state)
    {
        CPair pair;
        if (!pair.Connect())
        {
            state.SkipWithError("no session");
            return;
        }
        samples.push_back(pair.handshakeMs);
    }
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_Handshake)->Iterations(30)->Unit(benchmark::kMillisecond);
} // namespace
