#include "game/solitaire/Piramidka.h"
#include "game/solitaire/tests/TileTestHost.h"

#include "game/res/Resource.h"
#include "game/res/Strings.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
class TileGame : public TileGameTest
{
protected:
    // The built-in layout, dealt with the host's seeded generator.
    void DealStandard(unsigned seed = 7)
    {
        host.m_nSeed = seed;
        game.LoadStandardLayout();
        ASSERT_TRUE(game.GenerateLayout());
    }

    BOOL Enabled(UINT nID) { return AfxIsCommandEnabled(&game, nID); }
};

struct Tile
{
    int z, y, x, n;
};
} // namespace

// A tile is free when nothing lies on the 3 x 3 block above it and one side is open; columns off the grid
// count as open, and a removed tile (empty, though it keeps its free bit) closes nothing.
TEST_F(TileGame, FreeTestsOnSmallGrids)
{
    struct Case
    {
        const char* what;
        std::vector<Tile> others;
        Tile tile;
        bool free;
    };
    const Case cases[] = {
        {"alone", {}, {0, 5, 10, 0}, true},
        {"both sides closed", {{0, 5, 8, 1}, {0, 5, 12, 2}}, {0, 5, 10, 0}, false},
        {"left closed only", {{0, 5, 8, 1}}, {0, 5, 10, 0}, true},
        {"sides closed from the rows next to it", {{0, 4, 8, 1}, {0, 6, 12, 2}}, {0, 5, 10, 0}, false},
        {"sides two rows away do not touch", {{0, 3, 8, 1}, {0, 7, 12, 2}}, {0, 5, 10, 0}, true},
        {"a tile on the corner above", {{1, 6, 11, 1}}, {0, 5, 10, 0}, false},
        {"a tile above but two columns off", {{1, 5, 12, 1}}, {0, 5, 10, 0}, true},
        {"a tile two layers up", {{2, 5, 10, 1}}, {0, 5, 10, 0}, true},
        {"left column off the grid", {{0, 5, 3, 1}}, {0, 5, 1, 0}, true},
        {"right column off the grid", {{0, 5, 29, 1}}, {0, 5, 31, 0}, true},
        {"at the edge with a neighbour", {{0, 5, 2, 1}}, {0, 5, 0, 0}, true},
        {"top layer has nothing above", {{5, 5, 8, 1}, {5, 5, 12, 2}}, {5, 5, 10, 0}, false},
        {"top layer, one side open", {{5, 5, 8, 1}}, {5, 5, 10, 0}, true},
    };
    for (const Case& c : cases)
    {
        CPiramidka g;
        g.SetHost(&host);
        for (const Tile& t : c.others)
            PutTile(g, t.z, t.y, t.x, t.n);
        PutTile(g, c.tile.z, c.tile.y, c.tile.x, c.tile.n);
        EXPECT_EQ(g.MarkIfFree(c.tile.z, c.tile.y, c.tile.x), c.free) << c.what;
        EXPECT_EQ((g.GetCell(c.tile.z, c.tile.y, c.tile.x) & TILE_FREE) != 0, c.free) << c.what;
        EXPECT_EQ(g.m_freeCount[0], c.free ? 1 : 0) << c.what;
    }

    // A removed neighbour keeps its free bit but no longer closes a side.
    CPiramidka g;
    g.SetHost(&host);
    PutTile(g, 0, 5, 8, 1);
    PutTile(g, 0, 5, 12, 2);
    PutTile(g, 0, 5, 10, 0);
    g.GetCell(0, 5, 12) |= TILE_EMPTY | TILE_FREE;
    int right = -1, left = -1;
    g.GetOpenSides(0, 5, 10, &right, &left);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    g.GetOpenSides(0, 5, 10, nullptr, nullptr); // either result may be left out
    EXPECT_TRUE(g.MarkIfFree(0, 5, 10));
}

TEST_F(TileGame, FreePairsCountWholePairsOfEachType)
{
    // Type 0: three free tiles (one pair); type 1: two free (one pair); type 2: one free, one covered.
    const Tile tiles[] = {{0, 2, 2, 0},  {0, 2, 10, 1}, {0, 2, 20, 2},  {0, 8, 2, 4},
                          {0, 8, 10, 5}, {0, 14, 2, 8}, {0, 14, 10, 9}, {1, 14, 10, 3}};
    for (const Tile& t : tiles)
        PutTile(game, t.z, t.y, t.x, t.n);
    game.RecountFreePairs();
    EXPECT_EQ(game.m_freeCount[0], 4); // tile 3 lies on tile 9 and is free itself
    EXPECT_EQ(game.m_freeCount[1], 2);
    EXPECT_EQ(game.m_freeCount[2], 1);
    EXPECT_EQ(game.m_nFreePairs, 3);
    EXPECT_EQ(game.m_freeTiles.size(), 7u);
    EXPECT_EQ(host.m_commands, std::vector<UINT>{ID_REFRESH_STATISTICS});
    EXPECT_TRUE(host.m_boxes.empty());
}

