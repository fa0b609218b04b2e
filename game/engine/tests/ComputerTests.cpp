// The computer player: the position evaluation on positions worked out by hand, the strategy stages, the
// levels, the candidates that continue a turn, sampling by level with a scripted generator, and the plan
// played one step per timer tick.
#include "game/engine/GameStrategy.h"
#include "game/engine/tests/EngineTestUtil.h"
#include "game/engine/tests/FakeGameHost.h"

#include <algorithm>

namespace
{
struct ComputerFixture : ::testing::Test
{
    CFakeGameHost host;
    CGame g{&host};
    int savedMoveDelay = g_nMoveDelay;
    int savedRollDelay = g_nRollDelay;
    void SetUp() override { g_nRollDelay = 0; }
    void TearDown() override
    {
        g_nMoveDelay = savedMoveDelay;
        g_nRollDelay = savedRollDelay;
    }

    // Indices of the candidates, in list order.
    std::vector<int> Candidates() const
    {
        std::vector<int> out;
        for (int i = 0; i < g.m_arrSequences.GetSize(); ++i)
            if (g.IsCandidate(g.m_arrSequences[i])) out.push_back(i);
        return out;
    }
    // The first candidate with the highest score for the side to move.
    int BestCandidate()
    {
        const int s = g.m_pos.nSide;
        int best = -1, bestScore = 0;
        for (int i : Candidates())
        {
            const int score = g.m_arrSequences[i].Evaluate(g.m_nStrategy[s], s);
            if (best < 0 || score > bestScore) best = i, bestScore = score;
        }
        return best;
    }
};

CGamePosition PositionOf(CGame& g, int variant, Stones white, Stones black, int barW = 0, int barB = 0,
                         int offW = 0, int offB = 0)
{
    SetBoard(g, variant, white, black, barW, barB, offW, offB);
    return g.m_pos;
}
} // namespace

// Each expected score was worked out by hand term by term; the comments carry the working.
TEST(Evaluate, PositionsWorkedOutByHand)
{
    CGame g;
    struct Case
    {
        const char* name;
        CGamePosition pos;
        int strategy, side, score;
    } cases[] = {
        // Head 15: (15-1)*-20 = -280. One gap from 1 to 23 (23 points, black's head inside it, 15 own
        // stones behind it): (-8*15 - 80) * 1 * 4 / 23 = -34.78 -> -34, no home stone -> -17.
        {"long start, white, opening", PositionOf(g, VARIANT_LONG, {{0, 15}}, {{0, 15}}), STRATEGY_OPENING,
         SIDE_WHITE, -297},
        // Points 18..21 with three each: 324 + 337 + 350 + 363 = 1374; they are black's points 6..9, a run
        // of four ahead of black's head: 170; three borne off: 3000. The two empty points behind make no gap.
        {"long home board, white, middle",
         PositionOf(g, VARIANT_LONG, {{18, 3}, {19, 3}, {20, 3}, {21, 3}}, {{0, 15}}, 0, 0, 3, 0),
         STRATEGY_MIDDLE, SIDE_WHITE, 4544},
        // White: bar 1, a blot on 10, two on 20, 11 off. Black: one on its 5 (white's 18), three on its 15
        // (white's 8), 11 off. Point 20: 300 + 120*2 = 540; the blot on 10 is within reach (black's 13 is
        // not behind black's rearmost 5) and does not count. Gaps: 0..9 with black's 15 inside and one
        // stone behind: (-16 - 400) * 4 / 10 = -166; 11..18 with black's 5 inside, two behind, closed at 19
        // where the points fall behind black: (-32 - 400) * 4 / 8 = -216. Blot on 10: 12 * -20 = -240.
        // Off 22000, own bar -200.
        {"short, white with bar and blot",
         PositionOf(g, VARIANT_SHORT, {{10, 1}, {20, 2}}, {{5, 1}, {15, 3}}, 1, 0, 11, 11), STRATEGY_SHORT,
         SIDE_WHITE, 21718},
        // The same for black: point 15: 4*3*15 = 180; its blot on 5 is white's 18, reachable from the bar.
        // Gap 6..14 with white's blot inside and one stone behind: (-16 - 400) * 4 / 9 = -184.9 -> -184,
        // no home stone -> -92. Blot: 7 * -20 = -140. Off 22000, white's bar 300.
        {"short, black", PositionOf(g, VARIANT_SHORT, {{10, 1}, {20, 2}}, {{5, 1}, {15, 3}}, 1, 0, 11, 11),
         STRATEGY_SHORT, SIDE_BLACK, 22248},
        // Black's last stone on its 20 (white's 3). White all on its 22: black's stone is behind every white
        // stone, so it counts as a held point: 300 + 120 = 420; 14 off: 28000.
        {"short, lone stone out of reach", PositionOf(g, VARIANT_SHORT, {{22, 15}}, {{20, 1}}, 0, 0, 0, 14),
         STRATEGY_SHORT, SIDE_BLACK, 28420},
        // White all on its 2 instead: the stone can be hit. It does not count, and costs 22 * -20 = -440;
        // the one-point gap in front of white's stones adds nothing.
        {"short, lone stone within reach", PositionOf(g, VARIANT_SHORT, {{2, 15}}, {{20, 1}}, 0, 0, 0, 14),
         STRATEGY_SHORT, SIDE_BLACK, 27560},
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(c.pos.Evaluate(c.strategy, c.side), c.score) << c.name;
        EXPECT_EQ(c.pos.nScore, c.score) << c.name << ": the score is stored";
    }
}

