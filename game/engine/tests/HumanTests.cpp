// The player's moves: pick-up, put-down (single and compound), put-back, take-back, the markers, the
// clicks that roll, the echo to the peer, and whole hot-seat games played through the same operations.
#include "game/engine/tests/EngineTestUtil.h"
#include "game/engine/tests/FakeGameHost.h"
#include "game/res/Strings.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/win32/StringTable.h"

#include <algorithm>
#include <random>

namespace
{
// Adds to the hot-seat fixture the helpers that drive the game the way the view does: points are
// named in each side's relative numbering and clicks go through the same hover, press and release
// calls a mouse would make.
struct HumanFixture : HotSeatFixture
{

    // Maps a relative point of side to the absolute index with the position's own ConvertPoint,
    // the same conversion SetBoard uses, so expected targets match what the engine marks.
    int Abs(int rel, int side) const { return g.m_pos.ConvertPoint(rel, side); }
    // Collects the absolute points 0 to 23 whose marker is set, in ascending order, so it compares
    // directly against a Sorted list; the bar and bear-off markers live in separate flags and
    // never appear here.
    std::vector<int> MarkedPoints() const
    {
        std::vector<int> out;
        for (int a = 0; a < 24; ++a)
            if (g.m_bPointMark[a]) out.push_back(a);
        return out;
    }
    // A click as the view delivers it: the scene has put the point under the mouse into m_nHoverPoint.
    void Click(int point)
    {
        // With no stone held, the hover is checked first, so a point that cannot start a move
        // becomes POINT_NONE before the press; while holding, the hover stays as given so it can
        // name a target.
        g.m_nHoverPoint = point;
        if (!g.m_bHolding) g.ValidateHover();
        g.OnLButtonDown();
        g.OnLButtonUp();
    }
};

// Takes the vector by value and returns it sorted, letting marker lists be written in any order.
std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

// White rolls 3 and 5 at the start of long nards, with its 15 stones on relative 0 (absolute 12).
// Dropping straight on 8 = 3 + 5 is one user move made of two steps.
TEST_F(HumanFixture, CompoundMoveFromTheHeadAndItsTakeBack)
{
    SetTurn(g, SIDE_WHITE, 3, 5);
    const CGamePosition before = g.m_pos;
    // Snapshot of the absolute board to compare after the take-back.
    int absBefore[24];
    std::copy(std::begin(g.m_nAbsBoard), std::end(g.m_nAbsBoard), absBefore);

    Click(Abs(0, SIDE_WHITE));
    ASSERT_TRUE(g.m_bHolding);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PLACE_STONE);
    // The lifted stone leaves 15 - 1 = 14 on the head while it is held.
    EXPECT_EQ(g.m_nAbsBoard[12], 14) << "the held stone is off the board";
    EXPECT_EQ(MarkedPoints(), Sorted({Abs(3, 0), Abs(5, 0), Abs(8, 0)}));

    Click(Abs(8, SIDE_WHITE));
    EXPECT_FALSE(g.m_bHolding);
    EXPECT_EQ(g.m_nUserMoves, 1);
    ASSERT_EQ(g.m_nStepsMade, 2);
    EXPECT_EQ(g.m_stepsMade[0].nFrom, 0);
    EXPECT_EQ(g.m_stepsMade[1].nTo, 8);
    EXPECT_EQ(g.m_pos.nDiceLeft, 0);
    EXPECT_EQ(g.m_pos.nHeadAllowance, 0) << "lowered once per placement";
    EXPECT_EQ(g.m_pos.nBoard[SIDE_WHITE][8], 1);
    EXPECT_EQ(g.m_nPickSources, 0);
    // In hot seat with the normal end-turn mode, finishing the turn starts the roll-delay timer.
    EXPECT_TRUE(host.IsActive(IDT_ROLL_DELAY)) << "hot seat, normal mode: the next roll comes by itself";
    ExpectConsistent(g.m_pos, "after the move");

