#include "game/solitaire/Piramidka.h"

#include "game/res/Resource.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Rand.h"
#include "platform/win32/StringTable.h"

#include <algorithm>
#include <cstring>
#include <memory>

int g_nAnimationMode = 2;

namespace
{
const char* const SOUND_TILE = "SND\\roll2.wav";

CTileHost& DefaultTileHost()
{
    static CTileHost host;
    return host;
}

// The cursors the host's begin calls hold; each end call lets the last one go.
std::vector<std::unique_ptr<CWaitCursor>>& WaitCursors()
{
    static std::vector<std::unique_ptr<CWaitCursor>> cursors;
    return cursors;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// The game's host

DWORD CTileHost::GetTime()
{
    return timeGetTime();
}

int CTileHost::Rand()
{
    return crt::rand();
}

int CTileHost::MessageBox(const std::string& text, UINT nType)
{
    return AfxMessageBox(text, nType);
}

void CTileHost::BeginWaitCursor()
{
    WaitCursors().push_back(std::make_unique<CWaitCursor>());
}

void CTileHost::EndWaitCursor()
{
    if (!WaitCursors().empty()) WaitCursors().pop_back();
}

void CTileHost::SendCommand(UINT nID)
{
    // As from the main window itself: the command is routed as is, whatever its menu item would show.
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, nID, reinterpret_cast<LPARAM>(pMain));
}

// ---------------------------------------------------------------------------------------------------------
// Animation records

void CFlyingTile::Init(int z, int y, int x, int mode, int rightOpen, int leftOpen, ITileHost& host)
{
    *this = CFlyingTile{};
    nZ = z;
    nY = y;
    nX = x;
    dwStartTime = host.GetTime();
    if (mode != 2 && mode != 3) return;
    fSideSpeed = 0.2f + static_cast<float>(host.Rand() % 100) * 0.0005f;
    if (leftOpen)
    {
        // Open on both sides: a coin decides; open on the left only: it leaves to the left.
        if (rightOpen)
        {
            if (host.Rand() & 1) fSideSpeed = -fSideSpeed;
        }
        else
        {
            fSideSpeed = -fSideSpeed;
        }
    }
    fRise = 0.003f + static_cast<float>(host.Rand() % 100) * 0.00005f;
    if (mode == 3)
    {
        fTurnA = static_cast<float>(host.Rand() % 100) * 0.00005f;
        fTurnB = static_cast<float>(host.Rand() % 100) * 0.00005f;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The tile game

CPiramidka::CPiramidka() : m_pHost(&DefaultTileHost())
{
    m_boardTiles.reserve(TILE_COUNT);
    m_freeTiles.reserve(TILE_COUNT);
    m_history.reserve(TILE_COUNT);
    m_flyingTiles.reserve(4);
}

CPiramidka::~CPiramidka() = default;

void CPiramidka::SetHost(ITileHost* pHost)
{
    m_pHost = pHost ? pHost : &DefaultTileHost();
}

int& CPiramidka::GetCell(int z, int y, int x)
{
    // Every position off the grid (a tile that is not dealt has layer -1) reads the scratch cell.
    if (z < 0 || z >= TILE_LAYERS || y < 0 || y >= TILE_ROWS || x < 0 || x >= TILE_COLUMNS)
        return m_nScratchCell;
    return m_grid[z][y][x];
}

int& CPiramidka::GetTileCell(int n)
{
    if (n < 0 || n >= TILE_COUNT) return m_nScratchCell;
    return CellAt(m_tilePos[n]);
}

BOOL CPiramidka::IsPresent(int z, int y, int x)
{
    return (GetCell(z, y, x) & (TILE_SLOT | TILE_EMPTY)) == TILE_SLOT;
}

BOOL CPiramidka::IsSideOpen(int z, int y, int x, int step)
{
    const int c = x + step;
    if (c < 0 || c >= TILE_COLUMNS) return TRUE;
    for (int r = std::max(y - 1, 0); r <= std::min(y + 1, TILE_ROWS - 1); ++r)
        if (IsPresent(z, r, c)) return FALSE;
    return TRUE;
}

BOOL CPiramidka::MarkIfFree(int z, int y, int x)
{
    int& cell = GetCell(z, y, x);
    if (cell & TILE_FREE) return TRUE;
    if (z < TILE_LAYERS - 1)
    {
        for (int r = std::max(y - 1, 0); r <= std::min(y + 1, TILE_ROWS - 1); ++r)
            for (int c = std::max(x - 1, 0); c <= std::min(x + 1, TILE_COLUMNS - 1); ++c)
                if (IsPresent(z + 1, r, c)) return FALSE;
    }
    if (!IsSideOpen(z, y, x, -2) && !IsSideOpen(z, y, x, +2)) return FALSE;
    m_freeTiles.push_back({z, y, x});
    const int type = (cell & TILE_NUMBER_MASK) >> 2;
    cell |= TILE_FREE;
    if (type < TILE_TYPES) ++m_freeCount[type];
    return TRUE;
}

void CPiramidka::GetOpenSides(int z, int y, int x, int* pRight, int* pLeft)
{
    const int left = IsSideOpen(z, y, x, -2) ? 1 : 0;
    const int right = IsSideOpen(z, y, x, +2) ? 1 : 0;
    if (pRight) *pRight = right;
    if (pLeft) *pLeft = left;
}

void CPiramidka::RecountFreePairs()
{
    m_freeTiles.clear();
    std::fill(std::begin(m_freeCount), std::end(m_freeCount), 0);
    m_nFreePairs = 0;
    for (const CTilePos& p : m_boardTiles)
    {
        CellAt(p) &= ~TILE_FREE;
        MarkIfFree(p.nZ, p.nY, p.nX);
    }
    for (int count : m_freeCount)
        m_nFreePairs += count / 2;
    Host().SendCommand(ID_REFRESH_STATISTICS);

    // The shuffle offered here counts the pairs again; its own count must not ask a second time.
    if (m_nFreePairs == 0 && m_nTilesOnBoard > 0 && !m_bOfferingShuffle)
    {
        m_bOfferingShuffle = TRUE;
        if (Host().MessageBox(win32::LoadResString(IDS_TILE_NO_MOVES), MB_OKCANCEL | MB_ICONEXCLAMATION) ==
            IDOK)
            OnShuffle();
        m_bOfferingShuffle = FALSE;
    }
}

int CPiramidka::FindBoardIndex(int n)
{
    for (int i = static_cast<int>(m_boardTiles.size()) - 1; i >= 0; --i)
        if ((CellAt(m_boardTiles[static_cast<size_t>(i)]) & TILE_NUMBER_MASK) == n) return i;
    return -1;
}

DWORD CPiramidka::GetElapsedTime() const
{
    return m_bClockRunning ? m_pHost->GetTime() - m_dwStartTime : m_dwStoppedTime;
}

void CPiramidka::AddPenalty(DWORD dwMs)
{
    m_dwPenalty += dwMs;
    m_dwStartTime -= dwMs; // so the running clock shows it too
}

CPiramidka::Position CPiramidka::SavePosition() const
{
    Position pos{};
    pos.bActive = m_bActive;
    std::memcpy(pos.grid, m_grid, sizeof m_grid);
    std::copy(std::begin(m_tilePos), std::end(m_tilePos), pos.tilePos);
    pos.boardTiles = m_boardTiles;
    pos.freeTiles = m_freeTiles;
    pos.history = m_history;
    std::copy(std::begin(m_freeCount), std::end(m_freeCount), pos.freeCount);
    pos.nFreePairs = m_nFreePairs;
    pos.nHistoryPos = m_nHistoryPos;
    pos.nTilesOnBoard = m_nTilesOnBoard;
    pos.nSelection1 = m_nSelection1;
    pos.nSelection2 = m_nSelection2;
    return pos;
}

void CPiramidka::RestorePosition(const Position& pos)
{
    m_bActive = pos.bActive;
    std::memcpy(m_grid, pos.grid, sizeof m_grid);
    std::copy(std::begin(pos.tilePos), std::end(pos.tilePos), m_tilePos);
    m_boardTiles = pos.boardTiles;
    m_freeTiles = pos.freeTiles;
    m_history = pos.history;
    std::copy(std::begin(pos.freeCount), std::end(pos.freeCount), m_freeCount);
    m_nFreePairs = pos.nFreePairs;
    m_nHistoryPos = pos.nHistoryPos;
    m_nTilesOnBoard = pos.nTilesOnBoard;
    m_nSelection1 = pos.nSelection1;
    m_nSelection2 = pos.nSelection2;
}

void CPiramidka::LoadStandardLayout()
{
    // The turtle: a base of 87 tiles (eight rows of 12, 8, 10, 12, 12, 10, 8 and 12 with one end tile on
    // the left and two on the right between the middle rows), then 6 by 6, 4 by 4, 2 by 2 and one on top.
    // Column c of the base lies at x = 4 + 2c, row r at y = 2 + 2r, so the whole sits in the grid's middle.
    static const int baseFirst[8] = {0, 2, 1, 0, 0, 1, 2, 0};
    static const int baseLast[8] = {11, 9, 10, 11, 11, 10, 9, 11};
    std::memset(m_grid, 0, sizeof m_grid);
    auto slot = [this](int z, int y, int x) { m_grid[z][y][x] = TILE_SLOT; };
    for (int r = 0; r < 8; ++r)
        for (int c = baseFirst[r]; c <= baseLast[r]; ++c)
            slot(0, 2 + 2 * r, 4 + 2 * c);
    slot(0, 9, 2);
    slot(0, 9, 28);
    slot(0, 9, 30);
    for (int z = 1; z <= 3; ++z)
        for (int r = z; r <= 7 - z; ++r)
            for (int c = 2 + z; c <= 9 - z; ++c)
                slot(z, 2 + 2 * r, 4 + 2 * c);
    slot(4, 9, 15);

    int n = 0;
    for (auto& layer : m_grid)
        for (auto& row : layer)
            for (int& cell : row)
                if (cell & TILE_SLOT) cell |= n++;
    m_nStartTiles = n;

    // Nothing is dealt yet.
    m_bActive = FALSE;
    m_boardTiles.clear();
    m_freeTiles.clear();
    m_history.clear();
    m_flyingTiles.clear();
    std::fill(std::begin(m_tilePos), std::end(m_tilePos), CTilePos{});
    std::fill(std::begin(m_freeCount), std::end(m_freeCount), 0);
    m_nFreePairs = m_nHistoryPos = m_nTilesOnBoard = 0;
    m_nSelection1 = m_nSelection2 = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void CPiramidka::OnShuffle()
{
    Host().BeginWaitCursor();
    int grid[TILE_LAYERS][TILE_ROWS][TILE_COLUMNS];
    std::memcpy(grid, m_grid, sizeof grid);
    // The slots of removed tiles leave the layout: only the tiles still on the board are dealt again.
    for (auto& layer : m_grid)
        for (auto& row : layer)
            for (int& cell : row)
                if (cell & TILE_EMPTY) cell &= ~TILE_SLOT;
    if (GenerateLayout())
    {
        ++m_nShuffles;
        AddPenalty(TILE_PENALTY_SHUFFLE);
    }
    else
    {
        std::memcpy(m_grid, grid, sizeof grid); // the player keeps the position, its undo included
    }
    Host().EndWaitCursor();
}

void CPiramidka::OnUpdateShuffle(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bActive && m_nTilesOnBoard > 0);
}

void CPiramidka::OnUndo()
{
    if (m_nHistoryPos < 2) return;
    m_bHintShown = FALSE;
    const CTilePos a = m_history[static_cast<size_t>(m_nHistoryPos - 1)];
    const CTilePos b = m_history[static_cast<size_t>(m_nHistoryPos - 2)];
    ++m_nUndos;
    AddPenalty(TILE_PENALTY_UNDO);
    Host().PlayWave(SOUND_TILE, FALSE);
    CellAt(a) &= ~TILE_EMPTY;
    CellAt(b) &= ~TILE_EMPTY;
    m_nHistoryPos -= 2;
    m_boardTiles.push_back(a);
    m_boardTiles.push_back(b);
    m_nTilesOnBoard += 2;
    RecountFreePairs();
    m_nSelection1 = m_nSelection2 = -1;
}

void CPiramidka::OnUpdateUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bActive && m_nHistoryPos > 0 && m_nTilesOnBoard > 0);
}

void CPiramidka::OnRedo()
{
    // The board list ends with the pair the history names next (the deal and undo keep it so).
    if (m_nHistoryPos + 2 > static_cast<int>(m_history.size()) || m_nTilesOnBoard < 2) return;
    m_bHintShown = FALSE;
    m_nSelection1 = m_nTilesOnBoard - 1;
    m_nSelection2 = m_nTilesOnBoard - 2;
    Host().SendCommand(ID_REFRESH_SCREEN);
    Host().PlayWave(SOUND_TILE, TRUE);
    const CTilePos pair[2] = {m_history[static_cast<size_t>(m_nHistoryPos)],
                              m_history[static_cast<size_t>(m_nHistoryPos + 1)]};
    for (const CTilePos& p : pair)
        CellAt(p) |= TILE_EMPTY;
    if (g_nAnimationMode != 0)
    {
        for (const CTilePos& p : pair)
        {
            int right = 0, left = 0;
            GetOpenSides(p.nZ, p.nY, p.nX, &right, &left);
            CFlyingTile tile;
            tile.Init(p.nZ, p.nY, p.nX, g_nAnimationMode, right, left, Host());
            m_flyingTiles.push_back(tile);
        }
    }
    m_nHistoryPos += 2;
    m_boardTiles.resize(m_boardTiles.size() - 2);
    m_nTilesOnBoard -= 2;
    RecountFreePairs();
    m_nSelection1 = m_nSelection2 = -1;
}

void CPiramidka::OnUpdateRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bActive && m_nHistoryPos < static_cast<int>(m_history.size()));
}

