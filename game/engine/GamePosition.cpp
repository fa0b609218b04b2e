/*
 * Rules of one step on the position record: point conversion, the end points a stone may reach
 * with the dice left, the long-nards block rule, and carrying a step out. ApplyStep changes the
 * moving side's relative board and mirrors each change, with opposite sign, on the opponent's
 * board through MirrorPoint. It then uses up dice through ConsumeDice, refreshes the home flags
 * and records the step. GetStepTargets and CheckBlockRule read bAllHome and bHasHome, so those
 * flags must be current before targets are asked for.
 */
#include "game/engine/GamePosition.h"

int CGamePosition::ConvertPoint(int point, int side) const
{
    if (point < 0 || point >= BOARD_POINTS) return point;
    switch (nVariant)
    {
    case VARIANT_LONG:
        return side == SIDE_WHITE ? (point + 12) % 24 : point;
    case VARIANT_SHORT:
        return side == SIDE_WHITE ? 23 - point : point;
    case VARIANT_SYMMETRICAL:
        // Worked inverse: black 0 maps to 35 % 24 = 11, and 11 maps back to 24 % 24 = 0.
        return side == SIDE_WHITE ? (point + 12) % 24 : (35 - point) % 24;
    default:
        return point;
    }
}

int CGamePosition::UpdateHasHome(int side)
{
    bHasHome[side] = 0;
    for (int r = HOME_FIRST; r < BOARD_POINTS; ++r)
        if (nBoard[side][r] > 0) bHasHome[side] = 1;
    return bHasHome[side];
}

int CGamePosition::UpdateAllHome(int side)
{
    int all = 1;
    for (int r = 0; r < HOME_FIRST; ++r)
        if (nBoard[side][r] > 0) all = 0;
    // In short nards a stone on the bar is not home, so bearing off waits until it has entered.
    if (nVariant == VARIANT_SHORT && nBar[side] > 0) all = 0;
    bAllHome[side] = all;
    return all;
}

bool CGamePosition::GetStepTargets(int from, int side, int* pTargets, int* pCount) const
{
    if (pCount) *pCount = 0;
    if (from < POINT_BAR || from >= BOARD_POINTS) return false;
    const bool bShort = nVariant == VARIANT_SHORT;
    if (from == POINT_BAR)
    {
        if (!bShort || nBar[side] <= 0) return false;
    }
    else
    {
        if (nBoard[side][from] <= 0) return false;
        if (bShort && nBar[side] > 0) return false; // a stone on the bar must enter first
    }
    // Outside short nards a stone leaves relative point 0 only while the head allowance lasts;
    // ApplyStep lowers it.
    if (!bShort && from == 0 && nHeadAllowance <= 0) return false;

    const int nOpenAt = bShort ? -1 : 0; // short nards may land on (and hit) one opposing stone
    int nFound = 0;
    int nLastDie = 0;
    for (int k = 0; k < MAX_DICE_MOVES; ++k)
    {
        const int d = nDice[k];
        // Skips used dice and a value already accepted, so a double yields one target, not four.
        if (d == 0 || d == nLastDie) continue;
        const int t = from + d;
        bool ok;
        if (t < BOARD_POINTS)
            ok = t >= 0 && nBoard[side][t] >= nOpenAt && CheckBlockRule(from, t, side);
        else
            ok = bAllHome[side] && (t == POINT_BORNE_OFF || NoStoneBehind(from, side));
        if (!ok) continue;
        if (!pTargets) return true;
        pTargets[nFound++] = t < BOARD_POINTS ? t : POINT_BORNE_OFF;
        nLastDie = d;
    }
    if (pCount) *pCount = nFound;
    return nFound > 0;
}

