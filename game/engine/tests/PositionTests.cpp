// The board model: point numberings, start positions, home flags and the position record.
#include "game/engine/tests/EngineTestUtil.h"
#include "game/engine/tests/FakeGameHost.h"

// Checks the conversion from absolute to a side's relative point in two ways. First it compares
// against a fixed table. Then, for each side of variants 0, 1, 2, 3 and 9, it checks that the 24
// results form a permutation of 0..23 that undoes itself, and that the special point values pass
// through unchanged.
TEST(ConvertPoint, TableOfVariantsIsItsOwnInverse)
{
    struct Case
    {
        int variant;
        int abs;
        int white; // white's relative point of abs
        // Black's relative point of abs.
        int black;
    } cases[] = {
        {VARIANT_LONG, 12, 0, 12},        {VARIANT_LONG, 11, 23, 11},
        {VARIANT_LONG, 0, 12, 0},         {VARIANT_LONG, 6, 18, 6},
        {VARIANT_SHORT, 23, 0, 23},       {VARIANT_SHORT, 5, 18, 5},
        {VARIANT_SHORT, 0, 23, 0},        {VARIANT_SYMMETRICAL, 12, 0, 23},
        {VARIANT_SYMMETRICAL, 11, 23, 0}, {VARIANT_SYMMETRICAL, 17, 5, 18},
        {VARIANT_SYMMETRICAL, 12, 0, 23}, {VARIANT_SYMMETRICAL, 0, 12, 11},
        {VARIANT_TEST, 7, 7, 7},          {9, 19, 19, 19},
    };
    // The table implies these rules. Long: white rel = (abs + 12) % 24, so abs 6 gives 18. Short:
    // white rel = 23 - abs, so abs 5 gives 18. Symmetrical: white as in long, and black rel = (11
    // - abs) mod 24, so abs 17 gives -6, that is 18. Black is the identity in long and short, and
    // both sides are in the test variant.
    for (const Case& c : cases)
    {
        CGamePosition p{};
        p.nVariant = c.variant;
        EXPECT_EQ(p.ConvertPoint(c.abs, SIDE_WHITE), c.white) << "variant " << c.variant << " abs " << c.abs;
        EXPECT_EQ(p.ConvertPoint(c.abs, SIDE_BLACK), c.black) << "variant " << c.variant << " abs " << c.abs;
    }
    // Each rule in the table applied twice returns the start point. For example, long white 6 → 18
    // → 30 % 24 = 6. That is why the inner loop expects ConvertPoint(r) == a.
    for (int variant : {0, 1, 2, 3, 9})
    {
        CGamePosition p{};
        p.nVariant = variant;
        for (int side = 0; side < 2; ++side)
        {
            // Marks relative points already produced; a second hit means two absolute points map
            // to the same relative point.
            bool seen[24] = {};
            for (int a = 0; a < 24; ++a)
            {
                const int r = p.ConvertPoint(a, side);
                ASSERT_TRUE(r >= 0 && r < 24);
                EXPECT_FALSE(seen[r]) << "not a permutation";
                seen[r] = true;
                EXPECT_EQ(p.ConvertPoint(r, side), a) << "variant " << variant << " side " << side;
            }
            // POINT_NONE, POINT_BAR and POINT_BORNE_OFF are not board points and must come back as
            // given.
            for (int special : {POINT_NONE, POINT_BAR, POINT_BORNE_OFF})
                EXPECT_EQ(p.ConvertPoint(special, side), special);
        }
    }
}

// For short white and symmetrical black the absolute numbers run downward through the home, so
// first is larger than last. For example, short white: relative 18 is abs 5 and relative 23 is abs
// 0.
TEST(ConvertPoint, HomesOfEachVariant)
{
    // Absolute points of relative 18..23, per variant and side.
    struct Case
    {
        int variant, side, first, last;
    } cases[] = {
        {VARIANT_LONG, SIDE_WHITE, 6, 11},        {VARIANT_LONG, SIDE_BLACK, 18, 23},
        {VARIANT_SHORT, SIDE_WHITE, 5, 0},        {VARIANT_SHORT, SIDE_BLACK, 18, 23},
        {VARIANT_SYMMETRICAL, SIDE_WHITE, 6, 11}, {VARIANT_SYMMETRICAL, SIDE_BLACK, 17, 12},
        {VARIANT_TEST, SIDE_WHITE, 18, 23},       {VARIANT_TEST, SIDE_BLACK, 18, 23},
    };
    for (const Case& c : cases)
    {
        CGamePosition p{};
        p.nVariant = c.variant;
        EXPECT_EQ(p.ConvertPoint(18, c.side), c.first);
        EXPECT_EQ(p.ConvertPoint(23, c.side), c.last);
    }
}