// With tiles left and no pair free the game offers a shuffle; Cancel keeps the position, and a shuffle
// that cannot deal keeps it too, without asking again.
TEST_F(TileGame, NoMovesOfferShuffleOnceAndAFailedShuffleKeepsThePosition)
{
    game.m_bActive = TRUE;
    PutTile(game, 0, 5, 10, 0);
    PutTile(game, 1, 5, 10, 1); // the pair lies one on the other: never both free
    game.m_history = {{0, 5, 2}, {0, 5, 4}, {1, 5, 10}, {0, 5, 10}}; // a pair removed before
    game.m_nHistoryPos = 2;
    PutSlot(game, 0, 5, 2, 4);
    PutSlot(game, 0, 5, 4, 5);
    game.GetCell(0, 5, 2) |= TILE_EMPTY;
    game.GetCell(0, 5, 4) |= TILE_EMPTY;
    int gridBefore[TILE_LAYERS][TILE_ROWS][TILE_COLUMNS];

    host.m_answers = {IDCANCEL};
    game.RecountFreePairs();
    ASSERT_EQ(host.m_boxes.size(), 1u);
    EXPECT_EQ(host.m_boxes[0], win32::LoadResString(IDS_TILE_NO_MOVES));
    EXPECT_EQ(game.m_nShuffles, 0);
    EXPECT_TRUE(Enabled(ID_GAME_UNDO)) << "Cancel leaves undo to the player";

    std::memcpy(gridBefore, game.m_grid, sizeof gridBefore);
    const auto historyBefore = game.m_history;
    host.m_boxes.clear();
    host.m_answers = {IDOK};
    game.RecountFreePairs();
    ASSERT_EQ(host.m_boxes.size(), 2u); // the offer, then the failure; the failed deal asks nothing more
    EXPECT_EQ(host.m_boxes[1],
              "Can't generate valid layout in 200 tries!\nCould be an impossible problem...\n");
    EXPECT_TRUE(game.m_bActive);
    EXPECT_EQ(0, std::memcmp(gridBefore, game.m_grid, sizeof gridBefore)) << "removed slots come back too";
    EXPECT_EQ(game.m_history, historyBefore);
    EXPECT_EQ(game.m_nHistoryPos, 2);
    EXPECT_EQ(game.m_nTilesOnBoard, 2);
    EXPECT_EQ(game.m_nShuffles, 0);
    EXPECT_EQ(game.m_dwPenalty, 0u) << "a shuffle that changed nothing costs nothing";
    EXPECT_EQ(host.m_nWaitDepth, 0);
    EXPECT_TRUE(Enabled(ID_GAME_UNDO));
}

// Each penalty counts in the running clock's elapsed time and in the penalty total.
TEST_F(TileGame, PenaltiesAddToTheElapsedTime)
{
    DealStandard();
    game.m_bClockRunning = TRUE;
    game.m_dwStartTime = host.GetTime();
    host.m_dwNow += 2000;
    ASSERT_EQ(game.GetElapsedTime(), 2000u);

    struct Step
    {
        UINT nID;
        DWORD penalty;
        const int CPiramidka::*counter;
    };
    const Step steps[] = {
        {ID_TILE_HINT, 15000, &CPiramidka::m_nHints},       {ID_TILE_REDO, 0, nullptr},
        {ID_GAME_UNDO, 5000, &CPiramidka::m_nUndos},        {ID_TILE_NEXT_PAIR, 0, nullptr},
        {ID_TILE_SHUFFLE, 30000, &CPiramidka::m_nShuffles},
    };
    DWORD total = 0;
    for (const Step& s : steps)
    {
        if (s.nID == ID_TILE_NEXT_PAIR) game.m_bHintShown = TRUE;
        ASSERT_TRUE(Enabled(s.nID)) << s.nID;
        game.OnCmdMsg(s.nID, CN_COMMAND, nullptr, nullptr);
        total += s.penalty;
        EXPECT_EQ(game.m_dwPenalty, total) << s.nID;
        EXPECT_EQ(game.GetElapsedTime(), 2000u + total) << s.nID;
        if (s.counter)
        {
            EXPECT_EQ(game.*s.counter, 1) << s.nID;
        }
    }

    // A stopped clock shows what it stood at.
    game.m_bClockRunning = FALSE;
    game.m_dwStoppedTime = 1234;
    EXPECT_EQ(game.GetElapsedTime(), 1234u);
}