bool CGamePosition::CheckBlockRule(int from, int to, int side) const
{
    if (nVariant == VARIANT_SHORT) return true;
    const int o = Opponent(side);
    if (bHasHome[o]) return true;

    // Try the step on a copy of the opponent's board; the side's stones count negative there.
    int board[BOARD_POINTS];
    for (int j = 0; j < BOARD_POINTS; ++j)
        board[j] = nBoard[o][j];
    const int fo = MirrorPoint(from, side);
    const int to_o = MirrorPoint(to, side);
    // Bar and borne-off points mirror to -1 and 24, which lie outside the board and are skipped.
    if (fo >= 0 && fo < BOARD_POINTS) board[fo] += 1;
    if (to_o >= 0 && to_o < BOARD_POINTS) board[to_o] -= 1;

    int start = BOARD_POINTS;
    // While the opponent has a stone on the bar the scan starts at its point 0. Example: the side
    // holds the opponent's points 5..10 and the opponent's rearmost stone is on 2, so the run
    // reaches 6 at point 10 and the step is refused.
    if (nBar[o] > 0)
        start = 0;
    else
        for (int j = 0; j < BOARD_POINTS; ++j)
            if (board[j] > 0)
            {
                start = j;
                break;
            }
    int run = 0;
    for (int j = start; j < BOARD_POINTS; ++j)
    {
        run = board[j] < 0 ? run + 1 : 0;
        if (run >= 6) return false;
    }
    return true;
}

bool CGamePosition::NoStoneBehind(int point, int side) const
{
    for (int r = HOME_FIRST; r < point && r < BOARD_POINTS; ++r)
        if (nBoard[side][r] > 0) return false;
    return true;
}

void CGamePosition::ApplyStep(int from, int to, int side)
{
    const int o = Opponent(side);
    if (from == POINT_BAR)
        nBar[side] -= 1;
    else
    {
        nBoard[side][from] -= 1;
        nBoard[o][MirrorPoint(from, side)] += 1;
    }

    int bHit = 0;
    if (to >= POINT_BORNE_OFF)
        nBorneOff[side] += 1;
    else
    {
        const int m = MirrorPoint(to, side);
        // A count of -1 is one lone opposing stone, reachable only in short nards. That stone goes
        // to the bar and both boards are emptied at the point before the side's stone is added.
        if (nVariant == VARIANT_SHORT && nBoard[side][to] == -1)
        {
            nBoard[side][to] = 0;
            nBoard[o][m] = 0;
            nBar[o] += 1;
            bAllHome[o] = 0; // a stone on the bar is not home
            bHit = 1;
        }
        nBoard[side][to] += 1;
        nBoard[o][m] -= 1;
    }

    ConsumeDice(from, to);
    // Short nards never checks the allowance, so there it may go below zero.
    if (from == 0) nHeadAllowance -= 1;
    // Only a step ending at 18 or beyond can complete the home quarter; a bear-off to 24 passes
    // here too.
    if (to >= HOME_FIRST)
    {
        bHasHome[side] = 1;
        UpdateAllHome(side);
    }
    if (nSteps < MAX_DICE_MOVES)
    {
        steps[nSteps] = CMoveStep{from, to, bHit};
        ++nSteps;
    }
}

void CGamePosition::ConsumeDice(int from, int to)
{
    auto use = [this](int k)
    {
        if (nUsedCount < MAX_DICE_MOVES) nUsedDice[nUsedCount++] = nDice[k];
        nDice[k] = 0;
        nDiceLeft -= 1;
    };

    int d = to - from;
    // d is the step distance; entering from the bar onto point 2 gives 2 - (-1) = 3.
    if (d == nDice[0])
    {
        use(0);
        return;
    }
    if (nDiceLeft > 1 && d == nDice[1])
    {
        use(1);
        return;
    }
    // Example: with dice 5 and 6, bearing off from 21 has d = 3, and the 5 is used.
    if (to >= POINT_BORNE_OFF && nDiceLeft > 1)
    {
        // Bearing off with a larger die: the smallest die that is large enough.
        int best = -1;
        for (int k = 0; k < MAX_DICE_MOVES; ++k)
            if (nDice[k] >= d && (best < 0 || nDice[k] < nDice[best])) best = k;
        if (best >= 0) use(best);
        return;
    }
    // Otherwise the step spans several dice, used in order until their sum covers d: with dice 2
    // and 5, d = 7 uses both.
    for (int k = 0; k < MAX_DICE_MOVES && d > 0; ++k)
    {
        if (nDice[k] == 0) continue;
        d -= nDice[k];
        use(k);
    }
}
