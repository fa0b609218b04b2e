// The player's moves: a stone is picked up, carried and put down on a marked point; a move over several
// dice is split into single-die steps; held stones go back and moves of the turn are taken back. The same
// pick-up and put-down carry out the computer's plan and the peer's records.
#include "game/engine/Game.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/win32/StringTable.h"

void CGame::ValidateHover()
{
    if (m_nHoverPoint == POINT_NONE) return;
    const int side = m_pos.nSide;
    if (!m_pos.GetStepTargets(m_pos.ConvertPoint(m_nHoverPoint, side), side)) m_nHoverPoint = POINT_NONE;
}

bool CGame::IsMarkedSource(int point, int side) const
{
    if (point == POINT_BAR) return side >= 0 && side <= 1 && m_bBarMark[side];
    return point >= 0 && point < BOARD_POINTS && m_bPointMark[point];
}

void CGame::OnLButtonDown()
{
    const int side = m_pos.nSide;
    if (m_nHoverPoint != POINT_NONE && !m_bGameOver && IsLocalSide(side) && !m_bComputerMoving)
    {
        if (m_bHolding)
        {
            PlaceStone(m_nHoverPoint, side);
            return;
        }
        // Only a marked source starts a move: a stone that no sequence moves next (the one just placed by
        // the turn's last move among them) stays where it is, and the press may roll instead.
        if (IsMarkedSource(m_nHoverPoint, side))
        {
            if (PickStone(m_nHoverPoint, side)) m_nPromptId = IDS_PROMPT_PLACE_STONE;
            return;
        }
    }
    if (m_bWaitingForRoll) g_bRollClickPending = 1;
}

void CGame::OnLButtonUp()
{
    if (m_bWaitingForRoll && g_bRollClickPending)
    {
        g_bRollClickPending = 0;
        OnRollDice();
    }
}

void CGame::OnMouseMove(UINT nFlags, CGamePoint point)
{
    if (!m_bNetworkGame || m_pos.nSide != m_nHumanSide || !m_bHolding) return;
    m_ptMouse = point;
    float fX = 0.0f, fZ = 0.0f;
    m_pHost->PickPointer(point.x, point.y, fX, fZ);
    SendMoveAction(MOVEACTION_POINTER, 0, fX, fZ);
}

void CGame::OnCancelPick()
{
    if (!m_bHolding || !IsLocalSide(m_pos.nSide)) return;
    if (m_bNetworkGame && m_pos.nSide == m_nHumanSide)
        SendMoveAction(MOVEACTION_PUTDOWN, m_nHeldFrom, 0.0f, 0.0f);
    CancelPick();
}

bool CGame::PickStone(int point, int side)
{
    if (m_bHolding || side < 0 || side > 1) return false;
    // The stone must exist: a bad point would leave a count of the wrong colour on the board.
    if (point == POINT_BAR)
    {
        if (m_pos.nBar[side] <= 0) return false;
    }
    else if (point < 0 || point >= BOARD_POINTS ||
             (side == SIDE_WHITE ? m_nAbsBoard[point] <= 0 : m_nAbsBoard[point] >= 0))
        return false;

    m_bHolding = 1;
    m_nHeldFrom = point;
    if (m_bNetworkGame && m_pos.nSide == m_nHumanSide)
    {
        float fX = 0.0f, fZ = 0.0f;
        m_pHost->GetPointer(fX, fZ);
        SendMoveAction(MOVEACTION_PICKUP, point, fX, fZ);
    }
    if (point == POINT_BAR)
        m_pos.nBar[side] -= 1;
    else
        m_nAbsBoard[point] += side == SIDE_WHITE ? -1 : 1;
    HighlightTargets(side);
    return true;
}