TEST_F(TileGame, CommandsEnableByTheGameState)
{
    const UINT ids[] = {ID_TILE_SHUFFLE, ID_GAME_UNDO, ID_TILE_REDO, ID_TILE_HINT, ID_TILE_NEXT_PAIR};
    auto states = [&]
    {
        std::vector<int> on;
        for (UINT id : ids)
            on.push_back(Enabled(id) ? 1 : 0);
        return on;
    };
    //                                   shuffle undo redo hint next
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0})) << "inactive";
    EXPECT_TRUE(Enabled(ID_CLEAR_RECORDS)) << "always";
    DealStandard();
    EXPECT_EQ(states(), (std::vector<int>{1, 0, 1, 1, 0})) << "fresh deal";
    game.OnHint();
    EXPECT_EQ(states(), (std::vector<int>{1, 0, 1, 0, 1})) << "after a hint";
    game.OnRedo();
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1, 0})) << "after a removal";
    while (game.m_nTilesOnBoard > 0)
        game.OnRedo();
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0})) << "board cleared";
    game.m_nHistoryPos -= 2; // a history entry left to redo keeps redo on with an empty board
    EXPECT_TRUE(Enabled(ID_TILE_REDO));
}

// Undo puts the last pair back exactly where it was; redo removes it again, and the two round-trip.
TEST_F(TileGame, UndoAndRedoRoundTrip)
{
    DealStandard();
    const auto gridAt = [&]
    {
        std::vector<int> cells(&game.m_grid[0][0][0],
                               &game.m_grid[0][0][0] + sizeof game.m_grid / sizeof(int));
        for (int& c : cells)
            c &= ~TILE_FREE; // a removed tile keeps its free bit
        return cells;
    };
    const auto dealt = gridAt();
    const auto board = game.m_boardTiles;
    host.m_commands.clear();

    for (int i = 0; i < 10; ++i)
        game.OnRedo();
    EXPECT_EQ(game.m_nTilesOnBoard, 124);
    EXPECT_EQ(game.m_nHistoryPos, 20);
    const auto afterRedo = gridAt();
    const auto boardAfterRedo = game.m_boardTiles;
    for (int i = 0; i < 10; ++i)
        game.OnUndo();
    EXPECT_EQ(gridAt(), dealt);
    EXPECT_EQ(game.m_nHistoryPos, 0);
    EXPECT_EQ(game.m_nTilesOnBoard, 144);
    // The board list is the same set of tiles, and it still ends with the pair that redo takes next.
    EXPECT_TRUE(std::is_permutation(board.begin(), board.end(), game.m_boardTiles.begin()));
    EXPECT_EQ(game.m_boardTiles.back(), game.m_history[0]);
    for (int i = 0; i < 10; ++i)
        game.OnRedo();
    EXPECT_EQ(gridAt(), afterRedo);
    EXPECT_TRUE(std::is_permutation(boardAfterRedo.begin(), boardAfterRedo.end(), game.m_boardTiles.begin()));

    EXPECT_EQ(game.m_nUndos, 10);
    EXPECT_EQ(game.m_dwPenalty, 10 * TILE_PENALTY_UNDO);
    EXPECT_EQ(game.m_nSelection1, -1);
    // Redo waits for its sound and shows the pair first; undo does not wait.
    EXPECT_EQ(host.m_sounds.front(), (std::pair<std::string, BOOL>{"SND\\roll2.wav", TRUE}));
    EXPECT_EQ(host.m_sounds[10], (std::pair<std::string, BOOL>{"SND\\roll2.wav", FALSE}));
    EXPECT_EQ(host.m_commands[0], UINT(ID_REFRESH_SCREEN));
    EXPECT_EQ(host.m_commands[1], UINT(ID_REFRESH_STATISTICS));
}

