// Dice and the flow of turns: the dice generator, the opening roll, turn rolls, the end of a turn under
// the three end-turn modes, and the announcement of a win.
#include "game/engine/tests/EngineTestUtil.h"
#include "game/engine/tests/FakeGameHost.h"
#include "game/res/Resource.h"
#include "game/res/Strings.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/win32/StringTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// The dice generator written out independently: s := (s * 8121 + 28411) mod 13445 in 32-bit arithmetic.
std::uint32_t Step(std::uint32_t s)
{
    // Unsigned arithmetic wraps the product modulo 2^32 before the modulus is taken, just as the
    // engine's 32-bit state does. Example: Step(31415) gives 255149626 % 13445 = 3861.
    return (s * 8121u + 28411u) % 13445u;
}
// A die costs two generator steps. The face comes from the first step and the second step only
// advances the state. Example: from 31415 the first step gives 3861, and 3861 % 6 + 1 = 4.
int Die(std::uint32_t& s)
{
    s = Step(s);
    const int v = static_cast<int>(s % 6) + 1;
    s = Step(s);
    return v;
}

// A generator state whose first two dice are (a, b).
std::uint32_t SeedFor(int a, int b)
{
    // States from 0 to 13444 are searched because every step lands in that range. The first seed
    // whose dice come out as a then b is returned.
    for (std::uint32_t seed = 0; seed < 13445; ++seed)
    {
        std::uint32_t s = seed;
        const int x = Die(s);
        if (x == a && Die(s) == b) return seed;
    }
    // If no state gives that pair, the test fails but goes on with seed 0.
    ADD_FAILURE() << "no seed gives " << a << ":" << b;
    return 0;
}

using TurnFixture = HotSeatFixture;
} // namespace

// The numbers below are computed by hand from the formula, so any change to the engine's constants
// or integer width shows up here.
TEST(DiceGenerator, StepsAndDiceAsSpecifiedIncludingTheWrappingProduct)
{
    CGame g;
    // With the constructor's state, one step gives 3861. DrawDie from 31415 therefore yields 3861
    // % 6 + 1 = 4 and leaves the state one further step on.
    EXPECT_EQ(g.NextRandom(), 3861u) << "from the constructor's state 31415";
    g.m_nRandSeed = 31415;
    EXPECT_EQ(g.DrawDie(), 4);
    EXPECT_EQ(g.m_nRandSeed, Step(3861)) << "a die costs two steps";

    struct Case
    {
        std::uint32_t seed, next;
    } cases[] = {{0xFFFFFFFFu, 6845}, {600000u, 10135}, {4000000000u, 8178}, {0, 28411 % 13445}};
    // The first and third seeds are above 13445, so the 32-bit product wraps. The last case, 0,
    // gives 28411 % 13445 = 1521.
    for (const Case& c : cases)
    {
        g.m_nRandSeed = c.seed;
        EXPECT_EQ(g.NextRandom(), c.next) << c.seed;
    }
}

TEST_F(TurnFixture, OpeningRollRedrawsEqualDiceAndTheHigherDieStarts)
{
    // A seed whose first two dice are equal: die 1 is drawn again (two steps each) until it differs.
    std::uint32_t seed = 0;
    // The two calls are unsequenced, but equality does not depend on which die is drawn first.
    for (;; ++seed)
    {
        std::uint32_t s = seed;
        if (Die(s) == Die(s)) break;
    }
    // This replays what the opening roll must do: draw white's die, then redraw black's until it
    // differs, two steps per draw.
    std::uint32_t s = seed;
    const int white = Die(s);
    int black = Die(s);
    while (black == white)
        black = Die(s);

    // The same seed is used for each side mode. Dice, owners and the starter must not depend on
    // it; only the prompt does.
    for (int humanSide : {0, 1, -1, -2})
    {
        g.m_nHumanSide = humanSide;
        g.m_nRandSeed = seed;
        g.RollDice(-1, TRUE);
        EXPECT_EQ(g.m_nDieValue[0], white);
        EXPECT_EQ(g.m_nDieValue[1], black);
        // After the opening roll the state stands just after the last die drawn, with no extra
        // step.
        EXPECT_EQ(g.m_nRandSeed, s);
        EXPECT_EQ(g.m_nDieOwner[0], SIDE_WHITE);
        EXPECT_EQ(g.m_nDieOwner[1], SIDE_BLACK);
        const int starter = white > black ? SIDE_WHITE : SIDE_BLACK;
        EXPECT_EQ(g.m_pos.nSide, starter);
        EXPECT_EQ(g.m_nNextRoller, starter);
        EXPECT_TRUE(g.m_bWaitingForRoll);
        const bool local = humanSide == starter || humanSide == HUMAN_HOT_SEAT;
        EXPECT_EQ(g.m_nPromptId, local ? UINT(IDS_PROMPT_CLICK_TO_ROLL) : UINT(IDS_PROMPT_END_TURN))
            << "side mode " << humanSide;
        // The opening roll is not counted in the roll statistics.
        EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], 0);
    }
}

