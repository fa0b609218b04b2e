// Every move sequence a roll allows: a depth-first walk that copies the record before each step (it never
// undoes one), then the rules that decide which of the found sequences are legal.
#include "game/engine/Game.h"

void CGame::EnumerateSequences(const CGamePosition& rec, int side)
{
    bool bAnyStep = false;
    for (int from = POINT_BAR; from < BOARD_POINTS; ++from)
    {
        int targets[MAX_DICE_MOVES];
        int nTargets = 0;
        if (!rec.GetStepTargets(from, side, targets, &nTargets)) continue;
        bAnyStep = true;
        for (int i = 0; i < nTargets; ++i)
        {
            CGamePosition next = rec;
            next.ApplyStep(from, targets[i], side);
            // A step always uses a die; the step count bounds the depth should the record's dice disagree.
            if (next.nDiceLeft > 0 && next.nSteps < MAX_DICE_MOVES)
                EnumerateSequences(next, side);
            else
                m_arrSequences.Add(next);
        }
    }
    if (!bAnyStep && rec.nSteps > 0) m_arrSequences.Add(rec);
}

namespace
{
int StepDistance(const CMoveStep& step)
{
    return step.nTo - step.nFrom;
}
} // namespace

void CGame::GenerateLegalSequences()
{
    CGamePosition start;
    start.bValid = 0;
    SnapshotPosition(start);
    m_arrSequences.RemoveAll();
    EnumerateSequences(start, m_pos.nSide);

    m_nMaxSteps = 0;
    for (const CGamePosition& seq : m_arrSequences)
        if (seq.nSteps > m_nMaxSteps) m_nMaxSteps = seq.nSteps;

    // When only one die can be played, the larger distance must be (a bear-off counts its distance).
    int nLongest = 0;
    if (m_nMaxSteps == 1)
        for (const CGamePosition& seq : m_arrSequences)
            if (StepDistance(seq.steps[0]) > nLongest) nLongest = StepDistance(seq.steps[0]);

    for (CGamePosition& seq : m_arrSequences)
        seq.bValid =
            seq.nSteps == m_nMaxSteps && (m_nMaxSteps != 1 || StepDistance(seq.steps[0]) == nLongest);

    const int side = m_pos.nSide;
    if (side == SIDE_WHITE || side == SIDE_BLACK) m_nPipsSkipped[side] += m_pos.nDiceLeft - m_nMaxSteps;
}
