// Dealing a layout so that it can be cleared: the deal is built bottom-up, the two tiles of a pair one
// after the other on slots that could be removed at that moment if the deal were played backwards. The
// reverse of the deal order is then a way to clear the board, and it becomes the history that redo walks.
//
// While dealing, a cell's flags mean: slot and empty, not dealt yet; TILE_FREE, a candidate for the next
// tile; TILE_BLOCKED, an undealt slot in a row that already holds a dealt tile, which may only become a
// candidate once a side of it is closed by dealt tiles, so that each row grows outward from its first tile.
#include "game/solitaire/Piramidka.h"

#include "game/res/Resource.h"
#include "platform/mfc/AfxRes.h"
#include "platform/win32/StringTable.h"

#include <algorithm>

namespace
{
constexpr int UNDEALT = TILE_SLOT | TILE_EMPTY;

bool IsUndealt(int cell)
{
    return (cell & UNDEALT) == UNDEALT;
}

// The first tile number that breaks the pairing (out of range, given twice, or the only odd one of its
// type), or -1 when every type present has an even number of tiles.
int FindUnpairedTile(const std::vector<int>& pool)
{
    bool seen[TILE_COUNT] = {};
    int count[TILE_TYPES] = {};
    for (int n : pool)
    {
        if (n >= TILE_COUNT || seen[n]) return n;
        seen[n] = true;
        ++count[n / 4];
    }
    for (int n : pool)
        if (count[n / 4] % 2 != 0) return n;
    return -1;
}
} // namespace

BOOL CPiramidka::GenerateLayout()
{
    std::vector<int> pool;
    pool.reserve(TILE_COUNT);
    for (auto& layer : m_grid)
        for (auto& row : layer)
            for (int cell : row)
                if (cell & TILE_SLOT) pool.push_back(cell & TILE_NUMBER_MASK);

    // A tile without a partner of its type could never be removed: such a layout is not dealt at all.
    if (const int n = FindUnpairedTile(pool); n >= 0)
    {
        Host().MessageBox(win32::FormatResString(IDS_LAYOUT_UNPAIRED, {static_cast<long long>(n)}),
                          MB_OK | MB_ICONSTOP);
        return FALSE;
    }

    const Position start = SavePosition();
    for (int attempt = 1; attempt <= TILE_GENERATE_TRIES; ++attempt)
    {
        if (TryDeal(pool))
        {
            m_bActive = TRUE;
            RecountFreePairs();
            return TRUE;
        }
    }
    // The player keeps the position the deal started from.
    RestorePosition(start);
    Host().MessageBox(
        win32::FormatResString(IDS_LAYOUT_CANT_GENERATE, {static_cast<long long>(TILE_GENERATE_TRIES)}),
        MB_OK | MB_ICONSTOP);
    return FALSE;
}

