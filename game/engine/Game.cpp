/*
 * Defines the game's globals and the board-model members of CGame: host choice, starting a game,
 * each side's view of the board, and copying the position into a sequence record. A null host
 * falls back to a file-level headless host whose clock is timeGetTime and whose generator is
 * crt::rand. NewGame cancels what the old game left running, resets boards, markers and
 * statistics, and lays out the variant in m_nAbsBoard. It then derives the relative boards,
 * applies the levels and makes the opening roll.
 */
#include "game/engine/Game.h"

#include "platform/win32/Clock.h"
#include "platform/win32/Rand.h"

#include <cstring>

// Set by each constructor. A destructor clears it only when it still points at that object, so
// destroying an older game leaves a newer one registered.
CGame* g_pGame = nullptr;
int g_nRollDelay = 2000;
int g_nMoveDelay = 1000;
BOOL g_bRollClickPending = 0;

DWORD CHeadlessGameHost::GetTime()
{
    return timeGetTime();
}
int CHeadlessGameHost::Rand()
{
    return crt::rand();
}

namespace
{
CHeadlessGameHost g_headlessHost;

// A large double can leave thousands of records; storage above this is given back at the next generation
// so that one such roll does not pin megabytes for the rest of the run.
constexpr std::size_t KEEP_RECORDS = 4096;
constexpr std::size_t GROW_RECORDS = 256;
} // namespace

// Capacity up to KEEP_RECORDS is kept between generations. After a shrink, the reserve gives the
// next generation room for 256 records before it reallocates.
void CPositionArray::RemoveAll()
{
    m_records.clear();
    if (m_records.capacity() > KEEP_RECORDS) m_records.shrink_to_fit();
    m_records.reserve(GROW_RECORDS);
}

CGame::CGame(IGameHost* pHost) : m_pHost(pHost ? pHost : &g_headlessHost)
{
    g_pGame = this;
}

CGame::~CGame()
{
    if (g_pGame == this) g_pGame = nullptr;
}

void CGame::SetHost(IGameHost* pHost)
{
    m_pHost = pHost ? pHost : &g_headlessHost;
}

void CGame::ClearTurnRecords()
{
    m_nUserMoves = 0;
    m_nStepsMade = 0;
    m_pos.nSteps = 0;
    m_pos.nUsedCount = 0;
    m_bComputerMoving = 0;
    m_nNextPlanStep = 0;
}

void CGame::NewGame(int nVariant)
{
    // Nothing of the old game may play on into the new one: no timer tick, no plan, no queued roll.
    m_pHost->KillTimer(IDT_COMPUTER_STEP);
    m_pHost->KillTimer(IDT_ROLL_DELAY);
    m_bRollQueued = 0;
    g_bRollClickPending = 0;
    m_arrSequences.RemoveAll();
    m_nMaxSteps = 0;

    // -1 keeps the current variant; the command handlers pass it to restart under the same rules.
    if (nVariant != -1) m_pos.nVariant = nVariant;
    ++m_nGamesStarted;

    m_bGameOver = 0;
    m_bWaitingForRoll = 0;
    std::memset(m_nAbsBoard, 0, sizeof m_nAbsBoard);
    std::memset(m_pos.nBoard, 0, sizeof m_pos.nBoard);
    for (int s = 0; s < 2; ++s)
    {
        m_pos.nBorneOff[s] = 0;
        m_pos.nBar[s] = 0;
        m_pos.bHasHome[s] = 0;
        m_pos.bAllHome[s] = 0;
    }
    ClearHighlights();

    m_nPickSources = 0;
    for (int s = 0; s < 2; ++s)
    {
        m_nRolls[s] = 0;
        m_nDoubles[s] = 0;
        m_nPipsRolled[s] = 0;
        m_nPipsSkipped[s] = 0;
        m_nStonesHit[s] = 0;
    }
    ClearTurnRecords();
    m_pHost->RefreshStatistics();

    m_bHolding = 0;

    const int strategy = m_pos.nVariant == VARIANT_SHORT ? 4 : m_pos.nVariant == VARIANT_SYMMETRICAL ? 5 : 0;
    m_nStrategy[0] = m_nStrategy[1] = strategy;

    m_nRandSeed = m_pHost->GetTime();

    switch (m_pos.nVariant)
    {
    case VARIANT_LONG:
        m_nAbsBoard[12] = 15;
        m_nAbsBoard[0] = -15;
        break;
    case VARIANT_SHORT:
        m_nAbsBoard[12] = 5;
        m_nAbsBoard[5] = 5;
        m_nAbsBoard[7] = 3;
        m_nAbsBoard[23] = 2;
        m_nAbsBoard[0] = -2;
        m_nAbsBoard[11] = -5;
        m_nAbsBoard[16] = -3;
        m_nAbsBoard[18] = -5;
        break;
    case VARIANT_SYMMETRICAL:
        m_nAbsBoard[12] = 15;
        m_nAbsBoard[11] = -15;
        break;
    default:
        // Any other variant gets a random board: with a non-negative Rand, each point holds
        // -15..15 stones, and the side totals are not kept at 15.
        for (int a = 0; a < BOARD_POINTS; ++a)
            m_nAbsBoard[a] = m_pHost->Rand() % 31 - 15;
        break;
    }

    // Must follow the layout above, since the relative boards are copied from m_nAbsBoard.
    BuildRelativeBoards();
    ApplyLevels();

    for (int k = 0; k < MAX_DICE_MOVES; ++k)
        m_pos.nDice[k] = 0;
    m_pos.nDiceLeft = 0;
    m_pos.nUsedCount = 0;
    m_pos.nHeadAllowance = 0;

    RollDice(-1, TRUE);

    if (m_bNetworkGame && !m_bNetClient) SendGameState();
}

// Black's counts are negated so each side sees its own stones as positive. Example: in long nards
// abs[0] = -15 becomes 15 at black's ConvertPoint(0).
void CGame::BuildRelativeBoards()
{
    for (int a = 0; a < BOARD_POINTS; ++a)
    {
        m_pos.nBoard[SIDE_WHITE][m_pos.ConvertPoint(a, SIDE_WHITE)] = m_nAbsBoard[a];
        m_pos.nBoard[SIDE_BLACK][m_pos.ConvertPoint(a, SIDE_BLACK)] = -m_nAbsBoard[a];
    }
}

void CGame::SnapshotPosition(CGamePosition& rec) const
{
    // The position copy would overwrite bValid, so it is saved first. The plan steps, used dice
    // and score are then cleared for the generator to fill.
    const std::int32_t bValid = rec.bValid; // the generator sets it
    rec = m_pos;
    rec.bValid = bValid;
    std::memset(rec.steps, 0, sizeof rec.steps);
    rec.nSteps = 0;
    std::memset(rec.nUsedDice, 0, sizeof rec.nUsedDice);
    rec.nUsedCount = 0;
    rec.nScore = 0;
}
