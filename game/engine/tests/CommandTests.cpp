// The game's command table: what each command does, when its element is enabled and checked, which
// commands throw the game in progress away, and the two delay commands.
#include "game/engine/tests/EngineTestUtil.h"
#include "game/engine/tests/FakeGameHost.h"

#include <functional>

namespace
{
// Each test starts from Fresh(), and TearDown puts back the two delay globals, because the delay
// commands write g_nMoveDelay and g_nRollDelay, which outlive the fixture and would carry into
// later tests.
struct CommandFixture : ::testing::Test
{
    CFakeGameHost host;
    CGame g{&host};
    // Captured when the fixture is built, before any test body or command has changed the globals.
    int savedMoveDelay = g_nMoveDelay;
    int savedRollDelay = g_nRollDelay;

    void SetUp() override { Fresh(); }
    void TearDown() override
    {
        g_nMoveDelay = savedMoveDelay;
        g_nRollDelay = savedRollDelay;
    }
    // A game of long nards, human white against the computer at Hard; a statistic that only a new game
    // clears marks the game in progress.
    void Fresh()
    {
        // Cleared first because the network test sets these flags and then calls Fresh() again for
        // the next row.
        g.m_bNetworkGame = g.m_bNetClient = 0;
        g.m_nHumanSide = SIDE_WHITE;
        // 1000 is the value the hard-level row expects in m_nDifficulty.
        g.m_nDifficulty = 1000;
        g.m_nMoveOffRule = 0;
        g.m_nEndTurnMode = ENDTURN_NORMAL;
        g.m_bShowHighlights = 1;
        g.m_bAutoEndTurn = 1;
        g.NewGame(VARIANT_LONG);
        // Set after NewGame, so the 7 survives only while no command starts another game.
        g.m_nStonesHit[0] = 7;
        // Records made by NewGame itself would otherwise be counted against the command under
        // test.
        host.ClearRecords();
    }
    // The 7 from Fresh() reads back as 0 only after a new game has been started.
    bool GameRestarted() const { return g.m_nStonesHit[0] == 0; }
    // Runs the game's update handler for one command id and returns the CCmdUI, so m_bEnabled and
    // m_nCheck can be read afterwards.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&g, TRUE);
        return ui;
    }
    // Returns whether the game handled the id; an id outside its command table gives FALSE, as the
    // check on ID_APP_ABOUT shows.
    BOOL Run(UINT id) { return g.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
};
} // namespace

