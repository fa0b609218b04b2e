// The peer's pick-up that arrives before this end has rolled the peer's turn: this end first checks on a
// scratch copy of the game that the pick-up fits after the rolls it owes (so a refused one rolls nothing),
// then rolls and picks. Measured against the same pick-up arriving after this end has rolled, and the
// check alone by a pick-up that is refused. Over games of each variant at their first roll.
#include "game/engine/Game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
struct Case
{
    std::vector<BYTE> state;   // the host waits for its own roll
    std::vector<BYTE> pickUp;  // the host's first pick-up after that roll
    std::vector<BYTE> refused; // a pick-up from an empty point
};

std::vector<Case> BuildCases()
{
    std::vector<Case> cases;
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
        for (DWORD seed = 1, n = 0; n < 20 && seed < 500; ++seed)
        {
            CGame host;
            host.m_bNetworkGame = 1;
            host.SetHumanSide(SIDE_WHITE);
            host.NewGame(variant);
            host.m_nRandSeed = seed * 7919u % host.m_nRandMod;
            host.RollDice(-1, TRUE);
            if (!host.m_bWaitingForRoll || host.m_nNextRoller != SIDE_WHITE) continue;
            Case c;
            CGameStatePacket p;
            host.BuildGameState(p);
            c.state.resize(GAME_STATE_SIZE);
            EncodePacket(p, c.state.data());
            host.OnRollDice();
            int source = 0;
            while (source < BOARD_POINTS && !host.m_bPointMark[source])
                ++source;
            if (source == BOARD_POINTS) continue;
            int empty = 0;
            while (host.m_nAbsBoard[empty] != 0)
                ++empty;
            CMoveActionPacket m;
            m.nAction = MOVEACTION_PICKUP;
            m.nPoint = source;
            c.pickUp.resize(MOVE_ACTION_SIZE);
            EncodePacket(m, c.pickUp.data());
            m.nPoint = empty;
            c.refused.resize(MOVE_ACTION_SIZE);
            EncodePacket(m, c.refused.data());
            cases.push_back(c);
            ++n;
        }
    return cases;
}

// mode 0: this end owes the roll; 1: it has rolled already; 2: a refused pick-up where the roll is owed.
void BM_PeerPickUp(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    static const std::vector<Case> cases = BuildCases();
    CGame join;
    join.m_nEndTurnMode = ENDTURN_MANUAL;
    std::size_t i = 0;
    long refused = 0;
    for (auto _ : state)
    {
        const Case& c = cases[i++ % cases.size()];
        join.OnNetworkStart();
        join.ReceiveGameState(c.state.data(), c.state.size());
        if (mode == 1) join.OnRollDice();
        const std::vector<BYTE>& record = mode == 2 ? c.refused : c.pickUp;
        const auto t0 = std::chrono::steady_clock::now();
        refused += join.ReceiveMoveAction(record.data(), record.size()) ? 0 : 1;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["cases"] = static_cast<double>(cases.size());
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(BM_PeerPickUp)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
