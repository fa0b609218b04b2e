// A player making random moves through the player's own operations, for tests and drivers that play whole
// games: pick a marked source, put on a marked target, now and then put the stone back or take a move back.
#pragma once

#include "game/engine/Game.h"

#include <random>
#include <vector>

inline bool BetweenTurns(const CGame& g) { return !g.m_bGameOver && !g.m_bHolding && g.m_nPickSources <= 0; }

// One action of the side to move; false when it has no marked source to pick.
inline bool ActAtRandom(CGame& a, std::mt19937& rng)
{
    const int s = a.m_pos.nSide;
    std::vector<int> marks;
    if (a.m_bHolding)
    {
        for (int p = 0; p < BOARD_POINTS; ++p)
            if (a.m_bPointMark[p]) marks.push_back(p);
        if (a.m_bBearOffMark[s]) marks.push_back(POINT_BORNE_OFF);
        if (marks.empty() || rng() % 10 == 0)
        {
            a.OnCancelPick();
            return true;
        }
        a.m_nHoverPoint = marks[rng() % marks.size()];
        a.OnLButtonDown();
        return true;
    }
    if (a.m_nUserMoves > 0 && rng() % 8 == 0)
    {
        a.OnUndo();
        return true;
    }
    for (int p = 0; p < BOARD_POINTS; ++p)
        if (a.m_bPointMark[p]) marks.push_back(p);
    if (a.m_bBarMark[s]) marks.push_back(POINT_BAR);
    if (marks.empty()) return false;
    a.m_nHoverPoint = marks[rng() % marks.size()];
    a.OnLButtonDown();
    return true;
}