void CGame::PlaceStone(int point, int side)
{
    if (!m_bHolding) return;
    const int o = CGamePosition::Opponent(side);
    const bool bTarget = (point >= 0 && point < BOARD_POINTS && m_bPointMark[point]) ||
                         (point == POINT_BORNE_OFF && m_bBearOffMark[side]);
    const bool bEcho = m_bNetworkGame && m_pos.nSide == m_nHumanSide;
    if (!bTarget)
    {
        if (point == m_nHeldFrom)
        {
            if (bEcho) SendMoveAction(MOVEACTION_PUTDOWN, m_nHeldFrom, 0.0f, 0.0f);
            CancelPick();
        }
        return;
    }

    const int from = m_pos.ConvertPoint(m_nHeldFrom, side);
    const int to = m_pos.ConvertPoint(point, side);

    // The single-die steps of the move, found before anything changes: a move that cannot be split is
    // refused as a whole and the stone goes back.
    CMoveStep split[MAX_DICE_MOVES];
    int nSplit = 0;
    if (IsValidStep(from, to, m_nStepsMade))
    {
        split[0] = CMoveStep{from, to, 0};
        nSplit = 1;
    }
    else if (!SplitCompoundMove(from, to, m_nStepsMade, split, nSplit) || nSplit <= 0)
    {
        const std::uint32_t nGame = m_nGamesStarted;
        m_pHost->MessageBox(win32::LoadResString(IDS_SPLIT_FAILED), MB_ICONWARNING | MB_OKCANCEL);
        if (nGame != m_nGamesStarted) return; // a network game's new state came in while the box was open
        if (bEcho) SendMoveAction(MOVEACTION_PUTDOWN, m_nHeldFrom, 0.0f, 0.0f);
        CancelPick();
        return;
    }

    if (bEcho) SendMoveAction(MOVEACTION_PUTDOWN, point, 0.0f, 0.0f);

    int bHit = 0;
    bool bWon = false;
    if (point == POINT_BORNE_OFF)
    {
        m_pos.nBorneOff[side] += 1;
        if (m_pos.nBorneOff[side] >= STONES_PER_SIDE)
        {
            m_bGameOver = 1;
            bWon = true;
        }
    }
    else
    {
        const int lone = side == SIDE_WHITE ? -1 : 1; // one opposing stone
        if (m_pos.nVariant == VARIANT_SHORT && m_nAbsBoard[point] == lone)
        {
            m_nAbsBoard[point] = 0;
            m_pos.nBar[o] += 1;
            m_nStonesHit[o] += 1;
            m_pos.bAllHome[o] = 0;
            bHit = 1;
        }
        m_nAbsBoard[point] += side == SIDE_WHITE ? 1 : -1;
    }

    if (m_nUserMoves < MAX_DICE_MOVES) m_userMoves[m_nUserMoves++] = CMoveStep{from, to, bHit};

    // The dice go step by step: a bear-off over two dice then uses both, as each of its steps does.
    split[nSplit - 1].bHit = bHit;
    for (int i = 0; i < nSplit; ++i)
    {
        if (m_nStepsMade < MAX_DICE_MOVES) m_stepsMade[m_nStepsMade++] = split[i];
        m_pos.ConsumeDice(split[i].nFrom, split[i].nTo);
    }
    if (from == 0) m_pos.nHeadAllowance -= 1;

    BuildRelativeBoards();
    if (to >= HOME_FIRST)
    {
        m_pos.bHasHome[side] = 1;
        m_pos.UpdateAllHome(side);
    }
    m_bHolding = 0;
    m_nPickSources = m_pos.nDiceLeft > 0 ? HighlightSources(side) : 0;

    if (bWon)
    {
        // The game is over: no turn follows, so no roll is offered or scheduled.
        m_nPickSources = 0;
        ClearHighlights();
        AnnounceWinner(m_pos.nSide);
        return;
    }
    if (m_nPickSources <= 0)
    {
        ClearHighlights();
        EndTurn();
        return;
    }
    // The turn goes on: the player's next step starts with a pick-up, whatever the last one asked for.
    if (IsLocalSide(side)) m_nPromptId = IDS_PROMPT_PICK_STONE;
}