TEST_F(TurnFixture, FiveAgainstThreeLetsWhiteStartWithANewRoll)
{
    // 5 against 3 makes white the starter, so the roll command must be enabled for white's first
    // real roll.
    g.m_nRandSeed = SeedFor(5, 3);
    g.RollDice(-1, TRUE);
    EXPECT_EQ(g.m_pos.nSide, SIDE_WHITE);
    EXPECT_EQ(g.m_nNextRoller, SIDE_WHITE);
    CCmdUI ui(ID_GAME_ROLL);
    g.OnUpdateRollDice(&ui);
    EXPECT_TRUE(ui.m_bEnabled);

    // The next two dice are predicted from the current state before OnRollDice draws them.
    std::uint32_t s = g.m_nRandSeed;
    const int d0 = Die(s), d1 = Die(s);
    g.OnRollDice();
    EXPECT_EQ(g.m_pos.nSide, SIDE_WHITE) << "the opening dice are not played";
    EXPECT_EQ(g.m_nDieValue[0], d0);
    EXPECT_EQ(g.m_nDieValue[1], d1);
    EXPECT_EQ(g.m_nNextRoller, SIDE_BLACK);
    EXPECT_EQ(g.m_nRolls[SIDE_WHITE], 1);
    g.OnUpdateRollDice(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PICK_STONE);
    // The host records one refresh and at least one frame. Each wait cursor set during move
    // generation is also restored.
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_GE(host.frames, 1);
    EXPECT_EQ(host.waitCursors, host.cursorsRestored);
    EXPECT_GT(g.m_nPickSources, 0);
    EXPECT_TRUE(g.m_bPointMark[12]) << "white's head is a source";
}

