#pragma once
// The tile solitaire: up to 144 tiles of 36 types on a grid of six layers; the player removes pairs of
// free tiles of one type until the board is empty. The object keeps the grid and the tiles, counts the
// free pairs, deals solvable arrangements (LayoutGenerator.cpp) and offers shuffle, hint, next pair, undo
// and redo with their time penalties. The 3D view holds one; in this game nothing starts it, so only the
// frame's panes and the record-table dialog read it.
#include "game/solitaire/RecordTable.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/win32/Types.h"

#include <string>
#include <vector>

// Grid size: layers (z, 0 at the bottom), rows (y), columns (x). Tiles side by side lie two columns apart.
constexpr int TILE_LAYERS = 6;
constexpr int TILE_ROWS = 19;
constexpr int TILE_COLUMNS = 33;
constexpr int TILE_COUNT = 144; // 36 types, four tiles of each: tiles 4t..4t+3 are type t
constexpr int TILE_TYPES = 36;

// The cell word of one grid position.
enum : int
{
    TILE_NUMBER_MASK = 0xFF, // tile number (meaningful only with TILE_SLOT); the type is number / 4
    TILE_SLOT = 0x100,       // the position belongs to the layout
    TILE_EMPTY = 0x200,      // the slot holds no tile (removed, or not dealt yet while generating)
    TILE_BLOCKED = 0x400,    // generating only: may not become a candidate until a side is closed
    TILE_FREE = 0x800,       // in play: removable; generating: the slot is a candidate
};

// Time penalties in milliseconds.
constexpr DWORD TILE_PENALTY_SHUFFLE = 30000;
constexpr DWORD TILE_PENALTY_HINT = 15000;
constexpr DWORD TILE_PENALTY_UNDO = 5000;
// Tries the generator makes before it gives up.
constexpr int TILE_GENERATE_TRIES = 200;

struct CTilePos
{
    int nZ = -1;
    int nY = -1;
    int nX = -1;
    bool operator==(const CTilePos&) const = default;
};

// Everything the tile game needs from outside itself. The game's own host (CTileHost) uses the
// millisecond clock, the run-time generator, the framework's message box and wait cursor and the main
// window; tests put in a scripted one.
class ITileHost
{
public:
    virtual ~ITileHost() = default;
    virtual DWORD GetTime() = 0; // the millisecond clock
    virtual int Rand() = 0;      // the run-time library's generator, 0..32767
    virtual int MessageBox(const std::string& text, UINT nType) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Sends WM_COMMAND nID to the main window at once, as from the window itself.
    virtual void SendCommand(UINT nID) = 0;
    // Plays a wave file by name, relative to the current folder; bWait blocks until it ends.
    virtual void PlayWave(const char* pszFile, BOOL bWait) = 0;
};

class CTileHost : public ITileHost
{
public:
    DWORD GetTime() override;
    int Rand() override;
    int MessageBox(const std::string& text, UINT nType) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SendCommand(UINT nID) override;
    // Silent: the game ships no sound file and no sound output (a missing file is no sound, no message).
    void PlayWave(const char*, BOOL) override {}
};

// The animation record of one removed tile; its motion values follow g_nAnimationMode.
struct CFlyingTile
{
    int nZ = 0;
    int nY = 0;
    int nX = 0;
    DWORD dwStartTime = 0;  // the clock at removal
    float fSideSpeed = 0.f; // signed: positive leaves towards higher columns
    float fTurnA = 0.f;
    float fRise = 0.f;
    float fTurnB = 0.f;

    // Mode 0 and 1: position and time only; 2 adds the side speed and the rise; 3 the two turn rates.
    // The generator's draws are taken in a fixed order, so a seed gives the same flight every time.
    void Init(int z, int y, int x, int mode, int rightOpen, int leftOpen, ITileHost& host);
};

// 0 no animation records, 1 position and time, 2 side speed and rise, 3 turn rates too. Set by the view.
extern int g_nAnimationMode;

class CPiramidka : public CCmdTarget
{
public:
    CPiramidka();
    ~CPiramidka() override;

    // Where the clock, the generator, the boxes and the sound come from; the game's host by default.
    void SetHost(ITileHost* pHost);
    ITileHost& Host() const { return *m_pHost; }

