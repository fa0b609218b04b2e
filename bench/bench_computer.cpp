// The computer player: the time of one choice at each level over the decisions of seeded demo games, whole
// demo games per second at the hard level, and how often one level beats another over seeded demo games
// of each variant with the colours alternating.
#include "game/engine/Game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
// A host without a window: seeded clock and generator, timers held by id, message boxes answered at once.
class CBenchHost : public CHeadlessGameHost
{
public:
    DWORD time = 0;
    std::uint32_t randState = 1;
    std::map<UINT, UINT> timers;
    int plansStarted = 0; // the step timer is started once for each plan

    DWORD GetTime() override { return time; }
    int Rand() override
    {
        randState = randState * 1103515245u + 12345u;
        return static_cast<int>((randState >> 16) & 0x7fff);
    }
    void SetTimer(UINT id, UINT ms) override
    {
        timers[id] = ms;
        if (id == IDT_COMPUTER_STEP) ++plansStarted;
    }
    void KillTimer(UINT id) override { timers.erase(id); }
    bool Active(UINT id) const { return timers.count(id) != 0; }
};

// Called after every event that started a plan, before its first step is played.
using DecisionHook = void (*)(CGame&, CBenchHost&, void*);

// Plays one game as the view's timers would, with no delays. Returns the winner, or -1 if it stalled.
int PlayGame(CGame& g, CBenchHost& host, DecisionHook hook = nullptr, void* ctx = nullptr)
{
    for (int n = 0; n < 100000; ++n)
    {
        if (g.m_bGameOver) return g.m_pos.nBorneOff[0] == STONES_PER_SIDE ? 0 : 1;
        const int plans = host.plansStarted;
        if (host.Active(IDT_ROLL_DELAY))
        {
            host.KillTimer(IDT_ROLL_DELAY);
            g.OnRollDice();
        }
        else if (host.Active(IDT_COMPUTER_STEP))
        {
            if (!g.PlayNextComputerStep()) host.KillTimer(IDT_COMPUTER_STEP);
        }
        else if (g.m_bWaitingForRoll)
            g.OnRollDice();
        else
            return -1;
        if (hook && host.plansStarted != plans) hook(g, host, ctx);
    }
    return -1;
}

void StartGame(CGame& g, CBenchHost& host, int variant, int seed, int levelWhite, int levelBlack)
{
    host.timers.clear();
    host.time = static_cast<DWORD>(seed) * 7919u + 17u;
    host.randState = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
    g.m_nEndTurnMode = ENDTURN_AUTOMATIC;
    g.m_nDifficulty = 1000;
    g.SetHumanSide(HUMAN_NONE_DEMO);
    g.NewGame(variant);
    g.m_nLevel[0] = levelWhite;
    g.m_nLevel[1] = levelBlack;
}

// One choice as it stood when it was made: everything ComputerMove reads.
struct Decision
{
    CGamePosition pos;
    std::vector<CGamePosition> sequences;
    std::int32_t strategy[2];
};

void Capture(CGame& g, CBenchHost&, void* ctx)
{
    auto& out = *static_cast<std::vector<Decision>*>(ctx);
    Decision d{
        g.m_pos, {g.m_arrSequences.begin(), g.m_arrSequences.end()}, {g.m_nStrategy[0], g.m_nStrategy[1]}};
    out.push_back(std::move(d));
}

const std::vector<Decision>& Corpus()
{
    static const std::vector<Decision> corpus = []
    {
        std::vector<Decision> out;
        CBenchHost host;
        CGame g{&host};
        for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
            for (int seed = 0; seed < 40; ++seed)
            {
                StartGame(g, host, variant, 1000 + seed, 1000, seed % 2 ? 10 : 100);
                PlayGame(g, host, &Capture, &out);
            }
        return out;
    }();
    return corpus;
}