    ASSERT_TRUE(g.CanUndo());
    g.OnUndo();
    EXPECT_EQ(g.m_nUserMoves, 0);
    EXPECT_EQ(g.m_nStepsMade, 0);
    EXPECT_EQ(g.m_pos.nDiceLeft, 2);
    EXPECT_EQ(g.m_pos.nUsedCount, 0);
    EXPECT_EQ(Sorted({g.m_pos.nDice[0], g.m_pos.nDice[1]}), (std::vector<int>{3, 5}));
    EXPECT_EQ(g.m_pos.nHeadAllowance, 1);
    EXPECT_TRUE(std::equal(std::begin(absBefore), std::end(absBefore), g.m_nAbsBoard));
    EXPECT_EQ(std::memcmp(before.nBoard, g.m_pos.nBoard, sizeof before.nBoard), 0);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PICK_STONE);
    EXPECT_GT(g.m_nPickSources, 0);
    EXPECT_TRUE(g.m_bPointMark[12]);
    // After the take-back the turn has moves again, so rolling is refused.
    EXPECT_FALSE(g.CanRollDice());

    // The pending roll finds moves left and does nothing; the turn is played again and ends again.
    host.KillTimer(IDT_ROLL_DELAY);
    g.OnRollDice();
    // Zero rolls on both sides shows the fired timer rolled nothing.
    EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], 0);
    Click(Abs(0, SIDE_WHITE));
    Click(Abs(3, SIDE_WHITE));
    Click(Abs(3, SIDE_WHITE));
    Click(Abs(8, SIDE_WHITE));
    EXPECT_EQ(g.m_nPickSources, 0);
    // Played as two single moves, 0 to 3 and then 3 to 8, the turn ends with the same two steps.
    EXPECT_EQ(g.m_nStepsMade, 2);
}

TEST_F(HumanFixture, DoubleTargetsFollowTheStone)
{
    // A double gives four moves of 2, so the head's targets are 2, 4, 6 and 8.
    SetTurn(g, SIDE_WHITE, 2, 2);
    Click(Abs(0, SIDE_WHITE));
    EXPECT_EQ(MarkedPoints(), Sorted({Abs(2, 0), Abs(4, 0), Abs(6, 0), Abs(8, 0)}));
    Click(Abs(6, SIDE_WHITE));
    // Placing on 6 uses three of the four steps; one die of 2 is left, so the four slots sum to 2.
    EXPECT_EQ(g.m_nStepsMade, 3);
    EXPECT_EQ(g.m_pos.nDiceLeft, 1);
    EXPECT_EQ(g.m_pos.nDice[0] + g.m_pos.nDice[1] + g.m_pos.nDice[2] + g.m_pos.nDice[3], 2);
    g.OnUndo();
    EXPECT_EQ(g.m_pos.nDiceLeft, 4) << "one die back for each step taken back";
    EXPECT_EQ(g.m_nStepsMade, 0);
}

TEST_F(HumanFixture, ShortNardsHitGoesToTheBarAndComesBackOnUndo)
{
    // White relative r is black relative 23 - r; black's lone stone on white's 8, two on white's 9.
    SetBoard(g, VARIANT_SHORT, {{5, 1}, {18, 14}}, {{15, 1}, {14, 2}, {23, 12}});
    // Forced to 0 so the check after the hit starts from a known value.
    g.m_pos.bAllHome[SIDE_BLACK] = 0;
    // From white's 5, a 3 lands on 8 (black's lone stone, a hit) and a 4 lands on 9 (black holds
    // two there, so it is closed).
    SetTurn(g, SIDE_WHITE, 3, 4);
    Click(Abs(5, SIDE_WHITE));
    EXPECT_EQ(MarkedPoints(), std::vector<int>{Abs(8, 0)}) << "the walk stops at the hit; 9 is closed";
    Click(Abs(8, SIDE_WHITE));
    EXPECT_EQ(g.m_pos.nBar[SIDE_BLACK], 1);
    EXPECT_EQ(g.m_nStonesHit[SIDE_BLACK], 1);
    EXPECT_FALSE(g.m_pos.bAllHome[SIDE_BLACK]);
    // The absolute board counts white positive and black negative, so the hit leaves +1 on the
    // point; the take-back restores -1.
    EXPECT_EQ(g.m_nAbsBoard[Abs(8, 0)], 1);
    EXPECT_EQ(g.m_userMoves[0].bHit, 1);
    ExpectConsistent(g.m_pos, "after the hit");

    g.OnUndo();
    EXPECT_EQ(g.m_pos.nBar[SIDE_BLACK], 0);
    EXPECT_EQ(g.m_nStonesHit[SIDE_BLACK], 0);
    EXPECT_EQ(g.m_nAbsBoard[Abs(8, 0)], -1);
    EXPECT_EQ(g.m_nAbsBoard[Abs(5, 0)], 1);
    ExpectConsistent(g.m_pos, "after the take-back");
}

