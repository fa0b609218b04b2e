// The move generator over a corpus of positions: the three start positions with all 21 rolls, and
// mid-game positions of seeded random games of each variant with random rolls (long-nards doubles with
// spread stones among them). Reports the median and worst time of one generation, sequences generated
// per second and the largest number of records one roll produced.
#include "game/engine/Game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
struct Sample
{
    CGamePosition pos;
    int d0, d1;
};

void StartTurn(CGame& g, const Sample& s)
{
    g.m_pos = s.pos;
    for (int k = 0; k < MAX_DICE_MOVES; ++k)
        g.m_pos.nDice[k] = 0;
    if (s.d0 == s.d1)
    {
        for (int k = 0; k < MAX_DICE_MOVES; ++k)
            g.m_pos.nDice[k] = s.d0;
        g.m_pos.nDiceLeft = 4;
    }
    else
    {
        g.m_pos.nDice[0] = s.d0;
        g.m_pos.nDice[1] = s.d1;
        g.m_pos.nDiceLeft = 2;
    }
    g.m_pos.nHeadAllowance = s.d0 == s.d1 ? 2 : 1;
}

std::vector<Sample> BuildCorpus()
{
    std::vector<Sample> corpus;
    CGame g;
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
    {
        g.NewGame(variant);
        for (int side = 0; side < 2; ++side)
            for (int d0 = 1; d0 <= 6; ++d0)
                for (int d1 = d0; d1 <= 6; ++d1)
                {
                    Sample s{g.m_pos, d0, d1};
                    s.pos.nSide = side;
                    corpus.push_back(s);
                }
    }
    // Long nards with white's stones spread one to a point: the largest lists doubles can give.
    g.NewGame(VARIANT_LONG);
    for (int a = 0; a < BOARD_POINTS; ++a)
        g.m_nAbsBoard[a] = 0;
    for (int r = 0; r <= STONES_PER_SIDE; ++r)
        if (r != 12) // black's head
            g.m_nAbsBoard[g.m_pos.ConvertPoint(r, SIDE_WHITE)] = 1;
    g.m_nAbsBoard[0] = -15;
    g.BuildRelativeBoards();
    for (int d = 1; d <= 6; ++d)
    {
        Sample s{g.m_pos, d, d};
        s.pos.nSide = SIDE_WHITE;
        corpus.push_back(s);
    }
    // Mid-game positions: random games, every fourth turn's position kept with its roll.
    std::mt19937 rng(2024);
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
        for (int game = 0; game < 40; ++game)
        {
            g.NewGame(variant);
            int side = game % 2;
            for (int turn = 0; turn < 200; ++turn, side = 1 - side)
            {
                Sample s{g.m_pos, static_cast<int>(rng() % 6) + 1, static_cast<int>(rng() % 6) + 1};
                s.pos.nSide = side;
                if (turn % 4 == 1) corpus.push_back(s);
                StartTurn(g, s);
                g.GenerateLegalSequences();
                std::vector<int> valid;
                for (int i = 0; i < g.m_arrSequences.GetSize(); ++i)
                    if (g.m_arrSequences[i].bValid) valid.push_back(i);
                if (!valid.empty()) g.m_pos = g.m_arrSequences[valid[rng() % valid.size()]];
                g.m_pos.nSteps = 0;
                g.m_pos.nUsedCount = 0;
                if (g.m_pos.nBorneOff[side] == STONES_PER_SIDE) break;
            }
        }
    return corpus;
}

void BM_GenerateLegalSequences(benchmark::State& state)
{
    const std::vector<Sample> corpus = BuildCorpus();
    CGame g;
    std::vector<double> times;
    times.reserve(corpus.size());
    long long sequences = 0;
    int peak = 0;
    double total = 0;
    for (auto _ : state)
    {
        times.clear();
        for (const Sample& s : corpus)
        {
            StartTurn(g, s);
            const auto t0 = std::chrono::steady_clock::now();
            g.GenerateLegalSequences();
            const auto t1 = std::chrono::steady_clock::now();
            const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            times.push_back(us);
            total += us;
            sequences += g.m_arrSequences.GetSize();
            peak = std::max(peak, g.m_arrSequences.GetSize());
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["positions"] = static_cast<double>(corpus.size());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["worst_us"] = times.back();
    state.counters["seq_per_s"] = static_cast<double>(sequences) / (total * 1e-6);
    state.counters["peak_records"] = peak;
}
BENCHMARK(BM_GenerateLegalSequences)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