double Percentile(std::vector<double>& v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_ComputerMove(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const std::vector<Decision>& corpus = Corpus();
    CBenchHost host;
    CGame g{&host};
    g_nMoveDelay = 0;
    std::vector<double> times;
    std::size_t maxSequences = 0;
    for (auto _ : state)
    {
        times.clear();
        for (const Decision& d : corpus)
        {
            g.m_pos = d.pos;
            g.m_arrSequences.RemoveAll();
            for (const CGamePosition& s : d.sequences)
                g.m_arrSequences.Add(s);
            maxSequences = std::max(maxSequences, d.sequences.size());
            g.m_nStepsMade = 0;
            g.m_nLevel[0] = g.m_nLevel[1] = level;
            // The best of three runs, so that a busy machine does not make a choice look slow.
            double best = 1e30;
            for (int rep = 0; rep < 3; ++rep)
            {
                g.m_nStrategy[0] = d.strategy[0];
                g.m_nStrategy[1] = d.strategy[1];
                const auto t0 = std::chrono::steady_clock::now();
                g.ComputerMove();
                const auto t1 = std::chrono::steady_clock::now();
                best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
            }
            times.push_back(best);
        }
    }
    state.counters["decisions"] = static_cast<double>(corpus.size());
    state.counters["max_candidates"] = static_cast<double>(maxSequences);
    state.counters["median_us"] = Percentile(times, 0.5);
    state.counters["p99_us"] = Percentile(times, 0.99);
    state.counters["worst_us"] = times.back();
}
BENCHMARK(BM_ComputerMove)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole wait of a computer turn: the roll, every legal sequence, and the choice.
void BM_RollAndChoose(benchmark::State& state)
{
    const int variant = static_cast<int>(state.range(0));
    CBenchHost host;
    CGame g{&host};
    g_nMoveDelay = 0;
    g_nRollDelay = 0;
    std::vector<double> times;
    for (auto _ : state)
        for (int seed = 0; seed < 40; ++seed)
        {
            StartGame(g, host, variant, 5000 + seed, 1000, 1000);
            g.m_nEndTurnMode = ENDTURN_MANUAL; // every roll is asked for, so each one can be timed alone
            for (int n = 0; n < 100000 && !g.m_bGameOver; ++n)
            {
                if (host.Active(IDT_COMPUTER_STEP))
                {
                    if (!g.PlayNextComputerStep()) host.KillTimer(IDT_COMPUTER_STEP);
                    continue;
                }
                if (!g.m_bWaitingForRoll) break;
                const auto t0 = std::chrono::steady_clock::now();
                g.OnRollDice();
                const auto t1 = std::chrono::steady_clock::now();
                times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            }
        }
    state.counters["turns"] = static_cast<double>(times.size());
    state.counters["median_us"] = Percentile(times, 0.5);
    state.counters["worst_us"] = times.back();
}
BENCHMARK(BM_RollAndChoose)
    ->Arg(VARIANT_LONG)
    ->Arg(VARIANT_SHORT)
    ->Arg(VARIANT_SYMMETRICAL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_DemoGameHard(benchmark::State& state)
{
    const int variant = static_cast<int>(state.range(0));
    CBenchHost host;
    CGame g{&host};
    g_nMoveDelay = 0;
    g_nRollDelay = 0;
    int seed = 0, stalled = 0;
    for (auto _ : state)
    {
        StartGame(g, host, variant, seed++, 1000, 1000);
        if (PlayGame(g, host) < 0) ++stalled;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["stalled"] = stalled;
}
BENCHMARK(BM_DemoGameHard)
    ->Arg(VARIANT_LONG)
    ->Arg(VARIANT_SHORT)
    ->Arg(VARIANT_SYMMETRICAL)
    ->Unit(benchmark::kMillisecond);

// How often the stronger level wins, each level playing each colour in half of the games.
void BM_LevelMatch(benchmark::State& state)
{
    const int variant = static_cast<int>(state.range(0));
    const int strong = static_cast<int>(state.range(1));
    const int weak = static_cast<int>(state.range(2));
    constexpr int GAMES = 400;
    CBenchHost host;
    CGame g{&host};
    g_nMoveDelay = 0;
    g_nRollDelay = 0;
    int wins = 0, winsAsWhite = 0, winsAsBlack = 0, stalled = 0;
    for (auto _ : state)
        for (int seed = 0; seed < GAMES; ++seed)
        {
            const int strongSide = seed % 2;
            StartGame(g, host, variant, 20000 + seed, strongSide == 0 ? strong : weak,
                      strongSide == 1 ? strong : weak);
            const int winner = PlayGame(g, host);
            if (winner < 0)
            {
                ++stalled;
                continue;
            }
            if (winner == strongSide)
            {
                ++wins;
                (strongSide == 0 ? winsAsWhite : winsAsBlack) += 1;
            }
        }
    state.counters["games"] = GAMES;
    state.counters["strong_win_pct"] = 100.0 * wins / GAMES;
    state.counters["as_white_pct"] = 100.0 * winsAsWhite / (GAMES / 2);
    state.counters["as_black_pct"] = 100.0 * winsAsBlack / (GAMES / 2);
    state.counters["stalled"] = stalled;
}
BENCHMARK(BM_LevelMatch)
    ->ArgNames({"variant", "strong", "weak"})
    ->ArgsProduct({{VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL}, {1000}, {10}})
    ->Args({VARIANT_LONG, 1000, 100})
    ->Args({VARIANT_SHORT, 1000, 100})
    ->Args({VARIANT_SYMMETRICAL, 1000, 100})
    ->Args({VARIANT_LONG, 100, 10})
    ->Args({VARIANT_SHORT, 100, 10})
    ->Args({VARIANT_SYMMETRICAL, 100, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