TEST(Evaluate, MirroredStartPositionsScoreAlike)
{
    // The evaluation works in the side's own numbering, so the mirror-image starts score the same.
    CGame g;
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
    {
        g.NewGame(variant);
        CGamePosition p = g.m_pos;
        EXPECT_EQ(p.Evaluate(g.m_nStrategy[0], SIDE_WHITE), p.Evaluate(g.m_nStrategy[1], SIDE_BLACK))
            << variant;
    }
}

TEST(Strategy, StagesAdvanceOneAtATime)
{
    CGame g;
    struct Case
    {
        int variant, before;
        Stones white;
        int after;
    } cases[] = {
        {VARIANT_LONG, STRATEGY_OPENING, {{0, 14}, {5, 1}}, STRATEGY_OPENING},
        {VARIANT_LONG, STRATEGY_OPENING, {{0, 8}, {5, 7}}, STRATEGY_OPENING},
        {VARIANT_LONG, STRATEGY_OPENING, {{0, 7}, {5, 8}}, STRATEGY_MIDDLE},
        {VARIANT_LONG, STRATEGY_OPENING, {{0, 14}, {18, 1}}, STRATEGY_MIDDLE},
        {VARIANT_LONG, STRATEGY_OPENING, {{0, 1}, {5, 14}}, STRATEGY_MIDDLE}, // one stage per turn
        {VARIANT_LONG, STRATEGY_MIDDLE, {{0, 2}, {5, 13}}, STRATEGY_MIDDLE},
        {VARIANT_LONG, STRATEGY_MIDDLE, {{0, 1}, {5, 14}}, STRATEGY_LATE},
        {VARIANT_LONG, STRATEGY_LATE, {{5, 15}}, STRATEGY_LATE},
        {VARIANT_LONG, STRATEGY_LATE, {{18, 15}}, STRATEGY_BEAROFF},
        {VARIANT_LONG, STRATEGY_OPENING, {{18, 15}}, STRATEGY_BEAROFF}, // all home wins over the stages
        {VARIANT_SYMMETRICAL, STRATEGY_SYM_OPENING, {{0, 10}, {5, 5}}, STRATEGY_SYM_OPENING},
        {VARIANT_SYMMETRICAL, STRATEGY_SYM_OPENING, {{0, 7}, {5, 8}}, STRATEGY_SYM_MIDDLE},
        {VARIANT_SYMMETRICAL, STRATEGY_SYM_MIDDLE, {{0, 1}, {5, 14}}, STRATEGY_LATE},
        {VARIANT_SYMMETRICAL, STRATEGY_SYM_MIDDLE, {{20, 15}}, STRATEGY_BEAROFF},
        {VARIANT_SHORT, STRATEGY_SHORT, {{0, 1}, {5, 14}}, STRATEGY_SHORT},
        {VARIANT_SHORT, STRATEGY_SHORT, {{20, 15}}, STRATEGY_SHORT}, // short nards bears off with its table
    };
    for (const Case& c : cases)
    {
        SetBoard(g, c.variant, c.white, {{1, 15}});
        g.m_nStrategy[0] = c.before;
        g.UpdateStrategy(SIDE_WHITE);
        EXPECT_EQ(g.m_nStrategy[0], c.after) << "variant " << c.variant << " from " << c.before;
    }
}

