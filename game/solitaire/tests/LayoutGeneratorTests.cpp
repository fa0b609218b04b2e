#include "game/solitaire/Piramidka.h"
#include "game/solitaire/tests/TileTestHost.h"

#include "game/res/Resource.h"
#include "game/res/Strings.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Generator = TileGameTest;

bool SameGrid(const CPiramidka& a, const CPiramidka& b)
{
    return std::memcmp(a.m_grid, b.m_grid, sizeof a.m_grid) == 0;
}
} // namespace

// One row of four slots, with every draw scripted: the first try ends in a dead end (its first pair takes
// the middle and one end, leaving one candidate), the second deals the middle pair first and then the ends.
TEST_F(Generator, ScriptedSingleRowDeal)
{
    PutSlot(game, 0, 5, 2, 0);
    PutSlot(game, 0, 5, 4, 1);
    PutSlot(game, 0, 5, 6, 4);
    PutSlot(game, 0, 5, 8, 5);
    host.m_script = {2, 1, 2,           // try 1: tile 4 on x 4, its partner on x 2: one slot left, x 6
                     0, 2, 5, 1, 0, 7}; // try 2: tile 0 on x 6, 1 on x 4; tile 5 on x 8, 4 on x 2
    ASSERT_TRUE(game.GenerateLayout());
    EXPECT_EQ(host.m_nDraws, 9);
    EXPECT_TRUE(host.m_script.empty());
    EXPECT_TRUE(game.m_bActive);

    const CTilePos x2{0, 5, 2}, x4{0, 5, 4}, x6{0, 5, 6}, x8{0, 5, 8};
    EXPECT_EQ(game.m_boardTiles, (std::vector<CTilePos>{x6, x4, x8, x2}));
    EXPECT_EQ(game.m_history, (std::vector<CTilePos>{x2, x8, x4, x6}));
    EXPECT_EQ(game.m_tilePos[0], x6);
    EXPECT_EQ(game.m_tilePos[1], x4);
    EXPECT_EQ(game.m_tilePos[4], x2);
    EXPECT_EQ(game.m_tilePos[5], x8);
    EXPECT_EQ(game.m_tilePos[2], CTilePos{}) << "a number not in the layout is not dealt";
    EXPECT_EQ(game.GetCell(0, 5, 2) & ~TILE_FREE, TILE_SLOT | 4);
    EXPECT_EQ(game.GetCell(0, 5, 6) & ~TILE_FREE, TILE_SLOT | 0);
    EXPECT_EQ(game.m_nTilesOnBoard, 4);
    EXPECT_EQ(game.m_nHistoryPos, 0);
    // The ends are free, and they are the pair that redo takes first.
    EXPECT_EQ(game.m_freeCount[1], 2);
    EXPECT_EQ(game.m_nFreePairs, 1);
    EXPECT_TRUE(host.m_boxes.empty());
}

TEST_F(Generator, SameSeedSameDeal)
{
    CTestTileHost other;
    CPiramidka second;
    second.SetHost(&other);
    host.m_nSeed = other.m_nSeed = 4242;
    game.LoadStandardLayout();
    second.LoadStandardLayout();
    ASSERT_TRUE(game.GenerateLayout());
    ASSERT_TRUE(second.GenerateLayout());
    EXPECT_TRUE(SameGrid(game, second));
    EXPECT_EQ(game.m_history, second.m_history);
    EXPECT_EQ(game.m_boardTiles, second.m_boardTiles);
}

TEST_F(Generator, SmallLayouts)
{
    // No slots at all: dealt at once, active, nothing to offer.
    ASSERT_TRUE(game.GenerateLayout());
    EXPECT_TRUE(game.m_bActive);
    EXPECT_EQ(game.m_nTilesOnBoard, 0);
    EXPECT_TRUE(host.m_boxes.empty());

    // Two slots apart: the first try deals them (tile, slot and exchange draws only).
    CPiramidka apart;
    CTestTileHost h;
    apart.SetHost(&h);
    PutSlot(apart, 0, 2, 2, 12);
    PutSlot(apart, 0, 12, 20, 13);
    ASSERT_TRUE(apart.GenerateLayout());
    EXPECT_EQ(h.m_nDraws, 3);
    EXPECT_EQ(apart.m_nFreePairs, 1);
}