TEST_F(CommandFixture, EachCommandsEffectEnableAndCheck)
{
    using Setup = std::function<void(CGame&)>;
    using Effect = std::function<bool(const CGame&)>;
    const Setup none = [](CGame&) {};
    // A difficulty of 10 lets the side rows tell the computer's level (10) from the human side's,
    // which ApplyLevels sets to 1000.
    const Setup easy = [](CGame& g) { g.m_nDifficulty = 10; };
    struct Row
    {
        const char* name;
        UINT id;
        Setup setup;
        // Whether the element is enabled before the command runs, in the human-white long game of
        // Fresh().
        bool enabled;
        bool newGame;
        // The check state read after the command: 1 for the grouped choices and for a toggle that
        // ended up on, 0 for a toggle turned off and for plain actions.
        int checkedAfter;
        Effect effect;
    };
    // Where a row's setup changes something first (short nards before new game, symmetrical before
    // long, difficulty 10 before hard, rule 2 before any-double, automatic before normal), the
    // effect can only pass if the command itself changed it back; the new-game row checks that the
    // variant is kept.
    const Row rows[] = {
        {"new game", ID_GAME_NEW, [](CGame& g) { g.NewGame(VARIANT_SHORT), g.m_nStonesHit[0] = 7; }, true,
         true, 0, [](const CGame& g) { return g.m_pos.nVariant == VARIANT_SHORT; }},
        {"roll", ID_GAME_ROLL, none, true, false, 0,
         [](const CGame& g) { return g.m_nRolls[0] + g.m_nRolls[1] == 1 && !g.m_bWaitingForRoll; }},
        {"play black", ID_PLAY_BLACK, easy, true, true, 1,
         [](const CGame& g)
         { return g.m_nHumanSide == SIDE_BLACK && g.m_nLevel[0] == 10 && g.m_nLevel[1] == 1000; }},
        {"play white again", ID_PLAY_WHITE, easy, true, true, 1,
         [](const CGame& g) { return g.m_nHumanSide == SIDE_WHITE && g.m_nLevel[1] == 10; }},
        {"hot seat", ID_PLAY_BOTH, none, true, true, 1,
         [](const CGame& g)
         { return g.m_nHumanSide == HUMAN_HOT_SEAT && g.m_nLevel[0] == 1000 && g.m_nLevel[1] == 1000; }},
        {"demo", ID_PLAY_DEMO, easy, true, true, 1,
         [](const CGame& g)
         { return g.m_nHumanSide == HUMAN_NONE_DEMO && g.m_nLevel[0] == 10 && g.m_nLevel[1] == 10; }},
        {"long", ID_VARIANT_LONG, [](CGame& g) { g.NewGame(VARIANT_SYMMETRICAL), g.m_nStonesHit[0] = 7; },
         true, true, 1,
         [](const CGame& g) { return g.m_pos.nVariant == VARIANT_LONG && g.m_nStrategy[1] == 0; }},
        {"short", ID_VARIANT_SHORT, none, true, true, 1,
         [](const CGame& g) { return g.m_pos.nVariant == VARIANT_SHORT && g.m_nStrategy[0] == 4; }},
        {"symmetrical", ID_VARIANT_SYMMETRICAL, none, true, true, 1,
         [](const CGame& g) { return g.m_pos.nVariant == VARIANT_SYMMETRICAL && g.m_nStrategy[0] == 5; }},
        {"easy", ID_LEVEL_EASY, none, true, false, 1,
         [](const CGame& g)
         { return g.m_nDifficulty == 10 && g.m_nLevel[1] == 10 && g.m_nLevel[0] == 1000; }},
        {"normal", ID_LEVEL_NORMAL, none, true, false, 1,
         [](const CGame& g) { return g.m_nDifficulty == 100 && g.m_nLevel[1] == 100; }},
        {"hard", ID_LEVEL_HARD, [](CGame& g) { g.m_nDifficulty = 10, g.ApplyLevels(); }, true, false, 1,
         [](const CGame& g) { return g.m_nDifficulty == 1000 && g.m_nLevel[1] == 1000; }},
        {"two from the head on any double", ID_MOVEOFF_ANY_DOUBLE, [](CGame& g) { g.m_nMoveOffRule = 2; },
         true, true, 1, [](const CGame& g) { return g.m_nMoveOffRule == 0; }},
        {"on the first double", ID_MOVEOFF_FIRST_DOUBLE, none, true, true, 1,
         [](const CGame& g) { return g.m_nMoveOffRule == 1; }},
        {"on a first 4-4 or 6-6", ID_MOVEOFF_FIRST_4_6, none, true, true, 1,
         [](const CGame& g) { return g.m_nMoveOffRule == 2; }},
        {"manual end of turn", ID_ENDTURN_MANUAL, none, true, false, 1,
         [](const CGame& g) { return g.m_nEndTurnMode == ENDTURN_MANUAL; }},
        {"normal end of turn", ID_ENDTURN_NORMAL, [](CGame& g) { g.m_nEndTurnMode = ENDTURN_AUTOMATIC; },
         true, false, 1, [](const CGame& g) { return g.m_nEndTurnMode == ENDTURN_NORMAL; }},
        {"automatic end of turn", ID_ENDTURN_AUTO, none, true, false, 1,
         [](const CGame& g) { return g.m_nEndTurnMode == ENDTURN_AUTOMATIC; }},
        {"highlights off", ID_HIGHLIGHT_MOVES, none, true, false, 0,
         [](const CGame& g) { return !g.m_bShowHighlights; }},
        {"highlights on", ID_HIGHLIGHT_MOVES, [](CGame& g) { g.m_bShowHighlights = 0; }, true, false, 1,
         [](const CGame& g) { return g.m_bShowHighlights; }},
        {"auto end turn flag", ID_AUTO_END_TURN, none, true, false, 0,
         [](const CGame& g) { return !g.m_bAutoEndTurn; }},
        {"dieroll delay", ID_ROLL_DELAY, none, true, false, 0,
         [](const CGame&) { return g_nRollDelay == 1234; }},
        {"move delay", ID_MOVE_DELAY, none, true, false, 0,
         [](const CGame&) { return g_nMoveDelay == 1234; }},
    };
    // The fake host answers every delay dialog with 1234, the value the two delay rows expect to
    // find stored.
    host.delayAnswer = 1234;
    for (const Row& r : rows)
    {
        Fresh();
        r.setup(g);
        // Cleared after the row's setup, so only what the command itself does is recorded.
        host.ClearRecords();
        // Kept so that commands other than the three level commands can be shown to leave the
        // difficulty alone.
        const int difficulty = g.m_nDifficulty;
        EXPECT_EQ(Update(r.id).m_bEnabled, r.enabled) << r.name;
        EXPECT_TRUE(Run(r.id)) << r.name << ": the game handles it";
        EXPECT_EQ(GameRestarted(), r.newGame) << r.name;
        EXPECT_TRUE(r.effect(g)) << r.name;
        // Read after the run, so a toggle reports its new state and a grouped choice reports its
        // own mark.
        EXPECT_EQ(Update(r.id).m_nCheck, r.checkedAfter) << r.name;
        if (r.id != ID_LEVEL_EASY && r.id != ID_LEVEL_NORMAL && r.id != ID_LEVEL_HARD)
        {
            EXPECT_EQ(g.m_nDifficulty, difficulty) << r.name;
        }
    }
    // Only the side, variant, move-off and level commands carry check marks in groups: one mark each.
    Fresh();
    // The choices Fresh() makes: white, long nards, hard, rule 0 and the normal end of turn.
    for (UINT id : {ID_PLAY_WHITE, ID_VARIANT_LONG, ID_LEVEL_HARD, ID_MOVEOFF_ANY_DOUBLE, ID_ENDTURN_NORMAL})
        EXPECT_EQ(Update(id).m_nCheck, 1) << id;
    for (UINT id :
         {ID_PLAY_BLACK, ID_PLAY_BOTH, ID_PLAY_DEMO, ID_VARIANT_SHORT, ID_VARIANT_SYMMETRICAL, ID_LEVEL_EASY,
          ID_LEVEL_NORMAL, ID_MOVEOFF_FIRST_DOUBLE, ID_MOVEOFF_FIRST_4_6, ID_ENDTURN_MANUAL, ID_ENDTURN_AUTO})
        EXPECT_EQ(Update(id).m_nCheck, 0) << id;
    // The game leaves this id to other command targets.
    EXPECT_FALSE(Run(ID_APP_ABOUT)) << "not a game command";
}