TEST(Strategy, NewGameSetsTheVariantsFirstStage)
{
    CGame g;
    for (auto [variant, strategy] :
         {std::pair{VARIANT_LONG, STRATEGY_OPENING}, std::pair{VARIANT_SHORT, STRATEGY_SHORT},
          std::pair{VARIANT_SYMMETRICAL, STRATEGY_SYM_OPENING}})
    {
        g.m_nStrategy[0] = g.m_nStrategy[1] = STRATEGY_LATE;
        g.NewGame(variant);
        EXPECT_EQ(g.m_nStrategy[0], strategy);
        EXPECT_EQ(g.m_nStrategy[1], strategy);
    }
}

TEST(Levels, FollowTheSideModeAndTheDifficulty)
{
    CGame g;
    struct Case
    {
        int humanSide, difficulty, white, black;
    } cases[] = {
        {SIDE_WHITE, 10, 1000, 10},       {SIDE_BLACK, 10, 10, 1000},     {HUMAN_HOT_SEAT, 10, 1000, 1000},
        {HUMAN_NONE_DEMO, 100, 100, 100}, {SIDE_WHITE, 1000, 1000, 1000}, {7, 10, 55, 66}, // unknown: kept
    };
    for (const Case& c : cases)
    {
        g.m_nLevel[0] = 55;
        g.m_nLevel[1] = 66;
        g.m_nHumanSide = c.humanSide;
        g.m_nDifficulty = c.difficulty;
        g.ApplyLevels();
        EXPECT_EQ(g.m_nLevel[0], c.white) << c.humanSide << "/" << c.difficulty;
        EXPECT_EQ(g.m_nLevel[1], c.black) << c.humanSide << "/" << c.difficulty;
    }
    // A change of the side mode carries the levels with it.
    g.m_nDifficulty = 10;
    g.SetHumanSide(SIDE_BLACK);
    EXPECT_EQ(g.m_nLevel[0], 10);
    EXPECT_EQ(g.m_nLevel[1], 1000);
}

TEST_F(ComputerFixture, FullStrengthPlaysTheFirstBestCandidateAndStartsTheTimer)
{
    SetBoard(g, VARIANT_LONG, {{0, 13}, {3, 1}, {9, 1}}, {{0, 14}, {4, 1}});
    g.m_nHumanSide = SIDE_BLACK;
    g.m_nDifficulty = 10;
    g.ApplyLevels();
    g.m_nStrategy[0] = STRATEGY_OPENING;
    SetTurn(g, SIDE_WHITE, 5, 2);
    ASSERT_GT(Candidates().size(), 3u);
    const int best = BestCandidate();
    g_nMoveDelay = 0;
    g.m_nLevel[0] = 1000;
    const int randBefore = host.randCalls;
    g.ComputerMove();
    EXPECT_EQ(host.randCalls, randBefore) << "full strength draws nothing";
    ASSERT_EQ(g.m_pos.nSteps, g.m_arrSequences[best].nSteps);
    for (int k = 0; k < g.m_pos.nSteps; ++k)
    {
        EXPECT_EQ(g.m_pos.steps[k].nFrom, g.m_arrSequences[best].steps[k].nFrom);
        EXPECT_EQ(g.m_pos.steps[k].nTo, g.m_arrSequences[best].steps[k].nTo);
    }
    EXPECT_TRUE(g.m_bComputerMoving);
    EXPECT_EQ(g.m_nNextPlanStep, 0);
    ASSERT_FALSE(host.timersSet.empty());
    EXPECT_EQ(host.timersSet.back().id, IDT_COMPUTER_STEP);
    EXPECT_EQ(host.timersSet.back().elapse, 0u) << "a delay of 0 is passed as it is";
}