// Each case gives the move-off rule, whether this is black's first roll, the dice and the head
// allowance expected. Under rule 0 every double gives 2, even later. Rules 1 and 2 give 2 only for
// some doubles on the first roll: 3:3 gets 1 under rule 2, and a later 6:6 gets 1.
TEST_F(TurnFixture, HeadAllowanceAndStatisticsOfATurnRoll)
{
    struct Case
    {
        int rule;
        bool firstRoll;
        int d0, d1;
        int allowance;
    } cases[] = {
        {0, true, 3, 3, 2},  {0, false, 1, 1, 2}, {0, false, 6, 5, 1}, {1, true, 2, 2, 2},
        {1, false, 6, 6, 1}, {1, true, 6, 4, 1},  {2, true, 4, 4, 2},  {2, true, 6, 6, 2},
        {2, true, 3, 3, 1},  {2, false, 6, 6, 1}, {2, true, 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        g.NewGame(VARIANT_LONG);
        g.m_nMoveOffRule = c.rule;
        // The roll count tells RollDice whether the roll is the first one. After this roll it
        // becomes 1 or 4.
        g.m_nRolls[SIDE_BLACK] = c.firstRoll ? 0 : 3;
        // RollDice is called with FALSE, and the expectations show these preset dice being played
        // rather than new ones being drawn.
        g.m_nDieValue[0] = c.d0;
        g.m_nDieValue[1] = c.d1;
        g.RollDice(SIDE_BLACK, FALSE);
        const char* what = c.firstRoll ? "first roll" : "later roll";
        EXPECT_EQ(g.m_pos.nHeadAllowance, c.allowance)
            << "rule " << c.rule << " " << c.d0 << ":" << c.d1 << " " << what;
        const bool dbl = c.d0 == c.d1;
        EXPECT_EQ(g.m_pos.nDiceLeft, dbl ? 4 : 2);
        // A double counts four times its face. Example: 3:3 adds 12 pips and 6:5 adds 11.
        EXPECT_EQ(g.m_nPipsRolled[SIDE_BLACK], dbl ? 4 * c.d0 : c.d0 + c.d1);
        EXPECT_EQ(g.m_nDoubles[SIDE_BLACK], dbl ? 1 : 0);
        EXPECT_EQ(g.m_nPipsRolled[SIDE_WHITE], 0);
        EXPECT_EQ(g.m_nRolls[SIDE_BLACK], c.firstRoll ? 1 : 4);
    }
}

TEST_F(TurnFixture, ThrowOffsetsStayOnTheBoardAndApart)
{
    for (float radius :
         {0.0f, 4.0f, 100.0f}) // no model (default radius), a small die, one too big to separate
    {
        host.dieRadius = radius;
        for (int i = 0; i < 200; ++i)
        {
            // Both are cleared before each roll because a roll is refused while moves remain or
            // after the game is over.
            g.m_nPickSources = 0;
            g.m_bGameOver = 0;
            g.RollDice(i % 2, TRUE);
            for (int k = 0; k < 2; ++k)
            {
                // The yaw stays in [0, 2π) and each die lands within 15 units of the centre.
                EXPECT_GE(g.m_fDieYaw[k], 0.0f);
                EXPECT_LT(g.m_fDieYaw[k], 6.2832f);
                EXPECT_LT(std::hypot(g.m_fDieX[k], g.m_fDieZ[k]), 15.0f);
                EXPECT_EQ(g.m_nDieOwner[k], i % 2);
            }
            if (radius < 100.0f)
            {
                // A radius of 0 means the default radius 5 is used, so the dice must be at least
                // 10 apart. With radius 4 they must be 8 apart. A radius of 100 cannot fit twice
                // inside the board, so no separation is checked for it.
                const float apart = 2 * (radius > 0.0f ? radius : 5.0f);
                EXPECT_GE(std::hypot(g.m_fDieX[1] - g.m_fDieX[0], g.m_fDieZ[1] - g.m_fDieZ[0]), apart);
            }
        }
    }
}

// Each case gives the end-turn mode, the human-side setting, the side that just moved, whether the
// next roll starts by itself and the prompt. Manual mode never rolls by itself and automatic mode
// always does. In normal mode only some of the combinations roll by themselves.
TEST_F(TurnFixture, EndOfTurnUnderTheThreeModes)
{
    struct Case
    {
        int mode, human, moved;
        bool autoRoll;
        UINT prompt;
    } cases[] = {
        {ENDTURN_MANUAL, 0, 0, false, IDS_PROMPT_END_TURN},
        {ENDTURN_MANUAL, 0, 1, false, IDS_PROMPT_CLICK_TO_ROLL},
        {ENDTURN_MANUAL, -1, 0, false, IDS_PROMPT_CLICK_TO_ROLL},
        {ENDTURN_NORMAL, 0, 0, true, IDS_PROMPT_WAIT_OPPONENT},
        {ENDTURN_NORMAL, 0, 1, false, IDS_PROMPT_CLICK_TO_ROLL},
        {ENDTURN_NORMAL, 1, 0, false, IDS_PROMPT_CLICK_TO_ROLL},
        {ENDTURN_NORMAL, -1, 1, true, IDS_PROMPT_WAIT_OPPONENT},
        {ENDTURN_NORMAL, -2, 0, false, IDS_PROMPT_END_TURN},
        {ENDTURN_AUTOMATIC, 0, 1, true, IDS_PROMPT_WAIT_OPPONENT},
        {ENDTURN_AUTOMATIC, -2, 0, true, IDS_PROMPT_WAIT_OPPONENT},
    };
    for (const Case& c : cases)
    {
        g.m_nHumanSide = c.human;
        g.m_nEndTurnMode = c.mode;
        g.m_pos.nSide = c.moved;
        g.m_bWaitingForRoll = 0;
        g.m_nPickSources = 0;
        // The delay is reset each time because the timer's elapse is checked against it.
        g_nRollDelay = 1500;
        host.ClearRecords();
        g.EndTurn();
        const char* what = "mode/human/moved";
        EXPECT_EQ(g.m_nPromptId, c.prompt) << what << " " << c.mode << " " << c.human << " " << c.moved;
        EXPECT_EQ(!g.m_bWaitingForRoll, c.autoRoll)
            << what << " " << c.mode << " " << c.human << " " << c.moved;
        // An automatic roll is scheduled through a single roll-delay timer whose elapse equals
        // g_nRollDelay. When nobody rolls, no timer is set.
        ASSERT_EQ(host.timersSet.size(), c.autoRoll ? 1u : 0u);
        if (c.autoRoll)
        {
            EXPECT_EQ(host.timersSet[0].id, IDT_ROLL_DELAY);
            EXPECT_EQ(host.timersSet[0].elapse, 1500u);
        }
    }
}

TEST_F(TurnFixture, ZeroDelayRollsAtOnceWithoutATimer)
{
    // With no delay, EndTurn rolls for the next roller at once. Black's roll count therefore
    // becomes 1 and black's turn is already waiting for a stone to be picked.
    g_nRollDelay = 0;
    g.m_nNextRoller = SIDE_BLACK;
    g.m_pos.nSide = SIDE_WHITE;
    g.EndTurn();
    EXPECT_TRUE(host.timersSet.empty());
    EXPECT_EQ(g.m_nRolls[SIDE_BLACK], 1);
    EXPECT_EQ(g.m_pos.nSide, SIDE_BLACK);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PICK_STONE);
}

