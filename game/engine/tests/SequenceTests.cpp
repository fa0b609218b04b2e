// The rules of a single step and the legal move sequences of a roll.
#include "game/engine/tests/EngineTestUtil.h"

#include <algorithm>
#include <random>
#include <array>

namespace
{
using Steps = std::vector<std::pair<int, int>>;

std::vector<int> Targets(const CGame& g, int from, int side)
{
    int buf[MAX_DICE_MOVES];
    int n = 0;
    const bool any = g.m_pos.GetStepTargets(from, side, buf, &n);
    EXPECT_EQ(any, n > 0);
    EXPECT_EQ(g.m_pos.GetStepTargets(from, side), any) << "the yes/no answer agrees with the list";
    return std::vector<int>(buf, buf + n);
}
} // namespace

TEST(Sequences, NoPossibleStepLeavesTheListEmptyAndCountsSkippedMoves)
{
    // Short nards: white has a stone on the bar and black holds all six entry points.
    CGame g;
    SetBoard(g, VARIANT_SHORT, {{18, 14}}, {{18, 2}, {19, 2}, {20, 2}, {21, 2}, {22, 2}, {23, 2}, {0, 3}}, 1,
             0);
    SetTurn(g, SIDE_WHITE, 3, 5);
    EXPECT_EQ(g.m_arrSequences.GetSize(), 0);
    EXPECT_EQ(g.m_nMaxSteps, 0);
    EXPECT_EQ(g.m_nPipsSkipped[SIDE_WHITE], 2);
    EXPECT_EQ(g.m_nPickSources, 0);
    SetTurn(g, SIDE_WHITE, 4, 4);
    EXPECT_EQ(g.m_nPipsSkipped[SIDE_WHITE], 6);
    EXPECT_EQ(g.m_nPipsSkipped[SIDE_BLACK], 0);
}

TEST(Sequences, HeadAllowanceInLongNards)
{
    CGame g;
    SetBoard(g, VARIANT_LONG, {{0, 15}}, {{0, 15}});

    // 3 and 5 with allowance 1: one stone leaves the head and goes on with the other die.
    SetTurn(g, SIDE_WHITE, 3, 5, 1);
    const auto valid = ValidSequences(g);
    ASSERT_FALSE(valid.empty());
    for (const Steps& seq : valid)
    {
        ASSERT_EQ(seq.size(), 2u);
        EXPECT_EQ(seq[0].first, 0);
        EXPECT_EQ(seq[1].first, seq[0].second) << "never a second stone from the head";
        EXPECT_EQ(seq[1].second, 8);
    }

    // 6:6 at the start: 12 is the opponent's head, so each stone gets one step; only the allowance of two
    // lets two stones leave the head.
    SetTurn(g, SIDE_WHITE, 6, 6, 1);
    EXPECT_EQ(g.m_nMaxSteps, 1);
    SetTurn(g, SIDE_WHITE, 6, 6, 2);
    EXPECT_EQ(ValidSequences(g), (std::vector<Steps>{{{0, 6}, {0, 6}}}));
    EXPECT_EQ(g.m_nPipsSkipped[SIDE_WHITE], 3 + 2) << "three moves skipped with one stone, two with two";

    // 4:4 with allowance 2: four steps, some with two stones from the head, never three.
    SetTurn(g, SIDE_WHITE, 4, 4, 2);
    EXPECT_EQ(g.m_nMaxSteps, 4);
    bool twoFromHead = false;
    for (const Steps& seq : ValidSequences(g))
    {
        const auto fromHead = std::count_if(seq.begin(), seq.end(), [](auto s) { return s.first == 0; });
        EXPECT_LE(fromHead, 2);
        twoFromHead |= fromHead == 2;
    }
    EXPECT_TRUE(twoFromHead);
}

