// The computer player: the strategy tables and the position evaluation, the choice of a sequence for the
// side to move (strategy stage, candidates that continue the turn, sampling by level, fallback), the levels
// of both sides, and the playing of the chosen plan on the step timer, one pick-up and put-down per tick.
#include "game/engine/Game.h"
#include "game/engine/GameStrategy.h"

#include <climits>
#include <vector>

// Each table in rows: weights of own points 0..11 and 12..23; advance, home slope and offset, borne off,
// bars, runs of 2..6, blot, head (24..36); gap bases of 3..8 points and two unused (37..44); gap weights
// per stone behind it of 3..8 points and two unused (45..52).
// clang-format off
const std::int32_t g_nStrategyTable[STRATEGY_COUNT][STRATEGY_TABLE_SIZE] = {
    // STRATEGY_OPENING
    {
        0, 250, 240, 230, 220, 210, 200, 100, 100, 100, 100, 100,
        200, 250, 240, 230, 220, 210, -500, -500, -500, -500, -500, -500,
        2, 1, 0, 1000, -100, 150, 30, 50, 70, 300, 2500, -70, -20,
        -5, -10, -20, -45, -60, -80, -100, -120,
        -1, -2, -4, -6, -7, -8, -8, -8,
    },
    // STRATEGY_MIDDLE
    {
        100, 100, 100, 100, 100, 100, 300, 330, 380, 410, 430, 450,
        200, 200, 200, 200, 200, 200, 210, 220, 230, 240, 250, 260,
        3, 1, 20, 1000, -200, 200, 130, 150, 170, 300, 4500, -70, -30,
        -10, -30, -100, -200, -300, -400, -500, -600,
        -1, -3, -6, -12, -14, -16, -18, -20,
    },
    // STRATEGY_LATE
    {
        -100, -10, -10, -10, -10, -10, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 500, 500, 600, 600, 700, 700,
        4, 1, 100, 1000, -300, 300, 10, 20, 100, 300, 4500, -70, -40,
        -50, -100, -200, -300, -400, -500, -600, -700,
        -5, -7, -10, -20, -30, -40, -50, -60,
    },
    // STRATEGY_BEAROFF
    {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 500, 500, 600, 600, 700, 700,
        4, 1, 100, 2000, -500, 500, 0, 0, 0, 250, 2000, -70, -40,
        -10, -30, -100, -200, -300, -400, -500, -600,
        -1, -3, -6, -12, -14, -16, -18, -20,
    },
    // STRATEGY_SHORT
    {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 300, 500, 300, 300, 300, 0, 0, 0,
        4, 1, 100, 2000, -200, 300, 20, 40, 60, 250, 800, -20, 0,
        -10, -30, -100, -200, -300, -400, -500, -600,
        -1, -3, -6, -12, -14, -16, -18, -20,
    },
    // STRATEGY_SYM_OPENING
    {
        0, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
        200, 200, 200, 200, 200, 200, -500, -500, -500, -500, -500, -500,
        2, 1, 0, 1000, 0, 0, 50, 75, 100, 250, 4000, 0, -20,
        -5, -10, -20, -45, -60, -80, -100, -120,
        -1, -2, -4, -6, -7, -8, -8, -8,
    },
    // STRATEGY_SYM_MIDDLE
    {
        100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
        110, 120, 130, 140, 150, 160, 200, 210, 220, 230, 240, 250,
        3, 1, 100, 1000, 0, 0, 50, 75, 100, 250, 3000, 0, -30,
        -50, -100, -200, -300, -400, -500, -600, -700,
        -5, -7, -10, -20, -30, -40, -50, -60,
    },
};
// clang-format on

namespace
{
constexpr int FULL_STRENGTH = 1000;
// A side still brings stones down from its head in the opening until fewer than this many are left there.
constexpr int OPENING_HEAD_STONES = 8;
// Gaps longer than this weigh like this one.
constexpr int LONGEST_GAP = 8;
constexpr int LONGEST_RUN = 6;

// The first point (0..24) from which a side has stones, counting the bar as 0.
int RearmostPoint(const CGamePosition& p, int side)
{
    if (p.nBar[side] > 0) return 0;
    for (int j = 0; j < BOARD_POINTS; ++j)
        if (p.nBoard[side][j] > 0) return j;
    return BOARD_POINTS;
}
} // namespace