TEST_F(TurnFixture, InANetworkGameOnlyThisEndsOwnTurnAsksForAMove)
{
    // Both sides are played by hand, but the peer's turn is played at the other end.
    g.m_bNetworkGame = 1;
    g.m_nHumanSide = SIDE_WHITE;
    g.m_nEndTurnMode = ENDTURN_AUTOMATIC;
    g_nRollDelay = 0;
    // Each side has the turn once. The prompt is only checked when the dice left the new side a
    // move, because without sources the turn passes on.
    for (int next : {SIDE_BLACK, SIDE_WHITE})
    {
        g.m_nNextRoller = next;
        g.m_pos.nSide = 1 - next;
        g.m_nPickSources = 0;
        g.EndTurn();
        ASSERT_EQ(g.m_pos.nSide, next);
        if (g.m_nPickSources > 0)
        {
            EXPECT_EQ(g.m_nPromptId,
                      next == SIDE_WHITE ? UINT(IDS_PROMPT_PICK_STONE) : UINT(IDS_PROMPT_WAIT_OPPONENT))
                << "side " << next;
        }
    }
}

// Neither side can ever enter from the bar, so every roll is skipped and zero-delay rolls chain
// one into another.
TEST_F(TurnFixture, ZeroDelayWhenNeitherSideCanEverMoveDoesNotRecurse)
{
    // Short nards: each side has a stone on the bar and the other holds all six entry points.
    SetBoard(g, VARIANT_SHORT, {{18, 2}, {19, 2}, {20, 2}, {21, 2}, {22, 2}, {23, 2}, {10, 2}},
             {{18, 2}, {19, 2}, {20, 2}, {21, 2}, {22, 2}, {23, 2}, {10, 2}}, 1, 1);
    g_nRollDelay = 0;
    g.m_nPickSources = 0;
    g.m_bWaitingForRoll = 1;
    g.OnRollDice();
    // The chain must run for a while but must stop on its own before 1000 rolls.
    const int rolls = g.m_nRolls[0] + g.m_nRolls[1];
    EXPECT_GT(rolls, 10);
    EXPECT_LE(rolls, 1000);
    // Every skipped roll adds its full count of moves: four for a double and two otherwise.
    // Example: 20 rolls with 3 doubles gives 3 × 4 + 17 × 2 = 46.
    EXPECT_EQ(g.m_nPipsSkipped[0] + g.m_nPipsSkipped[1],
              g.m_nDoubles[0] * 4 + g.m_nDoubles[1] * 4 + (rolls - g.m_nDoubles[0] - g.m_nDoubles[1]) * 2);
    // The chain hands over to a timer tick so the user interface keeps running.
    ASSERT_TRUE(host.IsActive(IDT_ROLL_DELAY));
    EXPECT_EQ(host.activeTimers[IDT_ROLL_DELAY], 0u);
}

