#pragma once
// The position record of the nards rules and the rules of a single step.
//
// Points: each side numbers the board 0..23 from its own head (relative 0) towards its home quarter
// (relative 18..23); -1 is the bar (short nards only), 24 is borne off, -2 is no point. The absolute board
// numbers the points 0..23 with white stones positive and black stones negative. Every rule below works in
// relative points of the moving side; ConvertPoint maps between the numberings (each formula is its own
// inverse, so one function serves both directions).
//
// The record is copied by value (the move generator never undoes a step) and crosses the network inside
// the game records, so its layout is fixed: 84 int32 values, no pointers.
#include <cstddef>
#include <cstdint>

enum : std::int32_t
{
    SIDE_WHITE = 0,
    SIDE_BLACK = 1,
    STONES_PER_SIDE = 15,
    BOARD_POINTS = 24,
    POINT_BAR = -1,
    POINT_BORNE_OFF = 24,
    POINT_NONE = -2,
    HOME_FIRST = 18, // first relative point of a side's home quarter
    MAX_DICE_MOVES = 4,
};

enum : std::int32_t
{
    VARIANT_LONG = 0,
    VARIANT_SHORT = 1,
    VARIANT_SYMMETRICAL = 2,
    VARIANT_TEST = 3, // only ever received from a peer
};

// One single-die step, or one move as the player made it. Relative points of the moving side.
struct CMoveStep
{
    std::int32_t nFrom; // -1 the bar
    std::int32_t nTo;   // 24 borne off
    std::int32_t bHit;  // a lone opposing stone was hit (short nards)
};

struct CGamePosition
{
    std::int32_t nVariant;
    std::int32_t nBoard[2][BOARD_POINTS]; // each side's relative board: own stones positive
    std::int32_t nBorneOff[2];
    std::int32_t nBar[2];
    std::int32_t bHasHome[2]; // a stone on relative 18..23 (kept once set, until recomputed on undo)
    std::int32_t bAllHome[2]; // no stone on relative 0..17, nor on the bar in short nards
    std::int32_t nSide;
    std::int32_t nHeadAllowance;        // stones that may still leave relative point 0 in this turn
    std::int32_t nDice[MAX_DICE_MOVES]; // dice still to play; 0 = used
    std::int32_t nDiceLeft;
    CMoveStep steps[MAX_DICE_MOVES];
    std::int32_t nSteps;
    std::int32_t nUsedDice[MAX_DICE_MOVES]; // die values used in this turn, in order
    std::int32_t nUsedCount;
    std::int32_t nScore;
    std::int32_t bValid;

    static int Opponent(int side) { return (side + 1) % 2; }

    // Absolute <-> relative point of side; -2, -1 and 24 pass unchanged.
    int ConvertPoint(int point, int side) const;
    // The point of the opponent's relative board that mirrors relative point r of side.
    int MirrorPoint(int r, int side) const { return ConvertPoint(ConvertPoint(r, side), Opponent(side)); }

    int UpdateHasHome(int side);
    int UpdateAllHome(int side);

    // End points (at most one per distinct die; 24 for bearing off) of the single-die steps the side may
    // make from `from` with the dice still to play. With a null buffer it only answers whether one exists.
    // The buffer must hold MAX_DICE_MOVES entries; pCount (optional) receives the number written.
    bool GetStepTargets(int from, int side, int* pTargets = nullptr, int* pCount = nullptr) const;
    // Long and symmetrical nards: no six points in a row ahead of the opponent's rearmost stone while the
    // opponent has no stone home.
    bool CheckBlockRule(int from, int to, int side) const;
    // No own stone on relative points 18 .. point-1 (a larger die bears off only the rearmost home stone).
    bool NoStoneBehind(int point, int side) const;
    void ApplyStep(int from, int to, int side);
    void ConsumeDice(int from, int to);

    // The computer player's score of this position for side with the table of strategy (0..6), stored in
    // nScore too. Higher is better for side.
    int Evaluate(int strategy, int side);
};

static_assert(sizeof(CMoveStep) == 3 * 4);
static_assert(sizeof(CGamePosition) == 84 * 4);
static_assert(offsetof(CGamePosition, nVariant) == 0 * 4);
static_assert(offsetof(CGamePosition, nBoard) == 1 * 4);
static_assert(offsetof(CGamePosition, nBorneOff) == 49 * 4);
static_assert(offsetof(CGamePosition, nBar) == 51 * 4);
static_assert(offsetof(CGamePosition, bHasHome) == 53 * 4);
static_assert(offsetof(CGamePosition, bAllHome) == 55 * 4);
static_assert(offsetof(CGamePosition, nSide) == 57 * 4);
static_assert(offsetof(CGamePosition, nHeadAllowance) == 58 * 4);
static_assert(offsetof(CGamePosition, nDice) == 59 * 4);
static_assert(offsetof(CGamePosition, nDiceLeft) == 63 * 4);
static_assert(offsetof(CGamePosition, steps) == 64 * 4);
static_assert(offsetof(CGamePosition, nSteps) == 76 * 4);
static_assert(offsetof(CGamePosition, nUsedDice) == 77 * 4);
static_assert(offsetof(CGamePosition, nUsedCount) == 81 * 4);
static_assert(offsetof(CGamePosition, nScore) == 82 * 4);
static_assert(offsetof(CGamePosition, bValid) == 83 * 4);