TEST_F(HumanFixture, BearOffOverTwoDiceUsesBothDice)
{
    // Each case gives a board, white's borne-off count, the point to pick from and the dice.
    struct Case
    {
        Stones white, black;
        int off, from, d0, d1;
    } cases[] = {
        // 18 -> 21 -> off or 18 -> 23 -> off.
        {{{18, 1}, {23, 3}}, {{0, 15}}, 11, 18, 3, 5},
        // A six from 19 alone would leave the one unplayable (black holds 22): only 19 -> 20 -> off plays
        // both dice.
        {{{19, 1}, {21, 1}}, {{0, 14}, {10, 1}}, 13, 19, 1, 6},
    };
    // The stone counts add to 15 in both cases: 1 + 3 on the board and 11 off, then 1 + 1 on the
    // board and 13 off.
    for (const Case& c : cases)
    {
        SetBoard(g, VARIANT_LONG, c.white, c.black, 0, 0, c.off, 0);
        SetTurn(g, SIDE_WHITE, c.d0, c.d1);
        // Label that tells the cases apart in failure messages.
        const std::string what = "from " + std::to_string(c.from);
        Click(Abs(c.from, SIDE_WHITE));
        ASSERT_TRUE(g.m_bBearOffMark[SIDE_WHITE]) << what;
        Click(POINT_BORNE_OFF);
        EXPECT_EQ(g.m_pos.nBorneOff[SIDE_WHITE], c.off + 1) << what;
        EXPECT_EQ(g.m_nStepsMade, 2) << what;
        EXPECT_EQ(g.m_pos.nDiceLeft, 0) << what << ": both dice are used, so the roll cannot be played again";
        EXPECT_EQ(g.m_pos.nUsedCount, 2) << what;
        EXPECT_EQ(g.m_nPickSources, 0) << what;
        g.OnUndo();
        EXPECT_EQ(g.m_pos.nDiceLeft, 2) << what;
        std::vector<int> dice(std::begin(g.m_pos.nDice), std::end(g.m_pos.nDice));
        // Two dice sit in the first two of four slots and the rest stay 0, so the sorted slots
        // read 0, 0, low, high.
        EXPECT_EQ(Sorted(dice), (std::vector<int>{0, 0, std::min(c.d0, c.d1), std::max(c.d0, c.d1)})) << what;
        EXPECT_EQ(g.m_pos.nUsedCount, 0) << what;
        EXPECT_EQ(g.m_pos.nBorneOff[SIDE_WHITE], c.off) << what;
        EXPECT_EQ(g.m_pos.nBoard[SIDE_WHITE][c.from], 1) << what;
        EXPECT_GT(g.m_nPickSources, 0) << what;
        // The ended turn set the roll-delay timer; it is killed so the next case starts with
        // nothing pending.
        host.KillTimer(IDT_ROLL_DELAY);
    }
}

TEST_F(HumanFixture, PutBackAndClicksOnOtherPoints)
{
    // With 6 and 1 the head's targets are 1, 6 and 7, so relative 4 is not one of them.
    SetTurn(g, SIDE_WHITE, 6, 1);
    Click(Abs(0, SIDE_WHITE));
    ASSERT_TRUE(g.m_bHolding);
    Click(Abs(4, SIDE_WHITE));
    EXPECT_TRUE(g.m_bHolding) << "not a target: the stone stays held";
    EXPECT_FALSE(g.CanUndo());
    Click(Abs(0, SIDE_WHITE));
    EXPECT_FALSE(g.m_bHolding) << "its own point puts it back";
    EXPECT_EQ(g.m_nAbsBoard[12], 15);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PICK_STONE);
    EXPECT_EQ(g.m_nUserMoves, 0);
    EXPECT_EQ(g.m_pos.nDiceLeft, 2);

    Click(Abs(0, SIDE_WHITE));
    g.OnCancelPick();
    EXPECT_FALSE(g.m_bHolding);
    EXPECT_EQ(g.m_nAbsBoard[12], 15);
    EXPECT_GT(g.m_nPickSources, 0);

    // Points that cannot start a move are not picked.
    EXPECT_FALSE(g.PickStone(Abs(5, SIDE_WHITE), SIDE_WHITE)) << "empty";
    // Absolute 0 holds black's stones here, which white may not pick.
    EXPECT_FALSE(g.PickStone(0, SIDE_WHITE)) << "black's stones";
    EXPECT_FALSE(g.PickStone(POINT_BAR, SIDE_WHITE)) << "empty bar";
    // 30 is outside every point and special index.
    EXPECT_FALSE(g.PickStone(30, SIDE_WHITE));
    g.m_nHoverPoint = Abs(5, SIDE_WHITE);
    g.ValidateHover();
    EXPECT_EQ(g.m_nHoverPoint, POINT_NONE);
}

