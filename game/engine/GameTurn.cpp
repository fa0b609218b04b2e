// Dice and the flow of turns: the game's own dice generator, the opening roll, the roll that starts each
// turn, the end of a turn under the three end-turn modes and the end of the game.
#include "game/engine/Game.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/win32/StringTable.h"

#include <cmath>

namespace
{
constexpr float TWO_PI_PER_MILLE = 0.0062831854f;
constexpr float THROW_RADIUS_PER_MILLE = 15.0f * 0.001f;
// Used to keep the two dice apart when no die model is loaded.
constexpr float DEFAULT_DIE_RADIUS = 5.0f;
// Two offsets inside a disc of radius 15 can only be so far apart; a large die model would make the
// separation impossible, so the redraw gives up after this many tries and keeps the last offset.
constexpr int MAX_THROW_REDRAWS = 64;
// Rolls made at once in one chain of turns that had nothing to move; after that the next roll waits for a
// timer tick so that a position in which neither side can ever move cannot hold the user interface.
constexpr int MAX_IMMEDIATE_ROLLS = 64;
} // namespace

DWORD CGame::NextRandom()
{
    // Unsigned 32-bit arithmetic before the modulus: both ends of a network game must agree bit for bit.
    m_nRandSeed = (m_nRandSeed * m_nRandMul + m_nRandAdd) % m_nRandMod;
    return m_nRandSeed;
}

int CGame::DrawDie()
{
    const int value = static_cast<int>(NextRandom() % 6) + 1;
    NextRandom();
    return value;
}

void CGame::RollDice(int side, BOOL bDraw)
{
    if (m_bGameOver) return;

    const bool bOpening = side < 0;
    for (int k = 0; k < 2; ++k)
    {
        if (bDraw) m_nDieValue[k] = DrawDie();
        m_nDieOwner[k] = side;
        m_fDieYaw[k] = static_cast<float>(m_pHost->Rand() % 1000) * TWO_PI_PER_MILLE;
        float radiusDie = m_pHost->GetDieRadius();
        if (!(radiusDie > 0.0f)) radiusDie = DEFAULT_DIE_RADIUS;
        for (int tries = 0;; ++tries)
        {
            const float angle = static_cast<float>(m_pHost->Rand() % 1000) * TWO_PI_PER_MILLE;
            const float radius = static_cast<float>(m_pHost->Rand() % 1000) * THROW_RADIUS_PER_MILLE;
            m_fDieX[k] = radius * std::cos(angle);
            m_fDieZ[k] = radius * std::sin(angle);
            if (k == 0 || bOpening || tries + 1 >= MAX_THROW_REDRAWS) break;
            if (std::hypot(m_fDieX[1] - m_fDieX[0], m_fDieZ[1] - m_fDieZ[0]) >= 2.0f * radiusDie) break;
        }
    }

    if (bOpening)
    {
        m_nDieOwner[0] = SIDE_WHITE;
        m_nDieOwner[1] = SIDE_BLACK;
        if (bDraw)
            while (m_nDieValue[1] == m_nDieValue[0])
                m_nDieValue[1] = DrawDie();
    }

    m_bWaitingForRoll = 0;

    if (bOpening)
    {
        const int starter = m_nDieValue[0] > m_nDieValue[1] ? SIDE_WHITE : SIDE_BLACK;
        m_pos.nSide = starter;
        m_nNextRoller = starter;
        m_nPromptId = IsLocalSide(starter) ? IDS_PROMPT_CLICK_TO_ROLL : IDS_PROMPT_END_TURN;
        m_bWaitingForRoll = 1;
        return;
    }

    m_pos.nSide = side;
    m_nNextRoller = (m_nNextRoller + 1) % 2;

    for (int k = 0; k < MAX_DICE_MOVES; ++k)
        m_pos.nDice[k] = 0;
    m_pos.nDiceLeft = 0;
    ClearTurnRecords();

    const int d0 = m_nDieValue[0];
    const int d1 = m_nDieValue[1];
    if (d0 == d1)
    {
        m_pos.nDiceLeft = 4;
        for (int k = 0; k < MAX_DICE_MOVES; ++k)
            m_pos.nDice[k] = d0;
        const bool bFirstRoll = m_nRolls[side] == 0;
        const bool bTwoFromHead = m_nMoveOffRule == 0 || (m_nMoveOffRule == 1 && bFirstRoll) ||
                                  (m_nMoveOffRule == 2 && bFirstRoll && (d0 == 4 || d0 == 6));
        m_pos.nHeadAllowance = bTwoFromHead ? 2 : 1;
        m_nDoubles[side] += 1;
        m_nPipsRolled[side] += 4 * d0;
    }
    else
    {
        m_pos.nDice[0] = d0;
        m_pos.nDice[1] = d1;
        m_pos.nDiceLeft = 2;
        m_pos.nHeadAllowance = 1;
        m_nPipsRolled[side] += d0 + d1;
    }
    m_nRolls[side] += 1;
    m_pHost->RefreshStatistics();

    m_pHost->BeginWaitCursor();
    m_pHost->RenderFrame();
    GenerateLegalSequences();
    m_nPickSources = HighlightSources(side);
    m_pHost->EndWaitCursor();

    if (m_nPickSources <= 0)
    {
        ClearHighlights();
        EndTurn();
        return;
    }
    if (IsLocalSide(side) || m_bNetworkGame)
    {
        // In a network game the peer's turn is played at the other end: this player waits for it.
        m_nPromptId = IsLocalSide(side) ? IDS_PROMPT_PICK_STONE : IDS_PROMPT_WAIT_OPPONENT;
        return;
    }
    m_nPromptId = IDS_PROMPT_WAIT_OPPONENT;
    m_pHost->BeginWaitCursor();
    m_pHost->RenderFrame();
    ComputerMove();
    m_pHost->EndWaitCursor();
}

