#pragma once
// Building positions for the engine's tests: stones are given in each side's relative numbering.
#include "game/engine/Game.h"
#include "game/engine/tests/FakeGameHost.h"
#include "game/res/Strings.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

using Stones = std::initializer_list<std::pair<int, int>>; // (relative point, count)

// Puts the stones on the absolute board, rebuilds the relative boards and computes the home flags.
inline void SetBoard(CGame& g, int variant, Stones white, Stones black, int barWhite = 0, int barBlack = 0,
                     int offWhite = 0, int offBlack = 0)
{
    g.m_pos.nVariant = variant;
    std::memset(g.m_nAbsBoard, 0, sizeof g.m_nAbsBoard);
    for (auto [r, n] : white)
        g.m_nAbsBoard[g.m_pos.ConvertPoint(r, SIDE_WHITE)] += n;
    for (auto [r, n] : black)
        g.m_nAbsBoard[g.m_pos.ConvertPoint(r, SIDE_BLACK)] -= n;
    g.m_pos.nBar[0] = barWhite;
    g.m_pos.nBar[1] = barBlack;
    g.m_pos.nBorneOff[0] = offWhite;
    g.m_pos.nBorneOff[1] = offBlack;
    g.BuildRelativeBoards();
    for (int s = 0; s < 2; ++s)
    {
        g.m_pos.UpdateHasHome(s);
        g.m_pos.UpdateAllHome(s);
    }
    g.m_bHolding = 0;
    g.m_bGameOver = 0;
}

// Starts a turn of side with the two dice (a double gives four moves) without rolling, then generates.
inline void SetTurn(CGame& g, int side, int d0, int d1, int headAllowance = 1)
{
    g.m_pos.nSide = side;
    for (int k = 0; k < MAX_DICE_MOVES; ++k)
        g.m_pos.nDice[k] = 0;
    if (d0 == d1)
    {
        for (int k = 0; k < MAX_DICE_MOVES; ++k)
            g.m_pos.nDice[k] = d0;
        g.m_pos.nDiceLeft = 4;
    }
    else
    {
        g.m_pos.nDice[0] = d0;
        g.m_pos.nDice[1] = d1;
        g.m_pos.nDiceLeft = 2;
    }
    g.m_nDieValue[0] = d0;
    g.m_nDieValue[1] = d1;
    g.m_pos.nHeadAllowance = headAllowance;
    g.m_pos.nSteps = 0;
    g.m_pos.nUsedCount = 0;
    g.m_nUserMoves = 0;
    g.m_nStepsMade = 0;
    g.m_bComputerMoving = 0;
    g.m_bWaitingForRoll = 0;
    g.GenerateLegalSequences();
    g.m_nPickSources = g.HighlightSources(side);
}

// Stones of side on its relative board, bar and borne off.
inline int StoneCount(const CGamePosition& p, int side)
{
    int n = p.nBar[side] + p.nBorneOff[side];
    for (int r = 0; r < BOARD_POINTS; ++r)
        if (p.nBoard[side][r] > 0) n += p.nBoard[side][r];
    return n;
}

// Both relative boards show the same stones; each side has its 15 stones.
inline void ExpectConsistent(const CGamePosition& p, const char* where)
{
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ(StoneCount(p, s), STONES_PER_SIDE) << where << " side " << s;
        for (int r = 0; r < BOARD_POINTS; ++r)
            ASSERT_EQ(p.nBoard[1 - s][p.MirrorPoint(r, s)], -p.nBoard[s][r])
                << where << " side " << s << " r " << r;
        CGamePosition copy = p;
        EXPECT_EQ(p.bAllHome[s], copy.UpdateAllHome(s)) << where << " all-home flag of side " << s;
        if (p.nVariant != VARIANT_SHORT && copy.UpdateHasHome(s))
        {
            EXPECT_TRUE(p.bHasHome[s]) << where << " home flag of side " << s;
        }
    }
}

// The valid sequences as lists of (from, to) steps.
inline std::vector<std::vector<std::pair<int, int>>> ValidSequences(const CGame& g)
{
    std::vector<std::vector<std::pair<int, int>>> out;
    for (const CGamePosition& seq : g.m_arrSequences)
    {
        if (!seq.bValid) continue;
        std::vector<std::pair<int, int>> steps;
        for (int k = 0; k < seq.nSteps; ++k)
            steps.emplace_back(seq.steps[k].nFrom, seq.steps[k].nTo);
        out.push_back(steps);
    }
    return out;
}

// A long-nards hot-seat game on the fake host, English texts, the dieroll delay put back afterwards.
struct HotSeatFixture : ::testing::Test
{
    CFakeGameHost host;
    CGame g{&host};
    int savedDelay = g_nRollDelay;
    void SetUp() override
    {
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
        g.m_nHumanSide = HUMAN_HOT_SEAT;
        g.NewGame(VARIANT_LONG);
        host.ClearRecords();
    }
    void TearDown() override { g_nRollDelay = savedDelay; }
};