int CGamePosition::Evaluate(int strategy, int side)
{
    if (strategy < 0 || strategy >= STRATEGY_COUNT) strategy = STRATEGY_OPENING;
    const std::int32_t* T = g_nStrategyTable[strategy];
    const int s = side;
    const int o = Opponent(s);
    const bool bShort = nVariant == VARIANT_SHORT;
    const std::int32_t* own = nBoard[s];
    const std::int32_t* opp = nBoard[o];
    int score = 0;

    // In the opponent's numbering: nothing of ours behind this point can be reached by an opposing stone.
    const int oppRear = RearmostPoint(*this, o);

    // Own points: held points by position, stones advanced by distance, the head's surplus.
    for (int j = 0; j < BOARD_POINTS; ++j)
    {
        const int v = own[j];
        bool bCounts = bShort ? v > 1 : v > 0;
        if (bShort && v == 1 && MirrorPoint(j, s) < oppRear) bCounts = true;
        if (!bCounts) continue;
        score += T[ST_POINT_WEIGHT + j];
        if (j == 0)
            score += (v - 1) * T[ST_HEAD];
        else if (j < HOME_FIRST)
            score += T[ST_ADVANCE] * v * j;
        else
            score += (T[ST_HOME_SLOPE] * j + T[ST_HOME_OFFSET]) * v;
    }

    // Runs of held points in front of the opponent's rearmost stone, in the opponent's numbering (the
    // opponent's board shows our stones as negative counts).
    const int held = bShort ? -1 : 0;
    int run = 0;
    for (int l = oppRear; l <= BOARD_POINTS; ++l)
    {
        if (l < BOARD_POINTS && opp[l] < held)
        {
            ++run;
            continue;
        }
        if (run >= 2) score += T[ST_RUN_BASE + (run < LONGEST_RUN ? run : LONGEST_RUN)];
        run = 0;
    }

    // Gaps: stretches of three or more points without own stones that the opponent can still use, weighed
    // by the opposing points inside them and by the own stones that must still cross them.
    bool bHomeStone = false;
    for (int j = HOME_FIRST; j < BOARD_POINTS; ++j)
        if (own[j] > 0) bHomeStone = true;
    int behind = nBar[s];
    int gap = 0;
    int oppPoints = 0;
    auto addGap = [&]()
    {
        if (gap <= 2) return;
        const int m = gap < LONGEST_GAP ? gap : LONGEST_GAP;
        const double weight =
            static_cast<double>(T[ST_GAP_STONES + m] * behind + T[ST_GAP_BASE + m]) * oppPoints * 4.0 / gap;
        int t = static_cast<int>(weight);
        if (!bHomeStone) t /= 2;
        score += t;
    };
    for (int l = RearmostPoint(*this, s); l <= BOARD_POINTS; ++l)
    {
        if (l == BOARD_POINTS || own[l] > 0)
        {
            addGap();
            gap = oppPoints = 0;
            if (l < BOARD_POINTS) behind += own[l];
            continue;
        }
        const int lo = MirrorPoint(l, s);
        if (lo >= oppRear)
        {
            ++gap;
            if (opp[lo] > 0) ++oppPoints;
        }
        else if (gap > 2)
        {
            addGap();
            gap = oppPoints = 0;
        }
    }

    // Short nards: lone stones the opponent can still hit cost more the further they have come.
    if (bShort)
        for (int l = oppRear; l < BOARD_POINTS; ++l)
            if (opp[l] == -1) score += (MirrorPoint(l, o) + 2) * T[ST_BLOT];

    score += nBorneOff[s] * T[ST_BORNE_OFF];
    if (bShort) score += T[ST_OWN_BAR] * nBar[s] + T[ST_OPP_BAR] * nBar[o];

    nScore = score;
    return score;
}

void CGame::ApplyLevels()
{
    switch (m_nHumanSide)
    {
    case SIDE_WHITE:
        m_nLevel[0] = FULL_STRENGTH;
        m_nLevel[1] = m_nDifficulty;
        break;
    case SIDE_BLACK:
        m_nLevel[0] = m_nDifficulty;
        m_nLevel[1] = FULL_STRENGTH;
        break;
    case HUMAN_HOT_SEAT:
        m_nLevel[0] = m_nLevel[1] = FULL_STRENGTH;
        break;
    case HUMAN_NONE_DEMO:
        m_nLevel[0] = m_nLevel[1] = m_nDifficulty;
        break;
    default:
        break;
    }
}

void CGame::SetHumanSide(int nHumanSide)
{
    m_nHumanSide = nHumanSide;
    ApplyLevels();
}