TEST_F(TileGame, RedoMakesAnimationRecordsByMode)
{
    struct Case
    {
        int mode;
        size_t records;
        bool motion, turns;
    };
    const Case cases[] = {
        {0, 0, false, false}, {1, 2, false, false}, {2, 2, true, false}, {3, 2, true, true}};
    for (const Case& c : cases)
    {
        game.m_flyingTiles.clear();
        DealStandard();
        g_nAnimationMode = c.mode;
        host.m_dwNow = 5555;
        const CTilePos first = game.m_history[0];
        game.OnRedo();
        ASSERT_EQ(game.m_flyingTiles.size(), c.records) << c.mode;
        if (c.records == 0) continue;
        const CFlyingTile& t = game.m_flyingTiles[0];
        EXPECT_EQ((CTilePos{t.nZ, t.nY, t.nX}), first);
        EXPECT_EQ(t.dwStartTime, 5555u);
        EXPECT_EQ(t.fSideSpeed != 0.f, c.motion) << c.mode;
        EXPECT_EQ(t.fRise != 0.f, c.motion) << c.mode;
        EXPECT_EQ(t.fTurnA != 0.f || t.fTurnB != 0.f, c.turns) << c.mode;
    }
}

// The draws of one record, in order: side speed, (a coin when both sides are open), rise, two turn rates.
TEST(FlyingTile, InitDrawsInOrderByMode)
{
    struct Case
    {
        int mode, right, left;
        std::deque<int> script;
        int draws;
        float side, rise, turnA, turnB;
    };
    // Raw values above 100 show that each draw is taken modulo 100.
    const Case cases[] = {
        {0, 1, 1, {}, 0, 0.f, 0.f, 0.f, 0.f},
        {1, 1, 1, {}, 0, 0.f, 0.f, 0.f, 0.f},
        {2, 1, 0, {32710, 40}, 2, 0.205f, 0.005f, 0.f, 0.f},     // right open only: leaves right
        {2, 0, 1, {10, 40}, 2, -0.205f, 0.005f, 0.f, 0.f},       // left open only: leaves left
        {2, 0, 0, {10, 40}, 2, 0.205f, 0.005f, 0.f, 0.f},        // closed both sides: right
        {2, 1, 1, {10, 7, 40}, 3, -0.205f, 0.005f, 0.f, 0.f},    // both open, odd coin: left
        {2, 1, 1, {10, 32000, 40}, 3, 0.205f, 0.005f, 0.f, 0.f}, // both open, even coin: right
        {3, 1, 1, {99, 2, 0, 20, 199}, 5, 0.2495f, 0.003f, 0.001f, 0.00495f},
    };
    for (const Case& c : cases)
    {
        CTestTileHost host;
        host.m_dwNow = 777;
        host.m_script = c.script;
        CFlyingTile t;
        t.fTurnA = 9.f; // whatever was there before is cleared
        t.Init(2, 3, 4, c.mode, c.right, c.left, host);
        EXPECT_EQ(host.m_nDraws, c.draws) << c.mode;
        EXPECT_EQ((std::vector<int>{t.nZ, t.nY, t.nX}), (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(t.dwStartTime, 777u);
        EXPECT_FLOAT_EQ(t.fSideSpeed, c.side) << c.mode << c.right << c.left;
        EXPECT_FLOAT_EQ(t.fRise, c.rise) << c.mode;
        EXPECT_FLOAT_EQ(t.fTurnA, c.turnA) << c.mode;
        EXPECT_FLOAT_EQ(t.fTurnB, c.turnB) << c.mode;
    }
}

// A hint searches from the type after the selection's; repeated next-pair walks the free pairs type by
// type, a type's second pair right after its first when all four are free, and wraps round.
TEST_F(TileGame, HintAndNextPairOrder)
{
    game.m_bActive = TRUE;
    const Tile tiles[] = {
        {0, 2, 0, 0},   {0, 2, 32, 1},                                    // type 0: a pair
        {0, 6, 0, 8},   {0, 6, 32, 9},   {0, 10, 0, 10}, {0, 10, 32, 11}, // type 2: all four free
        {0, 14, 0, 20}, {0, 14, 32, 21},                                  // type 5: a pair
        {0, 18, 0, 24},                                                   // type 6: one tile
    };
    for (const Tile& t : tiles)
        PutTile(game, t.z, t.y, t.x, t.n);
    game.RecountFreePairs();
    ASSERT_EQ(game.m_nFreePairs, 4);

    auto shown = [&]
    {
        const auto number = [&](int i)
        {
            return i < 0 ? -1
                         : game.GetCell(game.m_boardTiles[i].nZ, game.m_boardTiles[i].nY,
                                        game.m_boardTiles[i].nX) &
                               TILE_NUMBER_MASK;
        };
        return std::make_pair(number(game.m_nSelection1), number(game.m_nSelection2));
    };
    game.OnHint();
    EXPECT_EQ(shown(), std::make_pair(8, 9)) << "no selection: the search starts at type 1";
    EXPECT_TRUE(game.m_bHintShown);
    const std::pair<int, int> next[] = {{10, 11}, {20, 21}, {0, 1}, {8, 9}};
    for (const auto& pair : next)
    {
        game.ShowNextPair();
        EXPECT_EQ(shown(), pair);
    }
    EXPECT_EQ(game.m_nHints, 1);
    EXPECT_EQ(game.m_dwPenalty, TILE_PENALTY_HINT) << "next pair costs nothing";

    // A selection at board index 4 starts the search at type 4 / 4 = 1, so type 2 comes first again.
    game.m_nSelection1 = 4;
    game.OnHint();
    EXPECT_EQ(shown(), std::make_pair(8, 9));
}

// When no type has two free tiles, the search ends at the last tile and nothing is selected.
TEST_F(TileGame, NextPairWithNoPairSelectsNothing)
{
    game.m_bActive = TRUE;
    PutTile(game, 0, 2, 0, 0);
    PutTile(game, 0, 2, 32, 143);
    host.m_answers = {IDCANCEL};
    game.RecountFreePairs();
    ASSERT_EQ(game.m_nFreePairs, 0);
    game.m_bHintShown = TRUE;
    game.m_nSelection1 = 0;
    for (int cursor : {0, 1, 2, 141, 142, 143})
    {
        game.m_nPairCursor = cursor;
        game.ShowNextPair();
        EXPECT_EQ(game.m_nSelection1, -1) << cursor;
        EXPECT_EQ(game.m_nSelection2, -1) << cursor;
    }
    EXPECT_TRUE(host.m_sounds.empty());
}

TEST_F(TileGame, ClearRecordsAsksFirstThenEmptiesAndSavesTheTable)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("tile-records-" + std::to_string(::getpid()) + ".txt");
    auto add = [&]
    {
        auto e = std::make_unique<CRecordEntry>();
        e->m_strName = "Ann";
        e->m_nSeconds = 75;
        game.m_records.m_entries.push_back(std::move(e));
    };
    add();
    ASSERT_TRUE(game.m_records.Save(file.string()));

    host.m_answers = {IDCANCEL, IDOK};
    game.OnCmdMsg(ID_CLEAR_RECORDS, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(game.m_records.m_entries.size(), 1u) << "Cancel keeps the records";
    game.OnCmdMsg(ID_CLEAR_RECORDS, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(game.m_records.m_entries.empty());
    ASSERT_EQ(host.m_boxes.size(), 2u);
    EXPECT_EQ(host.m_boxes[0], "Seriously? Delete ALL records from the record table?");

    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Qel Kiomo Record Table\r\n") << "the table's own file, now with the header alone";
    fs::remove(file);
}

// The module's texts exist in both resource sets.
TEST(TileStrings, EveryTextInBothSets)
{
    RegisterStringTables();
    const UINT ids[] = {ID_TILE_SHUFFLE,
                        ID_TILE_HINT,
                        ID_TILE_REDO,
                        ID_TILE_NEXT_PAIR,
                        IDS_TILE_FREE_PAIRS,
                        IDS_TILE_TILES_LEFT,
                        IDS_TILE_NO_MOVES,
                        IDS_LAYOUT_CANT_OPEN,
                        IDS_LAYOUT_BAD_HEADER,
                        IDS_LAYOUT_BAD_LINE,
                        IDS_CANNOT_CREATE_FILE,
                        IDS_LAYOUT_NO_TILES,
                        IDS_LAYOUT_UNPAIRED,
                        IDS_LAYOUT_CANT_GENERATE,
                        IDS_RECORD_TABLE_HEADER,
                        IDS_RECORDS_BAD_HEADER,
                        IDS_RECORDS_BAD_LINE,
                        IDS_TILE_GAME_WON,
                        IDS_TILE_PENALTIES,
                        IDS_TILE_SHUFFLES,
                        IDS_TILE_HINTS,
                        IDS_TILE_UNDOS,
                        IDS_TILE_PENALTY_TOTAL,
                        IDS_CLEAR_RECORDS_ASK};
    for (UINT id : ids)
        for (auto lang : {win32::Language::Russian, win32::Language::English})
            EXPECT_FALSE(win32::LoadResString(lang, id).empty()) << id;
    EXPECT_EQ(win32::LoadResString(win32::Language::Russian, IDS_TILE_FREE_PAIRS), "Свободных пар: %d");
    EXPECT_EQ(win32::LoadResString(win32::Language::English, IDS_TILE_FREE_PAIRS), "Free pairs: %d");
}