TEST(Sequences, BlockRuleForbidsSixInARowAheadOfTheOpponent)
{
    struct Case
    {
        const char* what;
        int variant;
        std::vector<std::pair<int, int>> white, black;
        int from, to;
        bool allowed;
    } cases[] = {
        // Long: white's head (relative 0) and 1..4 are black's 12..16, ahead of black's rearmost stone.
        {"sixth point from the head",
         VARIANT_LONG,
         {{0, 7}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 15}},
         0,
         5,
         false},
        {"sixth point from the end of the run",
         VARIANT_LONG,
         {{0, 7}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 15}},
         4,
         5,
         false},
        {"sixth point by the last stone of a point",
         VARIANT_LONG,
         {{0, 8}, {1, 2}, {2, 2}, {3, 2}, {4, 1}},
         {{0, 15}},
         4,
         5,
         true},
        {"a step that leaves a gap",
         VARIANT_LONG,
         {{0, 7}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 15}},
         0,
         6,
         true},
        {"the opponent already has a stone home",
         VARIANT_LONG,
         {{0, 7}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         {{0, 14}, {23, 1}},
         0,
         5,
         true},
        {"run behind the opponent's rearmost stone",
         VARIANT_LONG,
         {{0, 3}, {12, 2}, {13, 2}, {14, 2}, {15, 2}, {16, 2}, {17, 2}},
         {{6, 15}},
         0,
         11,
         true},
        // Symmetrical: white's relative 6..11 are black's 17 down to 12.
        {"symmetrical: six ahead",
         VARIANT_SYMMETRICAL,
         {{0, 4}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}},
         {{0, 15}},
         5,
         11,
         false},
        {"symmetrical: five ahead",
         VARIANT_SYMMETRICAL,
         {{0, 4}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}},
         {{0, 15}},
         5,
         10,
         true},
    };
    for (const Case& c : cases)
    {
        CGame g;
        g.m_pos.nVariant = c.variant;
        std::memset(g.m_nAbsBoard, 0, sizeof g.m_nAbsBoard);
        for (auto [r, n] : c.white)
            g.m_nAbsBoard[g.m_pos.ConvertPoint(r, SIDE_WHITE)] += n;
        for (auto [r, n] : c.black)
            g.m_nAbsBoard[g.m_pos.ConvertPoint(r, SIDE_BLACK)] -= n;
        g.BuildRelativeBoards();
        for (int s = 0; s < 2; ++s)
        {
            g.m_pos.UpdateHasHome(s);
            g.m_pos.UpdateAllHome(s);
        }
        EXPECT_EQ(g.m_pos.CheckBlockRule(c.from, c.to, SIDE_WHITE), c.allowed) << c.what;
        // The generator obeys it: the step is among the targets only when allowed.
        g.m_pos.nHeadAllowance = 1;
        g.m_pos.nDice[0] = c.to - c.from;
        g.m_pos.nDiceLeft = 1;
        const auto t = Targets(g, c.from, SIDE_WHITE);
        EXPECT_EQ(std::find(t.begin(), t.end(), c.to) != t.end(), c.allowed) << c.what;
    }
}

TEST(Sequences, ShortNardsHitsAndTheBar)
{
    // White relative r is black relative 23 - r.
    CGame g;
    SetBoard(g, VARIANT_SHORT, {{5, 1}, {18, 14}}, {{15, 1}, {14, 2}, {0, 12}});
    g.m_pos.nDice[0] = 3;
    g.m_pos.nDice[1] = 4;
    g.m_pos.nDiceLeft = 2;
    EXPECT_EQ(Targets(g, 5, SIDE_WHITE), std::vector<int>{8}) << "one opposing stone is open, two are not";

    CGamePosition p = g.m_pos;
    p.ApplyStep(5, 8, SIDE_WHITE);
    EXPECT_EQ(p.steps[0].bHit, 1);
    EXPECT_EQ(p.nBar[SIDE_BLACK], 1);
    EXPECT_EQ(p.nBoard[SIDE_WHITE][8], 1);
    EXPECT_EQ(p.nBoard[SIDE_BLACK][15], -1);
    EXPECT_FALSE(p.bAllHome[SIDE_BLACK]);
    ExpectConsistent(p, "after the hit");

    // Black with a stone on the bar may only enter: die d enters on relative d - 1.
    g.m_pos = p;
    g.m_pos.nSide = SIDE_BLACK;
    g.m_pos.nDice[0] = 3;
    g.m_pos.nDice[1] = 5;
    g.m_pos.nDiceLeft = 2;
    EXPECT_TRUE(Targets(g, 0, SIDE_BLACK).empty()) << "no step on the board while a stone is on the bar";
    EXPECT_EQ(Targets(g, POINT_BAR, SIDE_BLACK), (std::vector<int>{2, 4}));
    SetTurn(g, SIDE_BLACK, 3, 5);
    for (const Steps& seq : ValidSequences(g))
        EXPECT_EQ(seq[0].first, POINT_BAR);
    EXPECT_TRUE(g.m_bBarMark[SIDE_BLACK]);
    EXPECT_EQ(g.m_nPickSources, 1);
}

