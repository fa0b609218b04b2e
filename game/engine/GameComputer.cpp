// The computer player's side of the turn: the strength of each side and the playing of a chosen plan on
// the step timer, one pick-up and put-down per tick.
#include "game/engine/Game.h"

void CGame::ApplyLevels()
{
    switch (m_nHumanSide)
    {
    case SIDE_WHITE:
        m_nLevel[0] = 1000;
        m_nLevel[1] = m_nDifficulty;
        break;
    case SIDE_BLACK:
        m_nLevel[0] = m_nDifficulty;
        m_nLevel[1] = 1000;
        break;
    case HUMAN_HOT_SEAT:
        m_nLevel[0] = m_nLevel[1] = 1000;
        break;
    case HUMAN_NONE_DEMO:
        m_nLevel[0] = m_nLevel[1] = m_nDifficulty;
        break;
    default:
        break;
    }
}

// Plays the first valid sequence that continues the steps already made; the scoring of candidates by
// the strategy tables replaces this choice.
void CGame::ComputerMove()
{
    const CGamePosition* pChoice = nullptr;
    for (const CGamePosition& seq : m_arrSequences)
    {
        if (!seq.bValid || seq.nSteps < m_nStepsMade) continue;
        bool bMatch = true;
        for (int k = 0; k < m_nStepsMade; ++k)
            if (seq.steps[k].nFrom != m_stepsMade[k].nFrom || seq.steps[k].nTo != m_stepsMade[k].nTo)
                bMatch = false;
        if (bMatch)
        {
            pChoice = &seq;
            break;
        }
    }
    for (int k = 0; k < MAX_DICE_MOVES; ++k)
        m_pos.steps[k] = pChoice ? pChoice->steps[k] : CMoveStep{};
    m_pos.nSteps = pChoice ? pChoice->nSteps : 0;
    m_bComputerMoving = 1;
    m_nNextPlanStep = m_nStepsMade;
    m_pHost->SetTimer(IDT_COMPUTER_STEP, static_cast<UINT>(g_nMoveDelay));
}

BOOL CGame::PlayNextComputerStep()
{
    if (!m_bComputerMoving || m_nNextPlanStep >= m_pos.nSteps) return FALSE;
    const int s = m_pos.nSide;
    const CMoveStep step = m_pos.steps[m_nNextPlanStep];
    PickStone(m_pos.ConvertPoint(step.nFrom, s), s);
    ++m_nNextPlanStep;
    PlaceStone(m_pos.ConvertPoint(step.nTo, s), s);
    return TRUE;
}