TEST_F(HumanFixture, APressPicksOnlyAtAMarkedSourceAndTheTurnsLastStoneStaysPut)
{
    // Manual end-turn mode with black rolling next, so the end of white's turn waits for a click
    // instead of a timer.
    g.m_nEndTurnMode = ENDTURN_MANUAL;
    g.m_nNextRoller = SIDE_BLACK;
    SetTurn(g, SIDE_WHITE, 6, 1);
    // The head has a step by the single-step rules; without its mark a press leaves it.
    g.m_bPointMark[Abs(0, SIDE_WHITE)] = 0;
    Click(Abs(0, SIDE_WHITE));
    EXPECT_FALSE(g.m_bHolding) << "not a marked source";
    // Markers are recomputed so the real pick-up below finds the head marked.
    g.m_nPickSources = g.HighlightSources(SIDE_WHITE);

    // The turn: 0 -> 6, then the prompt asks for the next pick-up again.
    Click(Abs(0, SIDE_WHITE));
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PLACE_STONE);
    Click(Abs(6, SIDE_WHITE));
    ASSERT_EQ(g.m_nUserMoves, 1);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PICK_STONE) << "the placement's prompt is the game's current one";
    Click(Abs(6, SIDE_WHITE));
    ASSERT_TRUE(g.m_bHolding);
    Click(Abs(7, SIDE_WHITE));
    ASSERT_TRUE(g.m_bWaitingForRoll) << "the turn's last placement ended it";

    // Taken back between the press and the release, the move gives the turn back: no roll is waited for,
    // and the release rolls nothing.
    g.m_nHoverPoint = POINT_NONE;
    // A press over nothing, then a take-back before the release; the release must find no roll
    // pending.
    g.OnLButtonDown();
    g.OnUndo();
    EXPECT_FALSE(g.m_bWaitingForRoll);
    EXPECT_FALSE(g.CanRollDice());
    g.OnLButtonUp();
    EXPECT_EQ(g.m_nRolls[SIDE_BLACK], 0);
    EXPECT_EQ(g.m_pos.nSide, SIDE_WHITE);
    Click(Abs(6, SIDE_WHITE));
    Click(Abs(7, SIDE_WHITE));
    ASSERT_TRUE(g.m_bWaitingForRoll);

    // A press at once on the stone just placed, with the hover the frame before the placement left there:
    // nothing is picked up, and the release rolls for black.
    g.m_nHoverPoint = Abs(7, SIDE_WHITE);
    g.OnLButtonDown();
    EXPECT_FALSE(g.m_bHolding);
    g.OnLButtonUp();
    EXPECT_EQ(g.m_pos.nSide, SIDE_BLACK);
    EXPECT_EQ(g.m_nRolls[SIDE_BLACK], 1);
}

// A marker that no generated sequence reaches makes the placement impossible to split into steps;
// the engine warns, returns the stone to its point and leaves the dice untouched.
TEST_F(HumanFixture, MoveThatCannotBeSplitIsRefusedWhole)
{
    SetTurn(g, SIDE_WHITE, 6, 1);
    Click(Abs(0, SIDE_WHITE));
    g.m_bPointMark[Abs(4, SIDE_WHITE)] = 1; // a marker no sequence backs
    // Dice count before the refused placement.
    const int dice = g.m_pos.nDiceLeft;
    Click(Abs(4, SIDE_WHITE));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "AI ERROR: Cant break up compound move into elementary moves...");
    EXPECT_EQ(host.boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_FALSE(g.m_bHolding);
    EXPECT_EQ(g.m_nAbsBoard[12], 15);
    EXPECT_EQ(g.m_nAbsBoard[Abs(4, 0)], 0);
    EXPECT_EQ(g.m_nUserMoves, 0);
    EXPECT_EQ(g.m_pos.nDiceLeft, dice);
}