TEST(Sequences, BearingOff)
{
    CGame g;
    // Not everything home: no bear-off, even with an exact die.
    SetBoard(g, VARIANT_LONG, {{22, 14}, {17, 1}}, {{0, 15}});
    g.m_pos.nDice[0] = 2;
    g.m_pos.nDice[1] = 6;
    g.m_pos.nDiceLeft = 2;
    EXPECT_TRUE(Targets(g, 22, SIDE_WHITE).empty());
    EXPECT_EQ(Targets(g, 17, SIDE_WHITE), (std::vector<int>{19, 23}));

    // All home: exact from 22 with a 2; a 6 from 20 only when 18 and 19 are empty.
    SetBoard(g, VARIANT_LONG, {{22, 10}, {20, 5}}, {{0, 15}});
    g.m_pos.nDice[0] = 2;
    g.m_pos.nDice[1] = 6;
    g.m_pos.nDiceLeft = 2;
    EXPECT_EQ(Targets(g, 22, SIDE_WHITE), std::vector<int>{24}) << "the 6 may not pass the stones on 20";
    EXPECT_EQ(Targets(g, 20, SIDE_WHITE), (std::vector<int>{22, 24}));
    CGamePosition p = g.m_pos;
    SetBoard(g, VARIANT_LONG, {{22, 10}, {20, 4}, {19, 1}}, {{0, 15}});
    g.m_pos.nDice[0] = 2;
    g.m_pos.nDice[1] = 6;
    g.m_pos.nDiceLeft = 2;
    EXPECT_EQ(Targets(g, 20, SIDE_WHITE), std::vector<int>{22}) << "a stone still stands behind";
    EXPECT_EQ(Targets(g, 19, SIDE_WHITE), (std::vector<int>{21, 24}));
    // The rearmost point of the home counts too.
    SetBoard(g, VARIANT_LONG, {{22, 10}, {20, 4}, {18, 1}}, {{0, 15}});
    g.m_pos.nDice[0] = 2;
    g.m_pos.nDice[1] = 6;
    g.m_pos.nDiceLeft = 2;
    EXPECT_EQ(Targets(g, 20, SIDE_WHITE), std::vector<int>{22}) << "a stone still stands on 18";
    EXPECT_EQ(Targets(g, 18, SIDE_WHITE), (std::vector<int>{20, 24}));

    // A 6 bears off from 20 while nothing stands behind.
    p.ApplyStep(20, 24, SIDE_WHITE);
    EXPECT_EQ(p.nUsedDice[0], 6);
    EXPECT_EQ(p.nBorneOff[SIDE_WHITE], 1);
    EXPECT_TRUE(p.bAllHome[SIDE_WHITE]);
}

TEST(Sequences, SameBearOffFromBothDiceIsListedTwiceWithTheExactDie)
{
    for (auto [d0, d1] : {std::pair{2, 5}, std::pair{5, 2}})
    {
        CGame g;
        SetBoard(g, VARIANT_LONG, {{22, 1}}, {{0, 15}}, 0, 0, 14, 0);
        SetTurn(g, SIDE_WHITE, d0, d1);
        ASSERT_EQ(g.m_arrSequences.GetSize(), 2);
        for (const CGamePosition& seq : g.m_arrSequences)
        {
            EXPECT_TRUE(seq.bValid);
            EXPECT_EQ(seq.nSteps, 1);
            EXPECT_EQ(seq.nBorneOff[SIDE_WHITE], 15);
            EXPECT_EQ(seq.nUsedDice[0], 2);
        }
    }
}

TEST(Sequences, OnlyOneDiePlayableMeansTheLargerDistance)
{
    // One stone may leave the head and whichever die it takes, the other is blocked at relative 8.
    CGame g;
    SetBoard(g, VARIANT_LONG, {{0, 15}}, {{20, 2}, {0, 13}});
    SetTurn(g, SIDE_WHITE, 3, 5);
    EXPECT_EQ(g.m_nMaxSteps, 1);
    EXPECT_EQ(ValidSequences(g), (std::vector<Steps>{{{0, 5}}}));
    EXPECT_EQ(g.m_arrSequences.GetSize(), 2) << "the shorter one is listed but not valid";
    EXPECT_EQ(g.m_nPipsSkipped[SIDE_WHITE], 1);
    EXPECT_EQ(g.m_nPickSources, 1);
    EXPECT_TRUE(g.m_bPointMark[12]) << "the head (absolute 12) is the only source";
}

