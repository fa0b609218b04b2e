#pragma once
// The computer player's seven strategy tables. A side moves through them as its game advances (opening,
// middle game, late game, bearing off; short nards keeps one table throughout), and the position
// evaluation weighs a candidate position with the table of the side's current strategy.
#include <cstdint>

enum : std::int32_t
{
    STRATEGY_OPENING = 0,
    STRATEGY_MIDDLE = 1,
    STRATEGY_LATE = 2,
    STRATEGY_BEAROFF = 3,
    STRATEGY_SHORT = 4,
    STRATEGY_SYM_OPENING = 5,
    STRATEGY_SYM_MIDDLE = 6,
    STRATEGY_COUNT = 7,
    STRATEGY_TABLE_SIZE = 53,
};

// Indices into a strategy table (T below); "point" is a relative point of the side being scored.
enum : int
{
    ST_POINT_WEIGHT = 0, // 0..23: weight of a held own point
    ST_ADVANCE = 24,     // × stones × point, own points 1..17
    ST_HOME_SLOPE = 25,  // (T[25] × point + T[26]) × stones, own points 18..23
    ST_HOME_OFFSET = 26,
    ST_BORNE_OFF = 27,  // × stones borne off
    ST_OWN_BAR = 28,    // short nards: × own stones on the bar
    ST_OPP_BAR = 29,    // short nards: × opposing stones on the bar
    ST_RUN_BASE = 28,   // T[28 + n]: a run of n (2..6) held points ahead of the opponent
    ST_BLOT = 35,       // short nards: × (point + 2) for a lone stone within the opponent's reach
    ST_HEAD = 36,       // × (stones on the head - 1)
    ST_GAP_BASE = 34,   // T[34 + m]: a gap of m (3..8) points, base
    ST_GAP_STONES = 42, // T[42 + m]: a gap of m (3..8) points, × own stones behind it
};

extern const std::int32_t g_nStrategyTable[STRATEGY_COUNT][STRATEGY_TABLE_SIZE];