TEST_F(ComputerFixture, EqualScoresGoToTheFirstInListOrder)
{
    // Two stones far apart, one step each: both orders of the two steps leave the same position.
    SetBoard(g, VARIANT_LONG, {{18, 13}, {10, 1}, {14, 1}}, {{5, 15}});
    g.m_nLevel[0] = 1000;
    g.m_nStrategy[0] = STRATEGY_LATE;
    SetTurn(g, SIDE_WHITE, 2, 1);
    const int best = BestCandidate();
    ASSERT_GE(best, 0);
    int sameScoreLater = 0;
    for (int i : Candidates())
        if (i > best && g.m_arrSequences[i].nScore == g.m_arrSequences[best].nScore) ++sameScoreLater;
    ASSERT_GT(sameScoreLater, 0) << "the position must offer a tie";
    g.ComputerMove();
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(g.m_pos.steps[k].nFrom, g.m_arrSequences[best].steps[k].nFrom) << k;
        EXPECT_EQ(g.m_pos.steps[k].nTo, g.m_arrSequences[best].steps[k].nTo) << k;
    }
}

TEST_F(ComputerFixture, LowLevelsScoreOnlyTheSampledCandidates)
{
    SetBoard(g, VARIANT_LONG, {{0, 13}, {3, 1}, {9, 1}}, {{0, 14}, {4, 1}});
    g.m_nStrategy[0] = STRATEGY_OPENING;
    SetTurn(g, SIDE_WHITE, 5, 2);
    const std::vector<int> cands = Candidates();
    const int n = static_cast<int>(cands.size());
    ASSERT_GE(n, 4);
    const int best = BestCandidate();
    const int other = cands[best == cands[1] ? 2 : 1];
    auto samePlan = [&](int index)
    {
        const CGamePosition& seq = g.m_arrSequences[index];
        if (seq.nSteps != g.m_pos.nSteps) return false;
        for (int k = 0; k < seq.nSteps; ++k)
            if (seq.steps[k].nFrom != g.m_pos.steps[k].nFrom || seq.steps[k].nTo != g.m_pos.steps[k].nTo)
                return false;
        return true;
    };

    // Easy: one value per candidate, below 10 scores it. Only `other` is drawn low, so it is played even
    // though `best` scores higher.
    g.m_nLevel[0] = 10;
    for (int i : cands)
        host.scriptedRand.push_back(i == other ? 1009 : 10); // 1009 % 1000 = 9 scores, 10 does not
    host.randCalls = 0;
    g.ComputerMove();
    EXPECT_EQ(host.randCalls, n) << "one draw per candidate and no fallback draw";
    EXPECT_TRUE(samePlan(other));

    // Nothing scored: the fallback draw picks among all candidates by (value mod count).
    for (int round = 0; round < 2; ++round)
    {
        g.m_bComputerMoving = 0;
        for (int i = 0; i < n; ++i)
            host.scriptedRand.push_back(999);
        host.scriptedRand.push_back(n * 7 + round + 2);
        g.ComputerMove();
        EXPECT_TRUE(samePlan(cands[static_cast<std::size_t>(round + 2)])) << round;
    }

    // Normal: a value of 99 still scores.
    g.m_nLevel[0] = 100;
    host.scriptedRand.clear();
    for (int i : cands)
        host.scriptedRand.push_back(i == best ? 99 : 100);
    g.ComputerMove();
    EXPECT_TRUE(samePlan(best));
}