// At the client only the local settings stay enabled (levels, end-turn modes, delays, highlights,
// auto end of turn); at the host, hot seat and demo stay disabled as well.
TEST_F(CommandFixture, NetworkEndsDisableWhatWouldDivergeFromTheHost)
{
    struct Row
    {
        UINT id;
        bool atClient, atHost;
    } rows[] = {
        {ID_GAME_NEW, false, true},           {ID_PLAY_WHITE, false, true},
        {ID_PLAY_BLACK, false, true},         {ID_PLAY_BOTH, false, false},
        {ID_PLAY_DEMO, false, false},         {ID_VARIANT_LONG, false, true},
        {ID_VARIANT_SHORT, false, true},      {ID_VARIANT_SYMMETRICAL, false, true},
        {ID_MOVEOFF_ANY_DOUBLE, false, true}, {ID_MOVEOFF_FIRST_DOUBLE, false, true},
        {ID_MOVEOFF_FIRST_4_6, false, true},  {ID_LEVEL_EASY, true, true},
        {ID_LEVEL_NORMAL, true, true},        {ID_LEVEL_HARD, true, true},
        {ID_ENDTURN_MANUAL, true, true},      {ID_ENDTURN_NORMAL, true, true},
        {ID_ENDTURN_AUTO, true, true},        {ID_MOVE_DELAY, true, true},
        {ID_ROLL_DELAY, true, true},          {ID_HIGHLIGHT_MOVES, true, true},
        {ID_AUTO_END_TURN, true, true},
    };
    // Any delay dialog opened here is cancelled, so no delay value is stored.
    host.delayOk = false;
    for (const Row& r : rows)
        for (int client = 0; client < 2; ++client)
        {
            Fresh();
            g.m_bNetworkGame = 1;
            g.m_bNetClient = client;
            // The host's answer is used when client is 0, the client's when it is 1.
            const bool expected = client ? r.atClient : r.atHost;
            EXPECT_EQ(Update(r.id).m_bEnabled, expected)
                << r.id << (client ? " at the client" : " at the host");
            // A disabled command that arrives all the same (a key, a queued command) changes nothing.
            if (!expected)
            {
                // Snapshot of what a disabled command must not change, compared after the forced
                // run.
                const int side = g.m_nHumanSide, variant = g.m_pos.nVariant, rule = g.m_nMoveOffRule;
                Run(r.id);
                EXPECT_FALSE(GameRestarted()) << r.id;
                EXPECT_EQ(g.m_nHumanSide, side) << r.id;
                EXPECT_EQ(g.m_pos.nVariant, variant) << r.id;
                EXPECT_EQ(g.m_nMoveOffRule, rule) << r.id;
            }
        }
}