// A layout that cannot be dealt, or must not be, leaves the object as it was, with a message.
TEST_F(Generator, RefusedAndFailedLayoutsKeepThePositionTheyStartedFrom)
{
    struct Slot
    {
        int z, y, x, n;
    };
    struct Case
    {
        const char* what;
        std::vector<Slot> slots;
        std::string message;
    };
    const std::string unpaired =
        "Wrong layout: tile %d has no partner.\nEvery tile needs a partner of its type, "
        "and each tile number may occur only once.";
    auto refused = [&](int n) { return win32::FormatText(unpaired, {static_cast<long long>(n)}); };
    const Case cases[] = {
        {"a type with three tiles", {{0, 2, 2, 0}, {0, 2, 10, 1}, {0, 2, 20, 2}}, refused(0)},
        {"a pair and a lone tile", {{0, 2, 2, 4}, {0, 2, 10, 5}, {0, 6, 2, 143}}, refused(143)},
        {"one number twice", {{0, 2, 2, 5}, {0, 2, 10, 5}}, refused(5)},
        {"a number beyond the last tile", {{0, 2, 2, 200}, {0, 2, 10, 201}}, refused(200)},
        {"one lying on the other: every try a dead end",
         {{0, 5, 10, 0}, {1, 5, 10, 1}},
         "Can't generate valid layout in 200 tries!\nCould be an impossible problem...\n"},
    };
    for (const Case& c : cases)
    {
        CTestTileHost h;
        CPiramidka g;
        g.SetHost(&h);
        for (const Slot& s : c.slots)
            PutSlot(g, s.z, s.y, s.x, s.n);
        g.m_bActive = TRUE; // whatever it was stays
        g.m_history = {{0, 1, 1}, {0, 1, 3}};
        g.m_nHistoryPos = 2;
        int before[TILE_LAYERS][TILE_ROWS][TILE_COLUMNS];
        std::memcpy(before, g.m_grid, sizeof before);

        EXPECT_FALSE(g.GenerateLayout()) << c.what;
        EXPECT_EQ(h.m_boxes, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(0, std::memcmp(before, g.m_grid, sizeof before)) << c.what;
        EXPECT_TRUE(g.m_bActive) << c.what;
        EXPECT_EQ(g.m_history.size(), 2u) << c.what;
        EXPECT_EQ(g.m_nHistoryPos, 2) << c.what;
        EXPECT_TRUE(g.m_boardTiles.empty()) << c.what;
        EXPECT_EQ(g.m_tilePos[0], CTilePos{}) << c.what;
    }
}

// Shuffle deals the tiles left onto the slots left: removed tiles' slots leave the layout, the history
// starts afresh, and undo waits for the next removal.
TEST_F(Generator, ShuffleDealsTheRemainingTilesAgain)
{
    game.LoadStandardLayout();
    ASSERT_TRUE(game.GenerateLayout());
    std::vector<CTilePos> removed(game.m_history.begin(), game.m_history.begin() + 6);
    for (int i = 0; i < 3; ++i)
        game.OnRedo();
    game.OnShuffle();
    EXPECT_EQ(game.m_nShuffles, 1);
    EXPECT_EQ(game.m_nTilesOnBoard, 138);
    EXPECT_EQ(game.m_history.size(), 138u);
    EXPECT_EQ(game.m_nHistoryPos, 0);
    for (const CTilePos& p : removed)
        EXPECT_EQ(game.GetCell(p.nZ, p.nY, p.nX), 0) << "the slot left the layout";
    EXPECT_FALSE(AfxIsCommandEnabled(&game, ID_GAME_UNDO));
    game.OnRedo();
    EXPECT_TRUE(AfxIsCommandEnabled(&game, ID_GAME_UNDO));
}

// Over many seeds: every deal of the built-in layout can be cleared by replaying its history; each pair
// shares a type, and both of its tiles are free in the position just before they go.
TEST_F(Generator, EveryDealClearsByItsHistory)
{
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        host.m_nSeed = seed;
        game.LoadStandardLayout();
        ASSERT_EQ(game.m_nStartTiles, 144);
        ASSERT_TRUE(game.GenerateLayout()) << seed;
        ASSERT_EQ(game.m_nTilesOnBoard, 144);
        for (int pos = 0; pos < 144; pos += 2)
        {
            const CTilePos a = game.m_history[static_cast<size_t>(pos)];
            const CTilePos b = game.m_history[static_cast<size_t>(pos + 1)];
            const int cellA = game.GetCell(a.nZ, a.nY, a.nX);
            const int cellB = game.GetCell(b.nZ, b.nY, b.nX);
            ASSERT_EQ((cellA & TILE_NUMBER_MASK) / 4, (cellB & TILE_NUMBER_MASK) / 4)
                << seed << " pair " << pos;
            ASSERT_EQ(cellA & (TILE_FREE | TILE_EMPTY), TILE_FREE) << seed << " pair " << pos;
            ASSERT_EQ(cellB & (TILE_FREE | TILE_EMPTY), TILE_FREE) << seed << " pair " << pos;
            game.OnRedo();
        }
        EXPECT_EQ(game.m_nTilesOnBoard, 0);
        ASSERT_TRUE(host.m_boxes.empty()) << seed << ": " << host.m_boxes.front();
        for (auto& layer : game.m_grid)
            for (auto& row : layer)
                for (int cell : row)
                    if (cell & TILE_SLOT)
                    {
                        ASSERT_TRUE(cell & TILE_EMPTY) << seed;
                    }
    }
}