TEST_F(ComputerFixture, BearingOffScoresEveryCandidateAtAnyLevel)
{
    SetBoard(g, VARIANT_LONG, {{18, 5}, {20, 5}, {23, 5}}, {{5, 15}});
    g.m_nLevel[0] = 10;
    SetTurn(g, SIDE_WHITE, 4, 2);
    ASSERT_TRUE(g.m_pos.bAllHome[0]);
    host.randCalls = 0;
    g.ComputerMove();
    EXPECT_EQ(host.randCalls, 0);
    const int best = BestCandidate();
    EXPECT_EQ(g.m_pos.steps[0].nFrom, g.m_arrSequences[best].steps[0].nFrom);
    EXPECT_EQ(g.m_pos.steps[1].nTo, g.m_arrSequences[best].steps[1].nTo);
    EXPECT_EQ(g.m_nStrategy[0], STRATEGY_BEAROFF);
}

TEST_F(ComputerFixture, AnEmptyPlanLeavesTheTurnToThePlayer)
{
    SetBoard(g, VARIANT_LONG, {{0, 15}}, {{0, 15}});
    SetTurn(g, SIDE_WHITE, 5, 2);
    g.m_arrSequences.RemoveAll(); // nothing continues the turn
    host.ClearRecords();
    g.ComputerMove();
    EXPECT_EQ(g.m_pos.nSteps, 0);
    EXPECT_FALSE(g.m_bComputerMoving) << "the player's clicks must still pick up stones";
    EXPECT_EQ(host.TimersSet(IDT_COMPUTER_STEP), 0);
    EXPECT_FALSE(g.PlayNextComputerStep());
}

TEST_F(ComputerFixture, ThePlanPlaysOneStepPerTickAndEndsTheTurn)
{
    g.m_nHumanSide = SIDE_BLACK;
    g.m_nEndTurnMode = ENDTURN_MANUAL;
    SetBoard(g, VARIANT_SHORT, {{0, 2}, {11, 5}, {16, 3}, {18, 5}}, {{0, 2}, {11, 5}, {16, 3}, {18, 5}});
    SetTurn(g, SIDE_WHITE, 3, 3);
    g.m_nLevel[0] = 1000;
    g.ComputerMove();
    ASSERT_EQ(g.m_pos.nSteps, 4);
    const CGamePosition plan = g.m_pos;
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FALSE(g.m_bWaitingForRoll) << k;
        ASSERT_TRUE(g.PlayNextComputerStep()) << k;
        EXPECT_EQ(g.m_nStepsMade, k + 1);
        EXPECT_EQ(g.m_stepsMade[k].nFrom, plan.steps[k].nFrom);
        EXPECT_EQ(g.m_stepsMade[k].nTo, plan.steps[k].nTo);
    }
    EXPECT_TRUE(g.m_bWaitingForRoll) << "the last step ended the turn";
    EXPECT_FALSE(g.PlayNextComputerStep()) << "the next tick stops the timer";
    ExpectConsistent(g.m_pos, "after the plan");
}

TEST_F(ComputerFixture, HintAfterOneStepPlaysOnlyTheRest)
{
    g.m_nHumanSide = SIDE_WHITE;
    g.m_nDifficulty = 10;
    g.ApplyLevels();
    g.m_nEndTurnMode = ENDTURN_MANUAL;
    SetBoard(g, VARIANT_LONG, {{0, 13}, {3, 1}, {9, 1}}, {{0, 14}, {4, 1}});
    SetTurn(g, SIDE_WHITE, 5, 2);
    // The player moves 9 -> 14 with the five.
    ASSERT_TRUE(g.PickStone(g.m_pos.ConvertPoint(9, SIDE_WHITE), SIDE_WHITE));
    g.PlaceStone(g.m_pos.ConvertPoint(14, SIDE_WHITE), SIDE_WHITE);
    ASSERT_EQ(g.m_nStepsMade, 1);
    ASSERT_TRUE(g.CanHint());

    host.randCalls = 0;
    g.OnHint();
    EXPECT_EQ(host.randCalls, 0) << "the human side plays its hint at full strength";
    ASSERT_EQ(g.m_pos.nSteps, 2);
    EXPECT_EQ(g.m_pos.steps[0].nFrom, 9);
    EXPECT_EQ(g.m_pos.steps[0].nTo, 14);
    EXPECT_EQ(g.m_nNextPlanStep, 1);
    EXPECT_EQ(g.m_pos.steps[1].nTo - g.m_pos.steps[1].nFrom, 2);
    EXPECT_FALSE(g.CanHint()) << "no second hint while the plan plays";

    // While the plan plays, clicks do not pick up stones.
    g.m_nHoverPoint = g.m_pos.ConvertPoint(0, SIDE_WHITE);
    g.OnLButtonDown();
    EXPECT_FALSE(g.m_bHolding);

    ASSERT_TRUE(g.PlayNextComputerStep());
    EXPECT_EQ(g.m_nStepsMade, 2);
    EXPECT_EQ(g.m_stepsMade[1].nFrom, g.m_pos.steps[1].nFrom);
    EXPECT_TRUE(g.m_bWaitingForRoll);
    EXPECT_FALSE(g.PlayNextComputerStep());
}