TEST_F(CommandFixture, DelayDialogsStoreOnlyAfterOk)
{
    // Distinct starting values, so the dialogs can be shown to open with the current delay.
    g_nMoveDelay = 1000;
    g_nRollDelay = 2000;
    // A cancelled dialog must leave both globals as they were.
    host.delayOk = false;
    host.delayAnswer = 5;
    Run(ID_MOVE_DELAY);
    Run(ID_ROLL_DELAY);
    ASSERT_EQ(host.delayDialogs.size(), 2u);
    // Each pair is the dialog id and the value the dialog was opened with.
    EXPECT_EQ(host.delayDialogs[0], (std::pair<UINT, int>{IDD_MOVE_DELAY, 1000}));
    EXPECT_EQ(host.delayDialogs[1], (std::pair<UINT, int>{IDD_ROLL_DELAY, 2000}));
    EXPECT_EQ(g_nMoveDelay, 1000) << "cancelled";
    EXPECT_EQ(g_nRollDelay, 2000) << "cancelled";

    host.delayOk = true;
    // The answers are clamped to 0..10000: 10001 is stored as 10000 and -3 as 0.
    for (auto [answer, stored] :
         {std::pair{0, 0}, std::pair{10000, 10000}, std::pair{10001, 10000}, std::pair{-3, 0}})
    {
        host.delayAnswer = answer;
        Run(ID_MOVE_DELAY);
        Run(ID_ROLL_DELAY);
        EXPECT_EQ(g_nMoveDelay, stored) << answer;
        EXPECT_EQ(g_nRollDelay, stored) << answer;
    }

    // The manual end of turn never rolls by itself: there is no dieroll delay to set.
    for (auto [mode, enabled] : {std::pair{ENDTURN_MANUAL, false}, std::pair{ENDTURN_NORMAL, true},
                                 std::pair{ENDTURN_AUTOMATIC, true}})
    {
        // Only the enabled state of the roll-delay element depends on the mode.
        g.m_nEndTurnMode = mode;
        EXPECT_EQ(Update(ID_ROLL_DELAY).m_bEnabled, enabled) << mode;
        EXPECT_TRUE(Update(ID_MOVE_DELAY).m_bEnabled) << "handled without an update handler";
    }
}