TEST(NewGame, StartPositionsOfTheVariants)
{
    CFakeGameHost host;
    CGame g(&host);
    // The constructor already sets a variant, before any NewGame call.
    EXPECT_EQ(g.m_pos.nVariant, VARIANT_LONG) << "long nards before the first new game";
    // Constructing a CGame publishes it through the global pointer.
    EXPECT_EQ(g_pGame, &g);

    struct Case
    {
        int variant;
        // White counts are positive and black negative; for example, -15 on point 0 is fifteen
        // black stones.
        std::vector<std::pair<int, int>> absolute; // (point, count), every other point empty
        // Both sides share one relative start layout. For example, short white abs 12 → 23 - 12 =
        // 11 and black abs 11 → 11, both holding 5.
        std::vector<std::pair<int, int>> relative; // each side's relative board
    } cases[] = {
        {VARIANT_LONG, {{12, 15}, {0, -15}}, {{0, 15}}},
        {VARIANT_SHORT,
         {{12, 5}, {5, 5}, {7, 3}, {23, 2}, {0, -2}, {11, -5}, {16, -3}, {18, -5}},
         {{0, 2}, {11, 5}, {16, 3}, {18, 5}}},
        {VARIANT_SYMMETRICAL, {{12, 15}, {11, -15}}, {{0, 15}}},
    };
    for (const Case& c : cases)
    {
        g.NewGame(c.variant);
        EXPECT_EQ(g.m_pos.nVariant, c.variant);
        int expected[24] = {};
        for (auto [a, n] : c.absolute)
            expected[a] = n;
        for (int a = 0; a < 24; ++a)
            EXPECT_EQ(g.m_nAbsBoard[a], expected[a]) << "variant " << c.variant << " point " << a;
        for (int side = 0; side < 2; ++side)
        {
            int rel[24] = {};
            for (auto [r, n] : c.relative)
                rel[r] = n;
            for (int r = 0; r < 24; ++r)
                EXPECT_EQ(g.m_pos.nBoard[side][r] > 0 ? g.m_pos.nBoard[side][r] : 0, rel[r])
                    << "variant " << c.variant << " side " << side << " point " << r;
        }
        ExpectConsistent(g.m_pos, "start");
        // Both sides get the same strategy value, chosen only from the variant number.
        EXPECT_EQ(g.m_nStrategy[0], c.variant == 1 ? 4 : c.variant == 2 ? 5 : 0);
        EXPECT_EQ(g.m_nStrategy[1], g.m_nStrategy[0]);
    }

    // -1 reuses the variant of the previous game, which is the last table entry (symmetrical), and
    // sets its board up again.
    g.NewGame(-1);
    EXPECT_EQ(g.m_pos.nVariant, VARIANT_SYMMETRICAL) << "-1 keeps the variant";
    EXPECT_EQ(g.m_nAbsBoard[11], -15);
}

// Dirties the per-game counters and flags, then checks that NewGame(-1) clears each of them.
TEST(NewGame, ResetsTheGameAndThrowsTheOpeningRoll)
{
    CFakeGameHost host;
    CGame g(&host);
    g.NewGame(0);
    g.m_nDoubles[1] = 3;
    g.m_nPipsSkipped[0] = 2;
    g.m_nStonesHit[1] = 1;
    g.m_nUserMoves = 2;
    g.m_nStepsMade = 3;
    g.m_bGameOver = 1;
    g.m_bHolding = 1;
    g.m_bPointMark[4] = 1;
    // Clears earlier refresh counts so only this NewGame's refresh is seen; the fixed clock makes
    // the dice predictable.
    host.ClearRecords();
    host.time = 777777;

    g.NewGame(-1);
    EXPECT_EQ(g.m_nDoubles[1], 0);
    EXPECT_EQ(g.m_nPipsSkipped[0], 0);
    EXPECT_EQ(g.m_nStonesHit[1], 0);
    EXPECT_EQ(g.m_nUserMoves, 0);
    EXPECT_EQ(g.m_nStepsMade, 0);
    EXPECT_FALSE(g.m_bGameOver);
    EXPECT_FALSE(g.m_bHolding);
    EXPECT_FALSE(g.m_bPointMark[4]);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(g.m_bWaitingForRoll);
    // The opening throw must not be a double.
    EXPECT_NE(g.m_nDieValue[0], g.m_nDieValue[1]);
    EXPECT_EQ(g.m_pos.nDiceLeft, 0);
    // Rolls are counted only for turns, so both counters stay at zero after the opening throw.
    EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], 0) << "the opening roll is not counted";
    // The dice generator was seeded from the clock, then drew the opening dice (two steps a die).
    const std::uint32_t first = (777777u * 8121u + 28411u) % 13445u;
    // The product wraps modulo 2^32 as unsigned arithmetic. 777777 * 8121 + 28411 wraps to
    // 2021388132, and modulo 13445 that is 13052. 13052 % 6 + 1 gives die 3.
    EXPECT_EQ(g.m_nDieValue[0], static_cast<int>(first % 6) + 1);
}