TEST_F(ComputerFixture, AHintsLastStepRollsAtOnceForTheComputersPlan)
{
    // Normal mode, no roll delay: the hint's last step ends white's turn and rolls for the computer at
    // once, inside that step; the computer's plan then plays on the same timer.
    g.m_nHumanSide = SIDE_WHITE;
    g.ApplyLevels();
    g.m_nEndTurnMode = ENDTURN_NORMAL;
    g.m_nNextRoller = SIDE_BLACK;
    SetBoard(g, VARIANT_LONG, {{0, 13}, {3, 1}, {9, 1}}, {{0, 14}, {4, 1}});
    SetTurn(g, SIDE_WHITE, 5, 2);
    ASSERT_TRUE(g.CanHint());
    g.OnHint();
    ASSERT_EQ(g.m_pos.nSteps, 2);
    ASSERT_TRUE(g.PlayNextComputerStep());
    EXPECT_EQ(g.m_pos.nSide, SIDE_WHITE);
    ASSERT_TRUE(g.PlayNextComputerStep()) << "the timer goes on for the computer's plan";
    EXPECT_EQ(g.m_pos.nSide, SIDE_BLACK);
    EXPECT_EQ(g.m_nRolls[SIDE_BLACK], 1);
    EXPECT_FALSE(host.IsActive(IDT_ROLL_DELAY));
    ASSERT_TRUE(g.m_bComputerMoving);
    ASSERT_TRUE(host.IsActive(IDT_COMPUTER_STEP));
    EXPECT_EQ(g.m_nNextPlanStep, 0) << "the computer's plan starts at its first step";
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_WAIT_OPPONENT);
    const int planned = g.m_pos.nSteps;
    ASSERT_GT(planned, 0);
    int ticks = 0;
    while (g.PlayNextComputerStep())
        ASSERT_LT(++ticks, 5);
    EXPECT_EQ(ticks, planned);
    EXPECT_EQ(g.m_nStepsMade, planned);
    EXPECT_TRUE(g.m_bWaitingForRoll) << "white rolls by a click";
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_CLICK_TO_ROLL);
    ExpectConsistent(g.m_pos, "after the computer's plan");
}

TEST_F(ComputerFixture, TakingAMoveBackAbandonsTheHint)
{
    g.m_nHumanSide = HUMAN_HOT_SEAT;
    g.ApplyLevels();
    SetBoard(g, VARIANT_LONG, {{0, 15}}, {{0, 15}});
    SetTurn(g, SIDE_WHITE, 6, 6, 2);
    g.OnHint();
    ASSERT_EQ(g.m_pos.nSteps, 2) << "two stones leave the head; black's head blocks the rest";
    ASSERT_TRUE(g.PlayNextComputerStep());
    ASSERT_TRUE(g.CanUndo());
    g.OnUndo();
    EXPECT_FALSE(g.m_bComputerMoving);
    EXPECT_FALSE(g.PlayNextComputerStep()) << "the next tick stops the timer";
    EXPECT_EQ(g.m_nStepsMade, 0);
    EXPECT_TRUE(g.CanHint()) << "the turn is the player's again";
}