TEST_F(CommandFixture, HintAndUndoEnableRules)
{
    // White to move 5-2 from a spread position; the human plays white unless the row says otherwise.
    auto start = [&](int humanSide, int side)
    {
        Fresh();
        g.SetHumanSide(humanSide);
        // Both sides use the same relative layout: 13 on the head and one stone each on points 3
        // and 9.
        SetBoard(g, VARIANT_LONG, {{0, 13}, {3, 1}, {9, 1}}, {{0, 13}, {3, 1}, {9, 1}});
        SetTurn(g, side, 5, 2);
    };
    // Moves white's stone from relative 9 to 14 with the five; ConvertPoint maps a relative point
    // of side s to a board point.
    auto moveOnce = [&]
    {
        const int s = g.m_pos.nSide;
        // The ASSERT returns only from this lambda, so the row goes on and its expectations fail
        // instead.
        ASSERT_TRUE(g.PickStone(g.m_pos.ConvertPoint(9, s), s));
        g.PlaceStone(g.m_pos.ConvertPoint(14, s), s);
        ASSERT_EQ(g.m_nUserMoves, 1);
    };
    struct Row
    {
        const char* name;
        std::function<void()> setup;
        bool hint, undo;
    } rows[] = {
        {"own turn, nothing moved", [&] { start(SIDE_WHITE, SIDE_WHITE); }, true, false},
        {"own turn after a move", [&] { start(SIDE_WHITE, SIDE_WHITE), moveOnce(); }, true, true},
        {"stone held",
         [&] { start(SIDE_WHITE, SIDE_WHITE), moveOnce(), g.PickStone(g.m_pos.ConvertPoint(0, 0), 0); },
         false, false},
        {"hot seat, black to move", [&] { start(HUMAN_HOT_SEAT, SIDE_BLACK), moveOnce(); }, true, true},
        {"computer's turn", [&] { start(SIDE_BLACK, SIDE_WHITE), moveOnce(); }, false, false},
        {"demo", [&] { start(HUMAN_NONE_DEMO, SIDE_WHITE); }, false, false},
        {"network game, own turn", [&] { start(SIDE_WHITE, SIDE_WHITE), g.m_bNetworkGame = 1, moveOnce(); },
         false, true},
        {"hint playing", [&] { start(SIDE_WHITE, SIDE_WHITE), g.OnHint(), g.PlayNextComputerStep(); }, false,
         true},
        {"turn over", [&] { start(SIDE_WHITE, SIDE_WHITE), g.m_nPickSources = 0; }, false, false},
        {"game over", [&] { start(SIDE_WHITE, SIDE_WHITE), moveOnce(), g.m_bGameOver = 1; }, false, false},
    };
    for (const Row& r : rows)
    {
        r.setup();
        EXPECT_EQ(Update(ID_GAME_HINT).m_bEnabled, r.hint) << r.name;
        EXPECT_EQ(Update(ID_GAME_UNDO).m_bEnabled, r.undo) << r.name;
        // The hint refuses as its element does.
        if (!r.hint)
        {
            // Snapshot of the plan state, to show that a refused hint changes neither the plan nor
            // the flag.
            const bool moving = g.m_bComputerMoving;
            const int steps = g.m_pos.nSteps, next = g.m_nNextPlanStep;
            Run(ID_GAME_HINT);
            EXPECT_EQ(g.m_bComputerMoving, moving) << r.name;
            EXPECT_EQ(g.m_pos.nSteps, steps) << r.name;
            EXPECT_EQ(g.m_nNextPlanStep, next) << r.name;
        }
    }
}