// Scripts the host's random values so the test variant's board can be predicted; each point's
// count is the value modulo 31, minus 15.
TEST(NewGame, TestVariantTakesRandomCounts)
{
    CFakeGameHost host;
    CGame g(&host);
    for (int a = 0; a < 24; ++a)
        host.scriptedRand.push_back(a == 0 ? 0 : a == 1 ? 30 : a * 7 + 100);
    g.NewGame(VARIANT_TEST);
    EXPECT_EQ(g.m_nAbsBoard[0], -15);
    EXPECT_EQ(g.m_nAbsBoard[1], 15);
    for (int a = 2; a < 24; ++a)
        EXPECT_EQ(g.m_nAbsBoard[a], (a * 7 + 100) % 31 - 15);
    // In the test variant side 0's relative board equals the absolute board point for point.
    for (int a = 0; a < 24; ++a)
        EXPECT_EQ(g.m_pos.nBoard[0][a], g.m_nAbsBoard[a]) << "identity numbering";
}

TEST(HomeFlags, AllHomeAndHasHome)
{
    CGame g;
    SetBoard(g, VARIANT_LONG, {}, {{0, 15}}, 0, 0, 15, 0);
    EXPECT_TRUE(g.m_pos.bAllHome[SIDE_WHITE]) << "every stone borne off counts as home";
    EXPECT_FALSE(g.m_pos.bHasHome[SIDE_WHITE]);
    EXPECT_FALSE(g.m_pos.bAllHome[SIDE_BLACK]);

    // Fourteen white stones on relative 18 and one on the bar.
    SetBoard(g, VARIANT_SHORT, {{18, 14}}, {{0, 15}}, 1, 0);
    EXPECT_FALSE(g.m_pos.bAllHome[SIDE_WHITE]) << "a stone on the bar is not home in short nards";
    EXPECT_TRUE(g.m_pos.bHasHome[SIDE_WHITE]);
    // Clearing the bar alone does not update the flag; UpdateAllHome recomputes it and its result
    // is checked.
    g.m_pos.nBar[SIDE_WHITE] = 0;
    EXPECT_TRUE(g.m_pos.UpdateAllHome(SIDE_WHITE));

    // Relative 17 lies below the home (18..23), so one stone there clears bAllHome while bHasHome
    // stays set.
    SetBoard(g, VARIANT_LONG, {{17, 1}, {23, 14}}, {{0, 15}});
    EXPECT_FALSE(g.m_pos.bAllHome[SIDE_WHITE]);
    EXPECT_TRUE(g.m_pos.bHasHome[SIDE_WHITE]);
}

// Fills a record with the pattern 0x5a, snapshots into it, and checks which fields are copied,
// which are zeroed, and that bValid is left as it was.
TEST(Snapshot, CopiesThePositionAndClearsTheTurnRecords)
{
    CGame g;
    SetBoard(g, VARIANT_LONG, {{0, 15}}, {{0, 15}});
    g.m_pos.nSide = 1;
    g.m_pos.nDice[0] = 4;
    g.m_pos.nDiceLeft = 2;
    g.m_pos.nHeadAllowance = 2;
    g.m_pos.nSteps = 2;
    g.m_pos.steps[0] = {0, 4, 0};
    g.m_pos.nUsedCount = 1;
    g.m_pos.nUsedDice[0] = 4;
    g.m_pos.nScore = 99;
    CGamePosition rec;
    // The fill makes any field SnapshotPosition leaves untouched keep a known pattern.
    std::memset(&rec, 0x5a, sizeof rec);
    const int bValid = rec.bValid;
    g.SnapshotPosition(rec);
    EXPECT_EQ(std::memcmp(rec.nBoard, g.m_pos.nBoard, sizeof rec.nBoard), 0);
    EXPECT_EQ(rec.nSide, 1);
    EXPECT_EQ(rec.nDice[0], 4);
    EXPECT_EQ(rec.nDiceLeft, 2);
    EXPECT_EQ(rec.nHeadAllowance, 2);
    // The steps, used dice and score of the turn in progress are reset, not copied.
    EXPECT_EQ(rec.nSteps, 0);
    EXPECT_EQ(rec.steps[0].nTo, 0);
    EXPECT_EQ(rec.nUsedCount, 0);
    EXPECT_EQ(rec.nUsedDice[0], 0);
    EXPECT_EQ(rec.nScore, 0);
    EXPECT_EQ(rec.bValid, bValid) << "left for the generator";
}

TEST(GameObject, ConstructorValuesAndGlobalPointer)
{
    {
        CGame g;
        EXPECT_EQ(g_pGame, &g);
        // The seed starts at a fixed value and the modulus is the 13445 used in the dice formula
        // above.
        EXPECT_EQ(g.m_nRandSeed, 31415u);
        EXPECT_EQ(g.m_nRandMod, 13445u);
        EXPECT_EQ(g.m_nHumanSide, 0);
        EXPECT_EQ(g.m_nEndTurnMode, 1);
        EXPECT_EQ(g.m_nDifficulty, 1000);
        EXPECT_EQ(g.m_nHoverPoint, POINT_NONE);
        EXPECT_EQ(g.m_nLevel[0], 1000);
        EXPECT_EQ(g.m_nPromptId, 0u);
        EXPECT_TRUE(g.m_strLastPrompt.empty());
    }
    // Leaving the scope destroys the game, which resets the global pointer to null.
    EXPECT_EQ(g_pGame, nullptr);
}