TEST_F(TurnFixture, RollRequestsThatAreRefused)
{
    // After the first roll, OnRollDice is refused while moves remain, while a stone is held, and
    // after the game is over.
    g.OnRollDice(); // the first turn
    const int rolls = g.m_nRolls[0] + g.m_nRolls[1];
    g.OnRollDice();
    EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], rolls) << "moves are left";
    g.m_nPickSources = 0;
    g.m_bHolding = 1;
    g.OnRollDice();
    EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], rolls) << "a stone is held";
    g.m_bHolding = 0;
    g.m_bGameOver = 1;
    g.OnRollDice();
    g.RollDice(0, TRUE);
    EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], rolls) << "the game is over";
}

// A turn in progress is set up, with a computer move half played, so that NewGame has something to
// drop.
TEST_F(TurnFixture, NewGameStopsTimersAndDropsTheOldTurn)
{
    g.OnRollDice();
    g.m_bComputerMoving = 1;
    g.m_pos.nSteps = 2;
    g.m_nNextPlanStep = 1;
    host.ClearRecords();
    g.NewGame(-1);
    // Both the computer-step timer and the roll-delay timer must be killed, or a stale tick would
    // act on the new game.
    EXPECT_NE(std::find(host.timersKilled.begin(), host.timersKilled.end(), IDT_COMPUTER_STEP),
              host.timersKilled.end());
    EXPECT_NE(std::find(host.timersKilled.begin(), host.timersKilled.end(), IDT_ROLL_DELAY),
              host.timersKilled.end());
    EXPECT_FALSE(g.m_bComputerMoving);
    EXPECT_EQ(g.m_pos.nSteps, 0);
    // With the plan dropped, there is no computer step left to play.
    EXPECT_FALSE(g.PlayNextComputerStep());
    EXPECT_EQ(g.m_arrSequences.GetSize(), 0);
    EXPECT_EQ(g.m_nPickSources, 0);
}

// The text depends on how many stones the loser bore off and whether all of them were home. With
// none off it is MARS, or home MARS if all were home; otherwise it is OIN, with 15 minus the
// borne-off count left. Example: 4 off leaves 11 and 14 off leaves 1.
TEST_F(TurnFixture, AnnouncementsOfTheThreeKindsOfWin)
{
    struct Case
    {
        win32::Language lang;
        int winner;
        int loserOff;
        bool loserAllHome;
        const char* text;
    } cases[] = {
        {win32::Language::English, SIDE_WHITE, 4, false,
         "White wins!\nOIN - opponent has 11 stones left to exit."},
        {win32::Language::English, SIDE_BLACK, 0, true,
         "Black wins!\nHome MARS - clear victory!\n(opponent entered his home, but could not exit a single "
         "stone)"},
        {win32::Language::English, SIDE_WHITE, 0, false,
         "White wins!\nMARS - flawless victory!\n(opponent could not exit a single stone)"},
        {win32::Language::Russian, SIDE_BLACK, 14, true,
         "Черные победили!\nОИН - противник не успел вывести несколько камней (1)."},
        {win32::Language::Russian, SIDE_WHITE, 0, false,
         "Белые победили!\nМАРС - чистая победа!\n(противник не выкинул ни одного камня)"},
    };
    for (const Case& c : cases)
    {
        win32::SetResourceLanguage(c.lang);
        const int loser = 1 - c.winner;
        g.m_bGameOver = 0;
        g.m_pos.nBorneOff[loser] = c.loserOff;
        g.m_pos.bAllHome[loser] = c.loserAllHome;
        host.ClearRecords();
        g.AnnounceWinner(c.winner);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, c.text);
        EXPECT_EQ(host.boxes[0].type, static_cast<UINT>(MB_OK));
        EXPECT_EQ(host.frames, 1);
        EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_GAME_OVER);
        EXPECT_TRUE(g.m_bGameOver);
    }
    // English is restored so that later tests read English texts.
    win32::SetResourceLanguage(win32::Language::English);
}