    // The cell word at (z, y, x); for a negative layer the scratch cell.
    int& GetCell(int z, int y, int x);
    int& GetTileCell(int n);
    // Marks (z, y, x) free and counts it when no tile lies on it and a side is open.
    BOOL MarkIfFree(int z, int y, int x);
    // 1 for each open side, 0 for a closed one; either pointer may be null.
    void GetOpenSides(int z, int y, int x, int* pRight, int* pLeft);
    // Rebuilds the free tiles, the type counts and the free pairs; offers a shuffle when nothing is free.
    void RecountFreePairs();
    // Index in m_boardTiles of tile n, -1 when it is not on the board.
    int FindBoardIndex(int n);
    // The elapsed game time in milliseconds, penalties included: running, or as it stood when stopped.
    DWORD GetElapsedTime() const;

    // Fills the grid with the game's built-in layout: 144 slots carrying the tiles 0..143, not dealt yet.
    void LoadStandardLayout();
    // Deals the layout's tiles onto its slots so that the deal can be cleared (LayoutGenerator.cpp).
    // FALSE when the layout is refused or no deal was found; the position it started from is kept.
    BOOL GenerateLayout();
    void BlockRow(int z, int y, int x, int step);
    void AddCandidate(int z, int y, int x);

    // --- Commands ---
    void OnShuffle();
    void OnUpdateShuffle(CCmdUI* pCmdUI);
    void OnUndo();
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnRedo();
    void OnUpdateRedo(CCmdUI* pCmdUI);
    void OnHint();
    void OnUpdateHint(CCmdUI* pCmdUI);
    void ShowNextPair();
    void OnUpdateNextPair(CCmdUI* pCmdUI);
    void OnClearRecords();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

    BOOL m_bActive = 0;
    std::string m_strLayoutName;
    CRecordTable m_records;
    int m_nStartTiles = 0;
    int m_grid[TILE_LAYERS][TILE_ROWS][TILE_COLUMNS] = {};
    CTilePos m_tilePos[TILE_COUNT] = {};
    int m_nScratchCell = 0;
    std::vector<CTilePos> m_boardTiles;
    int m_freeCount[TILE_TYPES] = {};
    int m_nFreePairs = 0;
    std::vector<CTilePos> m_freeTiles;
    std::vector<CTilePos> m_history; // removal order: entries 2k and 2k+1 are one pair
    int m_nHistoryPos = 0;
    std::vector<CFlyingTile> m_flyingTiles;
    int m_nTilesOnBoard = 0;
    int m_nSelection1 = -1;
    int m_nSelection2 = -1;
    BOOL m_bHintShown = 0;
    int m_nPairCursor = 0;
    int m_nShuffles = 0;
    int m_nHints = 0;
    int m_nUndos = 0;
    BOOL m_bClockRunning = 0;
    DWORD m_dwStartTime = 0;
    DWORD m_dwStoppedTime = 0;
    DWORD m_dwPenalty = 0;

private:
    // Everything a deal changes, kept so that a shuffle or a deal that fails can put the position back.
    struct Position
    {
        BOOL bActive;
        int grid[TILE_LAYERS][TILE_ROWS][TILE_COLUMNS];
        CTilePos tilePos[TILE_COUNT];
        std::vector<CTilePos> boardTiles, freeTiles, history;
        int freeCount[TILE_TYPES];
        int nFreePairs, nHistoryPos, nTilesOnBoard, nSelection1, nSelection2;
    };
    Position SavePosition() const;
    void RestorePosition(const Position& pos);
    void AddPenalty(DWORD dwMs);
    int& CellAt(const CTilePos& p) { return GetCell(p.nZ, p.nY, p.nX); }
    BOOL IsPresent(int z, int y, int x);
    BOOL IsSideOpen(int z, int y, int x, int step);
    // Moves m_nPairCursor onto the next free tile from where it stands; FALSE past the last tile.
    BOOL FindFreeTileFromCursor();
    BOOL TryDeal(const std::vector<int>& pool);

    ITileHost* m_pHost;
    BOOL m_bOfferingShuffle = 0; // the no-moves question is open: its own shuffle asks nothing again
};