// One try: TRUE when every slot got its tile, FALSE at a dead end (fewer candidates than the pair needs).
BOOL CPiramidka::TryDeal(const std::vector<int>& pool)
{
    m_boardTiles.clear();
    m_freeTiles.clear();
    m_nTilesOnBoard = 0;
    std::fill(std::begin(m_tilePos), std::end(m_tilePos), CTilePos{});
    std::fill(std::begin(m_freeCount), std::end(m_freeCount), 0);
    m_history.clear();
    m_nHistoryPos = 0;
    m_nSelection1 = m_nSelection2 = -1;

    for (int z = 0; z < TILE_LAYERS; ++z)
        for (int y = 0; y < TILE_ROWS; ++y)
            for (int x = 0; x < TILE_COLUMNS; ++x)
            {
                int& cell = m_grid[z][y][x];
                if (cell & TILE_SLOT)
                {
                    cell = UNDEALT;
                    m_boardTiles.push_back({z, y, x});
                }
                else
                {
                    cell = 0;
                }
            }
    const int nSlots = static_cast<int>(m_boardTiles.size());
    std::vector<int> work = pool;

    // The first candidates rest on the ground or on no slot at all.
    for (const CTilePos& p : m_boardTiles)
    {
        bool supported = true;
        if (p.nZ > 0)
        {
            for (int r = std::max(p.nY - 1, 0); r <= std::min(p.nY + 1, TILE_ROWS - 1) && supported; ++r)
                for (int c = std::max(p.nX - 1, 0); c <= std::min(p.nX + 1, TILE_COLUMNS - 1); ++c)
                    if (m_grid[p.nZ - 1][r][c] & TILE_SLOT)
                    {
                        supported = false;
                        break;
                    }
        }
        if (supported)
        {
            m_freeTiles.push_back(p);
            CellAt(p) |= TILE_FREE;
        }
    }
    m_boardTiles.clear(); // from here on: the dealt tiles in deal order

    int partner = -1;
    while (m_nTilesOnBoard < nSlots)
    {
        const bool firstOfPair = m_nTilesOnBoard % 2 == 0;
        int tile = 0;
        size_t slot = 0;
        if (firstOfPair)
        {
            if (m_freeTiles.size() < 2) return FALSE;
            const size_t k = static_cast<size_t>(Host().Rand() % (nSlots - m_nTilesOnBoard));
            tile = work[k];
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
            auto it =
                std::find_if(work.rbegin(), work.rend(), [tile](int n) { return (n >> 2) == (tile >> 2); });
            if (it == work.rend()) return FALSE; // cannot happen: the pool was checked for pairs
            partner = *it;
            work.erase(std::next(it).base());
            slot = static_cast<size_t>(Host().Rand()) % m_freeTiles.size();
        }
        else
        {
            if (m_freeTiles.empty()) return FALSE;
            tile = partner;
        }

        const CTilePos p = m_freeTiles[slot];
        m_freeTiles.erase(m_freeTiles.begin() + static_cast<std::ptrdiff_t>(slot));
        int& cell = CellAt(p);
        cell &= ~TILE_FREE;
        m_boardTiles.push_back(p);
        m_tilePos[tile] = p;
        cell = (cell & ~(TILE_NUMBER_MASK | TILE_EMPTY)) | tile;
        m_history.insert(m_history.begin(), p);

        // The partner goes to a random candidate of those there were before this tile, unless the tile
        // blocks it below.
        if (firstOfPair && !m_freeTiles.empty())
        {
            const size_t k = static_cast<size_t>(Host().Rand()) % m_freeTiles.size();
            std::swap(m_freeTiles[0], m_freeTiles[k]);
        }

        BlockRow(p.nZ, p.nY, p.nX, -2);
        BlockRow(p.nZ, p.nY, p.nX, +2);
        for (size_t i = m_freeTiles.size(); i-- > 0;)
        {
            int& c = CellAt(m_freeTiles[i]);
            if (c & TILE_BLOCKED)
            {
                c &= ~TILE_FREE;
                m_freeTiles.erase(m_freeTiles.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }

        // The row may grow beside the tile, and the layer above may start on it.
        for (int r = std::max(p.nY - 1, 0); r <= std::min(p.nY + 1, TILE_ROWS - 1); ++r)
            for (int c : {p.nX - 2, p.nX + 2})
                if (c >= 0 && c < TILE_COLUMNS && IsUndealt(m_grid[p.nZ][r][c])) AddCandidate(p.nZ, r, c);
        if (p.nZ < TILE_LAYERS - 1)
        {
            for (int r = std::max(p.nY - 1, 0); r <= std::min(p.nY + 1, TILE_ROWS - 1); ++r)
                for (int c = std::max(p.nX - 1, 0); c <= std::min(p.nX + 1, TILE_COLUMNS - 1); ++c)
                    if (IsUndealt(m_grid[p.nZ + 1][r][c])) AddCandidate(p.nZ + 1, r, c);
        }
        ++m_nTilesOnBoard;
    }
    return TRUE;
}

void CPiramidka::BlockRow(int z, int y, int x, int step)
{
    const int c = x + step;
    if (c < 0 || c >= TILE_COLUMNS) return;
    for (int r = std::max(y - 1, 0); r <= std::min(y + 1, TILE_ROWS - 1); ++r)
    {
        int& cell = GetCell(z, r, c);
        if ((cell & (UNDEALT | TILE_BLOCKED)) == UNDEALT)
        {
            cell |= TILE_BLOCKED;
            BlockRow(z, r, c, step);
        }
    }
}

void CPiramidka::AddCandidate(int z, int y, int x)
{
    int& cell = GetCell(z, y, x);
    if (cell & TILE_FREE) return;
    if (z > 0)
    {
        for (int r = std::max(y - 1, 0); r <= std::min(y + 1, TILE_ROWS - 1); ++r)
            for (int c = std::max(x - 1, 0); c <= std::min(x + 1, TILE_COLUMNS - 1); ++c)
                if (IsUndealt(GetCell(z - 1, r, c))) return; // it would rest on a slot not dealt yet
    }
    if (cell & TILE_BLOCKED)
    {
        // A blocked slot joins its row's dealt part: one of its sides must hold slots, all of them dealt.
        auto sideClosed = [&](int step)
        {
            const int c = x + step;
            if (c < 0 || c >= TILE_COLUMNS) return false;
            bool anySlot = false;
            for (int r = std::max(y - 1, 0); r <= std::min(y + 1, TILE_ROWS - 1); ++r)
            {
                const int side = GetCell(z, r, c);
                if (!(side & TILE_SLOT)) continue;
                if (side & TILE_EMPTY) return false;
                anySlot = true;
            }
            return anySlot;
        };
        if (!sideClosed(-2) && !sideClosed(+2)) return;
    }
    m_freeTiles.push_back({z, y, x});
    cell = (cell | TILE_FREE) & ~TILE_BLOCKED;
}