TEST(Prompts, TextsOfBothLanguages)
{
    // The tables are registered before any text is loaded.
    RegisterStringTables();
    EXPECT_EQ(win32::LoadResString(win32::Language::English, IDS_PROMPT_WAIT_OPPONENT),
              "Wait for opponent move...");
    EXPECT_EQ(win32::LoadResString(win32::Language::Russian, IDS_PROMPT_CLICK_TO_ROLL),
              "Ваш ход! Нажмите левую кнопку мыши, чтобы бросить кости.");
    EXPECT_EQ(
        win32::LoadResString(win32::Language::English, IDS_PROMPT_GAME_OVER),
        "Game over; press a \"New game\" toolbar button, or choose \"Game\"->\"New game\" from menu to start "
        "a new game.");
    // Every id from the first prompt to the game-over prompt must have a non-empty text in both
    // languages.
    for (UINT id = IDS_PROMPT_WAIT_OPPONENT; id <= IDS_PROMPT_GAME_OVER; ++id)
        for (auto lang : {win32::Language::English, win32::Language::Russian})
            EXPECT_FALSE(win32::LoadResString(lang, id).empty()) << id;
}

TEST_F(TurnFixture, HostingEndSendsTheWholeStateAtANewGame)
{
    g.m_nHumanSide = SIDE_BLACK;
    g.m_bNetworkGame = 1;
    g.m_bNetClient = 1;
    // The joining end must not send the state on a new game; only the hosting end does.
    g.NewGame(VARIANT_SHORT);
    EXPECT_TRUE(host.packets.empty()) << "the joining end sends nothing";

    g.m_bNetClient = 0;
    // The host clock gives the new game's seed, so a fixed time makes the dice predictable.
    host.time = 4242;
    host.ClearRecords();
    g.NewGame(VARIANT_SHORT);
    ASSERT_EQ(host.packets.size(), 1u);
    const auto& p = host.packets[0];
    ASSERT_EQ(p.size(), GAME_STATE_SIZE) << "the position as first laid out, then the turn record";
    auto i32 = [&](int at)
    {
        std::int32_t v;
        // memcpy reads four bytes at any offset without needing alignment, in the machine's byte
        // order.
        std::memcpy(&v, p.data() + at, 4);
        return v;
    };
    // The first two bytes are read as a little-endian word.
    EXPECT_EQ(p[0] | p[1] << 8, 6);
    EXPECT_TRUE(std::all_of(p.begin() + 2, p.begin() + 10, [](unsigned char b) { return b == 0; }))
        << "the network layer stamps the sequence and time";
    EXPECT_EQ(p[10] | p[11] << 8, g.m_wGameNumber) << "the game number where the first layout had padding";
    EXPECT_NE(g.m_wGameNumber, 0);
    EXPECT_EQ(i32(12), VARIANT_SHORT);
    EXPECT_EQ(i32(16), SIDE_BLACK);
    // The clock's seed, two dice of two steps each (and any redraws), then one extra step.
    EXPECT_EQ(static_cast<std::uint32_t>(i32(20)), g.m_nRandSeed);
    // The seed is replayed from the clock: the first die, black's die redrawn until it differs,
    // then the single extra step checked below.
    std::uint32_t s = 4242;
    Die(s);
    int redraw = Die(s);
    while (redraw == g.m_nDieValue[0])
        redraw = Die(s);
    EXPECT_EQ(Step(s), g.m_nRandSeed);
    // The 24 absolute points follow from offset 24, four bytes each, through offset 119.
    for (int a = 0; a < 24; ++a)
        EXPECT_EQ(i32(24 + 4 * a), g.m_nAbsBoard[a]);
    EXPECT_EQ(i32(152), g.m_pos.nSide);
    EXPECT_EQ(i32(180), g.m_nDieValue[0]);
    EXPECT_EQ(i32(184), g.m_nDieValue[1]);
    EXPECT_EQ(i32(188), 0);
}