TEST(ConsumeDice, TakesTheMatchingOrSmallestSufficientDie)
{
    struct Case
    {
        std::array<int, 4> dice;
        int left, from, to;
        std::vector<int> used;
        std::array<int, 4> after;
    } cases[] = {
        {{3, 5, 0, 0}, 2, 0, 3, {3}, {0, 5, 0, 0}},         {{3, 5, 0, 0}, 2, 0, 5, {5}, {3, 0, 0, 0}},
        {{3, 5, 0, 0}, 2, 0, 8, {3, 5}, {0, 0, 0, 0}},      {{6, 3, 0, 0}, 2, 20, 24, {6}, {0, 3, 0, 0}},
        {{5, 3, 0, 0}, 2, 22, 24, {3}, {5, 0, 0, 0}},       {{5, 3, 0, 0}, 2, 21, 24, {3}, {5, 0, 0, 0}},
        {{4, 4, 4, 4}, 4, 0, 8, {4, 4}, {0, 0, 4, 4}},      {{0, 4, 4, 4}, 3, 4, 8, {4}, {0, 0, 4, 4}},
        {{0, 0, 4, 4}, 2, 8, 12, {4}, {0, 0, 0, 4}},        {{0, 5, 0, 0}, 1, 21, 24, {5}, {0, 0, 0, 0}},
        {{2, 0, 0, 0}, 1, POINT_BAR, 1, {2}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CGamePosition p{};
        for (int k = 0; k < 4; ++k)
            p.nDice[k] = c.dice[k];
        p.nDiceLeft = c.left;
        p.ConsumeDice(c.from, c.to);
        EXPECT_EQ(std::vector<int>(p.nUsedDice, p.nUsedDice + p.nUsedCount), c.used)
            << c.from << "->" << c.to;
        EXPECT_EQ(p.nDiceLeft, c.left - static_cast<int>(c.used.size()));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p.nDice[k], c.after[k]) << c.from << "->" << c.to << " slot " << k;
    }
}

// Thousands of random games of each variant, played by choosing a random valid sequence each turn: the
// stones are conserved, the two relative boards mirror each other, every valid sequence is as long as
// the longest and cannot be continued, and each step uses a die that fits it.
TEST(Sequences, RandomPlayoutsKeepThePositionConsistent)
{
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
    {
        std::mt19937 rng(1234 + variant);
        int finished = 0;
        const int games = 500;
        CGame g;
        for (int game = 0; game < games; ++game)
        {
            g.NewGame(variant);
            int rolls[2] = {0, 0};
            int side = game % 2;
            for (int turn = 0; turn < 600; ++turn, side = 1 - side)
            {
                const int d0 = static_cast<int>(rng() % 6) + 1, d1 = static_cast<int>(rng() % 6) + 1;
                const int allowance = d0 == d1 && rolls[side] == 0 ? 2 : 1;
                ++rolls[side];
                const int diceMoves = d0 == d1 ? 4 : 2;
                SetTurn(g, side, d0, d1, allowance);

                std::vector<int> valid;
                for (int i = 0; i < g.m_arrSequences.GetSize(); ++i)
                {
                    const CGamePosition& seq = g.m_arrSequences[i];
                    ASSERT_EQ(StoneCount(seq, side), 15);
                    ASSERT_LE(seq.nSteps, g.m_nMaxSteps);
                    ASSERT_EQ(seq.nDiceLeft, diceMoves - seq.nSteps);
                    if (seq.bValid) valid.push_back(i);
                }
                ASSERT_EQ(valid.empty(), g.m_nMaxSteps == 0);
                if (valid.empty()) continue;
                const CGamePosition chosen = g.m_arrSequences[valid[rng() % valid.size()]];
                for (int k = 0; k < chosen.nSteps; ++k)
                {
                    const CMoveStep& st = chosen.steps[k];
                    const int die = chosen.nUsedDice[k];
                    ASSERT_TRUE(die == d0 || die == d1);
                    ASSERT_TRUE(st.nTo < 24 ? st.nTo - st.nFrom == die : die >= st.nTo - st.nFrom);
                    ASSERT_TRUE(variant == VARIANT_SHORT || st.bHit == 0);
                }
                for (int f = -1; f < 24 && chosen.nDiceLeft > 0; ++f)
                    ASSERT_FALSE(chosen.GetStepTargets(f, side)) << "a valid sequence that could go on";

                g.m_pos = chosen;
                ExpectConsistent(g.m_pos, "playout");
                if (::testing::Test::HasFailure()) return;
                // Keep the master board in step so the next turn starts from this position.
                for (int a = 0; a < 24; ++a)
                    g.m_nAbsBoard[a] = g.m_pos.nBoard[0][g.m_pos.ConvertPoint(a, 0)];
                if (g.m_pos.nBorneOff[side] == 15)
                {
                    ++finished;
                    break;
                }
            }
        }
        EXPECT_GT(finished, games * 9 / 10) << "variant " << variant << ": most random games reach their end";
    }
}