TEST_F(HumanFixture, ClicksRollWhileWaiting)
{
    // NewGame in the fixture leaves the game waiting for the first roll, so a click over nothing
    // rolls for the next roller.
    ASSERT_TRUE(g.m_bWaitingForRoll);
    const int side = g.m_nNextRoller;
    Click(POINT_NONE);
    EXPECT_EQ(g.m_nRolls[side], 1);
    EXPECT_FALSE(g.m_bWaitingForRoll);

    // A release without a press over the board, a held stone or a finished game: no roll.
    g.NewGame(-1);
    g.OnLButtonUp();
    EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], 0);
    g.m_bGameOver = 1;
    Click(POINT_NONE);
    EXPECT_EQ(g.m_nRolls[0] + g.m_nRolls[1], 0);
}

TEST_F(HumanFixture, TakeBackIsOnlyForTheLocalSideWithNothingHeldAndTheGameOn)
{
    // White is the only local side, so take-back depends on whose turn it is.
    g.m_nHumanSide = SIDE_WHITE;
    SetTurn(g, SIDE_WHITE, 6, 1);
    Click(Abs(0, SIDE_WHITE));
    Click(Abs(6, SIDE_WHITE));
    EXPECT_TRUE(g.CanUndo());
    Click(Abs(6, SIDE_WHITE));
    EXPECT_FALSE(g.CanUndo()) << "a stone is held";
    g.OnCancelPick();
    g.m_bGameOver = 1;
    EXPECT_FALSE(g.CanUndo()) << "the game is over";
    g.OnUndo();
    // The take-back was ignored while the game was over: the one user move remains.
    EXPECT_EQ(g.m_nUserMoves, 1);
    g.m_bGameOver = 0;
    // The menu command's enable state follows the same rules as CanUndo, plus the turn being the
    // local side's.
    CCmdUI ui(ID_GAME_UNDO);
    g.OnUpdateUndo(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    g.m_pos.nSide = SIDE_BLACK; // the computer's turn
    g.OnUpdateUndo(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    g.m_nUserMoves = 0;
    g.m_pos.nSide = SIDE_WHITE;
    g.OnUpdateUndo(&ui);
    EXPECT_FALSE(ui.m_bEnabled) << "nothing to take back";
}

// Every local action echoes a 28-byte record: a 16-bit type 7, ten zero bytes, then the action and
// the point as 32-bit integers at offsets 12 and 16, and the pointer's x and z as floats at 20 and
// 24.
TEST_F(HumanFixture, NetworkEchoOfTheLocalPlayersActions)
{
    g.m_nHumanSide = SIDE_WHITE;
    g.m_bNetworkGame = 1;
    SetTurn(g, SIDE_WHITE, 6, 1);
    host.pointerX = 12.5f;
    host.pointerZ = -40.0f;
    Click(Abs(0, SIDE_WHITE));
    // PickPointer maps (100, 60) to (100 * 0.5, 60 * -0.25) = (50, -15) and stores it as the
    // host's pointer, so the later pick-up carries it too.
    g.OnMouseMove(0, CGamePoint{100, 60});
    Click(Abs(6, SIDE_WHITE));
    g.OnUndo();
    Click(Abs(0, SIDE_WHITE));
    g.OnCancelPick();

    struct Expect
    {
        int action, point;
        float x, z;
    } expected[] = {
        {MOVEACTION_PICKUP, 12, 12.5f, -40.0f}, {MOVEACTION_POINTER, 0, 50.0f, -15.0f},
        {MOVEACTION_PUTDOWN, Abs(6, 0), 0, 0},  {MOVEACTION_UNDO, 0, 0, 0},
        {MOVEACTION_PICKUP, 12, 50.0f, -15.0f}, {MOVEACTION_PUTDOWN, 12, 0, 0},
    };
    // Cancelling a pick is echoed as a put-down on the stone's own point, and the take-back as an
    // undo with point 0.
    ASSERT_EQ(host.packets.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const auto& p = host.packets[i];
        ASSERT_EQ(p.size(), 28u);
        // Reads the first two bytes as a little-endian 16-bit record type.
        EXPECT_EQ(p[0] | p[1] << 8, 7) << "move record";
        EXPECT_TRUE(std::all_of(p.begin() + 2, p.begin() + 12, [](unsigned char b) { return b == 0; }));
        auto i32 = [&](int at)
        {
            std::int32_t v;
            std::memcpy(&v, p.data() + at, 4);
            return v;
        };
        auto f32 = [&](int at)
        {
            float v;
            std::memcpy(&v, p.data() + at, 4);
            return v;
        };
        EXPECT_EQ(i32(12), expected[i].action) << i;
        EXPECT_EQ(i32(16), expected[i].point) << i;
        EXPECT_EQ(f32(20), expected[i].x) << i;
        EXPECT_EQ(f32(24), expected[i].z) << i;
    }
    EXPECT_EQ(host.picks, (std::vector<std::pair<int, int>>{{100, 60}}));

    // The peer's side sends nothing back.
    host.ClearRecords();
    // Black is the peer's side here, so its picks, pointer moves, placements and take-backs send
    // no packets.
    SetTurn(g, SIDE_BLACK, 6, 1);
    g.PickStone(0, SIDE_BLACK);
    g.OnMouseMove(0, CGamePoint{1, 1});
    g.PlaceStone(6, SIDE_BLACK);
    g.UndoMove(SIDE_BLACK);
    EXPECT_TRUE(host.packets.empty());
}

TEST_F(HumanFixture, ComputerPlanPlaysThroughPickAndPlace)
{
    // Normal mode, human plays white: after white's turn the computer's roll follows the delay, its plan
    // plays step by step, and then white rolls by a click.
    g.m_nHumanSide = SIDE_WHITE;
    g.m_nNextRoller = SIDE_BLACK;
    SetTurn(g, SIDE_WHITE, 6, 1);
    Click(Abs(0, SIDE_WHITE));
    Click(Abs(7, SIDE_WHITE));
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_WAIT_OPPONENT);
    ASSERT_TRUE(host.IsActive(IDT_ROLL_DELAY));
    host.KillTimer(IDT_ROLL_DELAY);
    g.OnRollDice();
    EXPECT_EQ(g.m_pos.nSide, SIDE_BLACK);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_WAIT_OPPONENT);
    ASSERT_TRUE(host.IsActive(IDT_COMPUTER_STEP));
    EXPECT_FALSE(g.CanUndo());
    Click(Abs(0, SIDE_BLACK));
    EXPECT_FALSE(g.m_bHolding) << "the player cannot touch the computer's stones";
    // Each true return plays one step; a roll gives at most four, so the count stays below 5 and
    // equals the plan's steps.
    int ticks = 0;
    while (g.PlayNextComputerStep())
        ASSERT_LT(++ticks, 5);
    EXPECT_EQ(ticks, g.m_pos.nSteps);
    EXPECT_TRUE(g.m_bWaitingForRoll);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_CLICK_TO_ROLL);
    ExpectConsistent(g.m_pos, "after the computer's turn");
    Click(POINT_NONE);
    EXPECT_EQ(g.m_pos.nSide, SIDE_WHITE);
    EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_PICK_STONE);
}