void CGame::UpdateStrategy(int side)
{
    if (m_pos.nVariant == VARIANT_SHORT) return;
    std::int32_t& strategy = m_nStrategy[side];
    if (m_pos.bAllHome[side]) strategy = STRATEGY_BEAROFF;
    const int head = m_pos.nBoard[side][0];
    switch (strategy)
    {
    case STRATEGY_OPENING:
    case STRATEGY_SYM_OPENING:
        if (m_pos.bHasHome[side] || head < OPENING_HEAD_STONES)
            strategy = strategy == STRATEGY_OPENING ? STRATEGY_MIDDLE : STRATEGY_SYM_MIDDLE;
        break;
    case STRATEGY_MIDDLE:
    case STRATEGY_SYM_MIDDLE:
        if (head <= 1) strategy = STRATEGY_LATE;
        break;
    default:
        break;
    }
}

bool CGame::IsCandidate(const CGamePosition& seq) const
{
    if (!seq.bValid || seq.nSteps < m_nStepsMade) return false;
    for (int k = 0; k < m_nStepsMade; ++k)
        if (seq.steps[k].nFrom != m_stepsMade[k].nFrom || seq.steps[k].nTo != m_stepsMade[k].nTo)
            return false;
    return true;
}

int CGame::ChooseSequence()
{
    const int s = m_pos.nSide;
    const int level = m_nLevel[s];
    // A weaker level looks at a random sample of the candidates, except while bearing off.
    const bool bSample = level < FULL_STRENGTH && !m_pos.bAllHome[s];
    // Until the first candidate is scored, every candidate passed over is remembered, so that a sample
    // that happens to score nothing still plays a uniformly chosen legal sequence.
    std::vector<int> fallback;
    int choice = -1;
    int best = INT_MIN;
    bool bScored = false;
    for (int i = 0; i < m_arrSequences.GetSize(); ++i)
    {
        CGamePosition& seq = m_arrSequences[i];
        if (!IsCandidate(seq)) continue;
        if (bSample)
        {
            if (!bScored) fallback.push_back(i);
            if (m_pHost->Rand() % FULL_STRENGTH >= level) continue;
        }
        bScored = true;
        const int score = seq.Evaluate(m_nStrategy[s], s);
        if (score > best)
        {
            best = score;
            choice = i;
        }
    }
    if (!bScored && !fallback.empty())
        choice = fallback[static_cast<std::size_t>(m_pHost->Rand()) % fallback.size()];
    return choice;
}

void CGame::ComputerMove()
{
    const int s = m_pos.nSide;
    if (s != SIDE_WHITE && s != SIDE_BLACK) return;
    UpdateStrategy(s);
    const int choice = ChooseSequence();

    if (choice < 0)
    {
        // Nothing continues the turn: an empty plan, and nothing that would keep the player's clicks away.
        for (CMoveStep& step : m_pos.steps)
            step = CMoveStep{};
        m_pos.nSteps = 0;
        m_nNextPlanStep = m_nStepsMade;
        return;
    }
    const CGamePosition& seq = m_arrSequences[choice];
    for (int k = 0; k < MAX_DICE_MOVES; ++k)
        m_pos.steps[k] = seq.steps[k];
    m_pos.nSteps = seq.nSteps;
    m_bComputerMoving = 1;
    m_nNextPlanStep = m_nStepsMade;
    m_pHost->SetTimer(IDT_COMPUTER_STEP, static_cast<UINT>(g_nMoveDelay));
}

BOOL CGame::PlayNextComputerStep()
{
    if (!m_bComputerMoving || m_nNextPlanStep >= m_pos.nSteps || m_nNextPlanStep < 0) return FALSE;
    const int s = m_pos.nSide;
    const CMoveStep step = m_pos.steps[m_nNextPlanStep];
    if (!PickStone(m_pos.ConvertPoint(step.nFrom, s), s))
    {
        // The board no longer matches the plan (it cannot, unless something moved under it): stop playing
        // it rather than carry out steps that are not the plan's.
        m_bComputerMoving = 0;
        return FALSE;
    }
    ++m_nNextPlanStep;
    const std::uint32_t nGame = m_nGamesStarted;
    PlaceStone(m_pos.ConvertPoint(step.nTo, s), s);
    // The winner's box may have let another game in (a network game's state): nothing of this plan is left,
    // and the timer stays only for a computer's move that game has started.
    if (nGame != m_nGamesStarted) return m_bComputerMoving;
    if (m_bHolding)
    {
        CancelPick();
        m_bComputerMoving = 0;
        return FALSE;
    }
    return TRUE;
}