void CGame::CancelPick()
{
    if (!m_bHolding) return;
    m_bHolding = 0;
    const int side = m_pos.nSide;
    if (m_nHeldFrom == POINT_BAR)
        m_pos.nBar[side] += 1;
    else if (m_nHeldFrom >= 0 && m_nHeldFrom < BOARD_POINTS)
        m_nAbsBoard[m_nHeldFrom] += side == SIDE_WHITE ? 1 : -1;
    m_nPickSources = HighlightSources(side);
    if (IsLocalSide(side)) m_nPromptId = IDS_PROMPT_PICK_STONE;
}

bool CGame::SequenceContinuesTurn(const CGamePosition& seq) const
{
    if (!seq.bValid) return false;
    const int n = m_pos.nUsedCount;
    if (n > seq.nSteps || n > m_nStepsMade) return false;
    for (int k = 0; k < n; ++k)
        if (seq.steps[k].nFrom != m_stepsMade[k].nFrom || seq.steps[k].nTo != m_stepsMade[k].nTo)
            return false;
    return true;
}

void CGame::ClearHighlights()
{
    for (BOOL& mark : m_bPointMark)
        mark = 0;
    m_bBearOffMark[0] = m_bBearOffMark[1] = 0;
    m_bBarMark[0] = m_bBarMark[1] = 0;
}

namespace
{
int CountMarks(const CGame& game)
{
    int n = 0;
    for (BOOL mark : game.m_bPointMark)
        n += mark ? 1 : 0;
    for (int s = 0; s < 2; ++s)
        n += (game.m_bBearOffMark[s] ? 1 : 0) + (game.m_bBarMark[s] ? 1 : 0);
    return n;
}
} // namespace

int CGame::HighlightTargets(int side)
{
    ClearHighlights();
    if (!m_bHolding) return 0;
    const int n = m_pos.nUsedCount;
    const int f = m_pos.ConvertPoint(m_nHeldFrom, side);
    for (const CGamePosition& seq : m_arrSequences)
    {
        if (!SequenceContinuesTurn(seq)) continue;
        int at = f;
        for (int k = n; k < seq.nSteps; ++k)
        {
            const CMoveStep& step = seq.steps[k];
            if (step.nFrom != at) break;
            if (step.nTo >= POINT_BORNE_OFF)
                m_bBearOffMark[side] = 1;
            else
                m_bPointMark[m_pos.ConvertPoint(step.nTo, side)] = 1;
            if (step.bHit) break;
            at = step.nTo;
        }
    }
    return CountMarks(*this);
}

int CGame::HighlightSources(int side)
{
    ClearHighlights();
    const int n = m_pos.nUsedCount;
    for (const CGamePosition& seq : m_arrSequences)
    {
        if (seq.nSteps <= n || !SequenceContinuesTurn(seq)) continue;
        const int from = seq.steps[n].nFrom;
        if (from == POINT_BAR)
            m_bBarMark[side] = 1;
        else
            m_bPointMark[m_pos.ConvertPoint(from, side)] = 1;
    }
    return CountMarks(*this);
}

BOOL CGame::IsValidStep(int from, int to, int k) const
{
    if (k < 0 || k >= MAX_DICE_MOVES) return FALSE;
    for (const CGamePosition& seq : m_arrSequences)
        if (seq.bValid && k < seq.nSteps && seq.steps[k].nFrom == from && seq.steps[k].nTo == to) return TRUE;
    return FALSE;
}