// Whole hot-seat games, played headless through the clicks, with put-backs and take-backs at random,
// checking the position after every action.
namespace
{
// Checks the position during a game, including with a stone held: the held stone is put back into
// a copy before the boards are compared, and the dice counters must agree with each other.
void ExpectGameConsistent(const CGame& g, const char* where)
{
    CGamePosition rebuilt = g.m_pos;
    // The held stone is off the absolute board (and off the bar) but still on the relative boards.
    int abs[24];
    std::copy(std::begin(g.m_nAbsBoard), std::end(g.m_nAbsBoard), abs);
    // A white stone counts +1 on the absolute board and a black one -1.
    if (g.m_bHolding && g.m_nHeldFrom >= 0) abs[g.m_nHeldFrom] += g.m_pos.nSide == SIDE_WHITE ? 1 : -1;
    if (g.m_bHolding && g.m_nHeldFrom == POINT_BAR) rebuilt.nBar[g.m_pos.nSide] += 1;
    for (int a = 0; a < 24; ++a)
    {
        ASSERT_EQ(rebuilt.nBoard[0][rebuilt.ConvertPoint(a, 0)], abs[a]) << where;
        ASSERT_EQ(rebuilt.nBoard[1][rebuilt.ConvertPoint(a, 1)], -abs[a]) << where;
    }
    if (!g.m_bHolding) ExpectConsistent(rebuilt, where);
    // Every step taken uses one die, so steps made and dice used stay equal.
    ASSERT_EQ(g.m_nStepsMade, g.m_pos.nUsedCount) << where;
    ASSERT_GE(g.m_pos.nDiceLeft, 0) << where;
    ASSERT_LE(g.m_pos.nDiceLeft + g.m_pos.nUsedCount, 4) << where;
    // Used dice are zeroed in their slots, so the nonzero slots must number exactly the dice left.
    int nonZero = 0;
    for (int k = 0; k < 4; ++k)
        nonZero += g.m_pos.nDice[k] != 0;
    ASSERT_EQ(nonZero, g.m_pos.nDiceLeft) << where;
}
} // namespace