void CPiramidka::OnHint()
{
    // The search starts one type before the selected pair's, at its last tile: the next type comes first.
    if (m_nSelection1 == -1)
        m_nPairCursor = 0;
    else
        m_nPairCursor = (((m_nSelection1 / 4) % 64 + 35) % 36) * 4 + 3;
    ++m_nHints;
    AddPenalty(TILE_PENALTY_HINT);
    m_bHintShown = TRUE;
    ShowNextPair();
}

void CPiramidka::OnUpdateHint(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bActive && m_nTilesOnBoard > 0 && m_nFreePairs > 0 && !m_bHintShown);
}

BOOL CPiramidka::FindFreeTileFromCursor()
{
    for (; m_nPairCursor < TILE_COUNT; ++m_nPairCursor)
        if ((GetTileCell(m_nPairCursor) & (TILE_EMPTY | TILE_FREE)) == TILE_FREE) return TRUE;
    m_nPairCursor = TILE_COUNT - 1;
    return FALSE;
}

void CPiramidka::ShowNextPair()
{
    const int c = m_nPairCursor;
    const int t = (c / 4) % 64;
    // After a type's first pair, its second pair comes next when all four of its tiles are free.
    BOOL bFound = TRUE;
    if (!(c % 4 == 2 && t < TILE_TYPES && m_freeCount[t] == 4))
    {
        int i = t + 1;
        while (m_freeCount[i % TILE_TYPES] < 2 && i < 2 * TILE_TYPES)
            ++i;
        m_nPairCursor = (i % TILE_TYPES) * 4;
        bFound = m_freeCount[i % TILE_TYPES] >= 2; // else two free tiles found would be of two types
    }
    m_nSelection1 = m_nSelection2 = -1;
    if (bFound) bFound = FindFreeTileFromCursor();
    if (bFound)
    {
        const int first = FindBoardIndex(m_nPairCursor);
        ++m_nPairCursor;
        bFound = FindFreeTileFromCursor();
        if (bFound)
        {
            m_nSelection1 = first;
            m_nSelection2 = FindBoardIndex(m_nPairCursor);
        }
    }
    Host().SendCommand(ID_REFRESH_SCREEN);
    if (!bFound)
    {
        // No type has two free tiles: nothing is shown, and the next search starts from the beginning.
        m_nPairCursor = 0;
        return;
    }
    Host().PlayWave(SOUND_TILE, TRUE);
    ++m_nPairCursor;
}