BOOL CGame::SplitCompoundMove(int from, int to, int k, CMoveStep* pSteps, int& nCount) const
{
    nCount = 0;
    if (k < 0 || k >= MAX_DICE_MOVES) return FALSE;
    const bool bShort = m_pos.nVariant == VARIANT_SHORT;
    for (const CGamePosition& seq : m_arrSequences)
    {
        if (!seq.bValid || k >= seq.nSteps || seq.steps[k].nFrom != from) continue;
        nCount = 0;
        int at = from;
        for (int j = k; j < seq.nSteps; ++j)
        {
            const CMoveStep& step = seq.steps[j];
            if (step.nFrom != at || step.nTo > to || (bShort && j > k && seq.steps[j - 1].bHit)) break;
            pSteps[nCount++] = step;
            if (step.nTo == to) return TRUE;
            at = step.nTo;
        }
        nCount = 0;
    }
    return FALSE;
}

BOOL CGame::CanUndo() const
{
    // In a network game the turn's last placement hands the dice over: the peer may roll its turn at once,
    // and a take-back arriving after that roll could not be applied there.
    if (m_bNetworkGame && m_nPickSources <= 0) return FALSE;
    return IsLocalSide(m_pos.nSide) && m_nUserMoves > 0 && !m_bHolding && !m_bGameOver;
}

void CGame::OnUpdateUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanUndo());
}

void CGame::OnUndo()
{
    if (CanUndo()) UndoMove(m_pos.nSide);
}

int CGame::UndoMove(int side)
{
    // Nothing to take back, a stone in the hand, or a finished game: the records stay as they are.
    if (m_nUserMoves <= 0 || m_bHolding || m_bGameOver || side != m_pos.nSide) return m_nPickSources;
    const int o = CGamePosition::Opponent(side);
    const CMoveStep move = m_userMoves[--m_nUserMoves];

    int nRemoved = 0;
    while (m_nStepsMade > 0)
    {
        const CMoveStep step = m_stepsMade[--m_nStepsMade];
        ++nRemoved;
        if (step.nFrom == move.nFrom) break;
    }

    const int sign = side == SIDE_WHITE ? 1 : -1;
    if (move.nFrom == POINT_BAR)
        m_pos.nBar[side] += 1;
    else
        m_nAbsBoard[m_pos.ConvertPoint(move.nFrom, side)] += sign;
    if (move.nTo >= POINT_BORNE_OFF)
        m_pos.nBorneOff[side] -= 1;
    else
    {
        const int a = m_pos.ConvertPoint(move.nTo, side);
        m_nAbsBoard[a] -= sign;
        if (move.bHit)
        {
            m_nAbsBoard[a] = -sign;
            m_pos.nBar[o] -= 1;
            m_nStonesHit[o] -= 1;
        }
    }
    BuildRelativeBoards();
    if (move.bHit)
    {
        m_pos.UpdateHasHome(o);
        m_pos.UpdateAllHome(o);
    }

    // One die back for each single-die step taken back, the way the steps used them.
    for (int i = 0; i < nRemoved && m_pos.nUsedCount > 0; ++i)
    {
        const int value = m_pos.nUsedDice[--m_pos.nUsedCount];
        for (int k = 0; k < MAX_DICE_MOVES; ++k)
            if (m_pos.nDice[k] == 0)
            {
                m_pos.nDice[k] = value;
                break;
            }
        m_pos.nDiceLeft += 1;
    }

    if (move.nFrom == 0) m_pos.nHeadAllowance += 1;
    if (move.nTo >= HOME_FIRST)
    {
        m_pos.UpdateHasHome(side);
        m_pos.UpdateAllHome(side);
    }

    if (m_bNetworkGame && m_pos.nSide == m_nHumanSide) SendMoveAction(MOVEACTION_UNDO, 0, 0.0f, 0.0f);
    m_bComputerMoving = 0;
    if (IsLocalSide(side)) m_nPromptId = IDS_PROMPT_PICK_STONE;
    m_nPickSources = HighlightSources(side);
    // The turn has moves again: it no longer waits for a roll (a pending roll finds moves left and does
    // nothing; the turn's last placement ends it once more).
    if (m_nPickSources > 0)
    {
        m_bWaitingForRoll = 0;
        g_bRollClickPending = 0;
    }
    return m_nPickSources;
}