TEST_F(HumanFixture, WholeHotSeatGamesToTheirAnnouncedEnd)
{
    // Fixed seed, so the games and any failure repeat run after run.
    std::mt19937 rng(77);
    int shortHits = 0;
    for (int variant : {VARIANT_LONG, VARIANT_SHORT, VARIANT_SYMMETRICAL})
        for (int game = 0; game < 20; ++game)
        {
            // Cycles the end-turn modes 0, 1 and 2 and alternates the roll delay between 500 and
            // 0.
            g.m_nEndTurnMode = game % 3;
            g_nRollDelay = game % 2 ? 0 : 500;
            g.NewGame(variant);
            host.ClearRecords();
            int actions = 0, undos = 0;
            while (!g.m_bGameOver)
            {
                ASSERT_LT(++actions, 20000) << "variant " << variant << " game " << game;
                if (host.IsActive(IDT_ROLL_DELAY))
                {
                    host.KillTimer(IDT_ROLL_DELAY);
                    g.OnRollDice();
                }
                else if (g.m_bWaitingForRoll && g.m_nPickSources <= 0)
                    Click(POINT_NONE);
                else if (!g.m_bHolding)
                {
                    // About one idle moment in eight takes back a move, when one can be taken
                    // back.
                    if (g.CanUndo() && rng() % 8 == 0)
                    {
                        g.OnUndo();
                        ++undos;
                    }
                    else
                    {
                        std::vector<int> sources = MarkedPoints();
                        if (g.m_bBarMark[g.m_pos.nSide]) sources.push_back(POINT_BAR);
                        ASSERT_FALSE(sources.empty()) << "a turn with moves has sources";
                        Click(sources[rng() % sources.size()]);
                        ASSERT_TRUE(g.m_bHolding);
                    }
                }
                else
                {
                    std::vector<int> targets = MarkedPoints();
                    if (g.m_bBearOffMark[g.m_pos.nSide]) targets.push_back(POINT_BORNE_OFF);
                    // About one held stone in ten is put back, and always when it has no target.
                    if (targets.empty() || rng() % 10 == 0)
                        g.OnCancelPick();
                    else
                        Click(targets[rng() % targets.size()]);
                }
                ExpectGameConsistent(g, "after an action");
                // Stops at the first failure instead of repeating it for thousands of actions.
                if (HasFatalFailure() || HasFailure()) return;
            }
            ASSERT_EQ(host.boxes.size(), 1u) << "the end is announced once";
            EXPECT_EQ(g.m_nPromptId, IDS_PROMPT_GAME_OVER);
            // The game ends on the winner's turn, so the side to move has all 15 stones off.
            EXPECT_EQ(g.m_pos.nBorneOff[g.m_pos.nSide], 15);
            EXPECT_FALSE(g.CanRollDice());
            EXPECT_FALSE(g.CanUndo());
            // Each game must have used at least one random take-back.
            EXPECT_GT(undos, 0);
            if (variant == VARIANT_SHORT) shortHits += g.m_nStonesHit[0] + g.m_nStonesHit[1];
        }
    EXPECT_GT(shortHits, 0) << "short-nards games hit stones";
}