void CGame::OnRollDice()
{
    if (m_bHolding || m_nPickSources > 0 || m_bGameOver) return;
    if (m_nRollDepth > 0)
    {
        // Asked for from inside a roll: the outer roll makes it once this one has returned.
        m_bRollQueued = 1;
        return;
    }
    RollNow();
}

void CGame::RollNow()
{
    ++m_nRollDepth;
    int nRolls = 0;
    do
    {
        m_bRollQueued = 0;
        RollDice(m_nNextRoller, TRUE);
        ++nRolls;
    } while (m_bRollQueued && !m_bHolding && m_nPickSources <= 0 && !m_bGameOver &&
             nRolls < MAX_IMMEDIATE_ROLLS);
    --m_nRollDepth;
    if (m_bRollQueued)
    {
        m_bRollQueued = 0;
        if (!m_bHolding && m_nPickSources <= 0 && !m_bGameOver) m_pHost->SetTimer(IDT_ROLL_DELAY, 0);
    }
}

void CGame::OnUpdateRollDice(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanRollDice());
}

void CGame::EndTurn()
{
    const int s = m_pos.nSide;
    const bool bAutoRoll =
        m_nEndTurnMode == ENDTURN_AUTOMATIC || (m_nEndTurnMode == ENDTURN_NORMAL && IsLocalSide(s));
    if (bAutoRoll)
    {
        m_nPromptId = IDS_PROMPT_WAIT_OPPONENT;
        if (g_nRollDelay > 0)
            m_pHost->SetTimer(IDT_ROLL_DELAY, static_cast<UINT>(g_nRollDelay));
        else
            OnRollDice();
        return;
    }
    m_bWaitingForRoll = 1;
    m_nPromptId = IsLocalSide((s + 1) % 2) ? IDS_PROMPT_CLICK_TO_ROLL : IDS_PROMPT_END_TURN;
}

void CGame::AnnounceWinner(int winner)
{
    const int loser = (winner + 1) % 2;
    m_pHost->RenderFrame();
    const std::string name = win32::LoadResString(winner == SIDE_WHITE ? IDS_SIDE_WHITE : IDS_SIDE_BLACK);
    std::string kind;
    if (m_pos.nBorneOff[loser] > 0)
        kind = win32::FormatResString(IDS_WIN_OIN,
                                      {static_cast<long long>(STONES_PER_SIDE - m_pos.nBorneOff[loser])});
    else if (m_pos.bAllHome[loser])
        kind = win32::LoadResString(IDS_WIN_HOME_MARS);
    else
        kind = win32::LoadResString(IDS_WIN_MARS);
    const std::string text = win32::FormatResString(IDS_WINNER_FORMAT, {name, kind});
    m_nPromptId = IDS_PROMPT_GAME_OVER;
    // The box runs an event loop in which a network game's records go on arriving: the host's new game may
    // be applied before it is closed, and that game is not over.
    const std::uint32_t nGame = m_nGamesStarted;
    m_pHost->MessageBox(text, MB_OK);
    if (nGame == m_nGamesStarted) m_bGameOver = 1;
}