void CPiramidka::OnUpdateNextPair(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bActive && m_bHintShown);
}

void CPiramidka::OnClearRecords()
{
    if (Host().MessageBox(win32::LoadResString(IDS_CLEAR_RECORDS_ASK), MB_OKCANCEL) != IDOK) return;
    m_records.RemoveAll();
    m_records.Save(""); // the table's own file
}

const AFX_MSGMAP* CPiramidka::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND_UPDATE(ID_TILE_SHUFFLE, &CPiramidka::OnShuffle, &CPiramidka::OnUpdateShuffle),
        ON_COMMAND_UPDATE(ID_GAME_UNDO, &CPiramidka::OnUndo, &CPiramidka::OnUpdateUndo),
        ON_COMMAND_UPDATE(ID_TILE_REDO, &CPiramidka::OnRedo, &CPiramidka::OnUpdateRedo),
        ON_COMMAND_UPDATE(ID_TILE_HINT, &CPiramidka::OnHint, &CPiramidka::OnUpdateHint),
        ON_COMMAND_UPDATE(ID_TILE_NEXT_PAIR, &CPiramidka::ShowNextPair, &CPiramidka::OnUpdateNextPair),
        ON_COMMAND(ID_CLEAR_RECORDS, &CPiramidka::OnClearRecords),
    };
    static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}
