// The records the two ends of a network game exchange: the whole game state (the host, at each new game and
// when a client joins) and one move record for each action of the local player. The network layer stamps
// the header's sequence and time; the game writes the type and leaves every other header byte zero.
//
// Both ends roll their own dice from one shared generator state, so they stay identical only if each end
// enters the same turns in the same order and carries out the same steps in them. The game state therefore
// carries, after the position, the turn record: whether the sender is still waiting for a roll (and whether
// the dice shown are the opening throw), the move-off rule, the roll counts, the turn's dice and the moves
// already made in it. The receiver rebuilds the turn from its start and replays those moves, so its legal
// sequences, its dice and its take-back records are the sender's. A move record that arrives while this end
// has not yet rolled the peer's turn first makes the rolls this end still owes.
//
// The host numbers the states it sends, and both ends stamp that number on their move records (in the two
// bytes the first layout left as padding, 0 meaning not numbered): a record the peer made before it applied
// the host's latest state, such as a pick-up crossing the host's new game, is recognised and dropped.
//
// Every received record is checked before use: a malformed, out-of-range or out-of-phase record is dropped
// and changes nothing.
#include "game/engine/Game.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The host of a trial run: no clock, no timers, no frames, no packets, a fixed generator.
class CSilentGameHost : public CHeadlessGameHost
{
public:
    DWORD GetTime() override { return 0; }
    int Rand() override { return 0; }
};

bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

// The turn's rolls this end may make at once to catch up with a peer that is ahead by turns in which
// nothing could be moved.
constexpr int MAX_CATCH_UP_ROLLS = 16;

const char* CheckGameStateRanges(const CGameStatePacket& p)
{
    if (!InRange(p.nVariant, VARIANT_LONG, VARIANT_TEST)) return "variant out of range";
    if (!InRange(p.nSenderSide, 0, 1) || !InRange(p.nSide, 0, 1) || !InRange(p.nNextRoller, 0, 1))
        return "side out of range";
    for (std::int32_t v : p.nAbsBoard)
        if (!InRange(v, -STONES_PER_SIDE, STONES_PER_SIDE)) return "board count out of range";
    for (int s = 0; s < 2; ++s)
    {
        if (!InRange(p.nBorneOff[s], 0, STONES_PER_SIDE) || !InRange(p.nBar[s], 0, STONES_PER_SIDE))
            return "bar or borne-off count out of range";
        if (!InRange(p.bHasHome[s], 0, 1) || !InRange(p.bAllHome[s], 0, 1)) return "flag out of range";
        if (!InRange(p.nDieValue[s], 1, 6)) return "die out of range";
        if (p.nRolls[s] < 0) return "roll count out of range";
    }
    for (std::int32_t v : p.nDice)
        if (!InRange(v, 0, 6)) return "die out of range";
    // Short nards counts moves from the head without limiting them, so its allowance goes below zero.
    if (!InRange(p.nDiceLeft, 0, MAX_DICE_MOVES) || !InRange(p.nHeadAllowance, -MAX_DICE_MOVES, MAX_DICE_MOVES))
        return "dice count out of range";
    // A die played or taken back is cleared or set again together with the count, so the dice set are
    // the dice left, in a turn and between turns alike; more than two are left only of a double.
    int nSet = 0;
    std::int32_t nDouble = 0;
    bool bOneValue = true;
    for (std::int32_t v : p.nDice)
    {
        if (v == 0) continue;
        ++nSet;
        bOneValue = bOneValue && (nDouble == 0 || v == nDouble);
        nDouble = v;
    }
    if (nSet != p.nDiceLeft) return "dice that disagree with the dice left";
    if (nSet > 2 && !bOneValue) return "more than two dice left of a throw that is no double";
    if (!InRange(p.bHolding, 0, 1) || !InRange(p.bWaitingForRoll, 0, 1) || !InRange(p.bOpening, 0, 1) ||
        !InRange(p.bGameOver, 0, 1))
        return "flag out of range";
    if (!InRange(p.nHeldFrom, POINT_BAR, BOARD_POINTS - 1)) return "point out of range";
    // Each side has its 15 stones on the board, on the bar and borne off (the held stone is off the
    // board): a state with more would be played, and its rolls could cost more than any game does.
    for (int s = 0; s < 2; ++s)
    {
        int n = p.nBar[s] + p.nBorneOff[s] + (p.bHolding && p.nSide == s ? 1 : 0);
        for (std::int32_t v : p.nAbsBoard)
            n += s == SIDE_WHITE ? std::max(v, 0) : std::max(-v, 0);
        if (n != STONES_PER_SIDE) return "a side without its 15 stones";
    }
    if (!InRange(p.nMoveOffRule, 0, 2)) return "move-off rule out of range";
    const bool bInTurn = !p.bWaitingForRoll && !p.bGameOver;
    if (p.bHolding && !bInTurn) return "a stone held outside a turn";
    if (p.bOpening && !p.bWaitingForRoll) return "opening throw outside the wait for a roll";
    if (bInTurn)
    {
        if (!InRange(p.nTurnDice[0], 1, 6) || !InRange(p.nTurnDice[1], 1, 6)) return "die out of range";
        if (p.nRolls[p.nSide] < 1) return "roll count out of range";
        if (!InRange(p.nUserMoves, 0, NET_MAX_TURN_STEPS)) return "move count out of range";
        for (int i = 0; i < p.nUserMoves; ++i)
        {
            const CNetStep& s = p.userMoves[i];
            if (!InRange(s.nFrom, POINT_BAR, BOARD_POINTS - 1) || !InRange(s.nTo, 0, POINT_BORNE_OFF) ||
                !InRange(s.bHit, 0, 1))
                return "move out of range";
        }
    }
    return nullptr;
}

int AbsPoint(const CGamePosition& pos, int rel, int side)
{
    if (rel == POINT_BAR) return POINT_BAR;
    if (rel >= POINT_BORNE_OFF) return POINT_BORNE_OFF;
    return pos.ConvertPoint(rel, side);
}
} // namespace

void CGame::BuildGameState(CGameStatePacket& p) const
{
    p = CGameStatePacket{};
    p.wGameNumber = m_wGameNumber;
    p.nVariant = m_pos.nVariant;
    p.nSenderSide = m_nHumanSide;
    p.dwSeed = m_nRandSeed;
    std::memcpy(p.nAbsBoard, m_nAbsBoard, sizeof p.nAbsBoard);
    for (int s = 0; s < 2; ++s)
    {
        p.nBorneOff[s] = m_pos.nBorneOff[s];
        p.nBar[s] = m_pos.nBar[s];
        p.bHasHome[s] = m_pos.bHasHome[s];
        p.bAllHome[s] = m_pos.bAllHome[s];
        p.nDieValue[s] = m_nDieValue[s];
        p.nRolls[s] = m_nRolls[s];
    }
    p.nSide = m_pos.nSide;
    p.nHeadAllowance = m_pos.nHeadAllowance;
    std::memcpy(p.nDice, m_pos.nDice, sizeof p.nDice);
    p.nDiceLeft = m_pos.nDiceLeft;
    p.bHolding = m_bHolding;
    p.nHeldFrom = m_nHeldFrom;

    p.nMoveOffRule = m_nMoveOffRule;
    p.bGameOver = m_bGameOver;
    // Between turns (waiting for a click or for the roll timer) the next roll has not been made.
    p.bWaitingForRoll = !m_bGameOver && m_nPickSources <= 0 && !m_bHolding;
    p.bOpening = p.bWaitingForRoll && m_nRolls[0] == 0 && m_nRolls[1] == 0;
    p.nNextRoller = m_nNextRoller;
    // In a turn the dice shown are the turn's roll.
    p.nTurnDice[0] = m_nDieValue[0];
    p.nTurnDice[1] = m_nDieValue[1];
    p.nUserMoves = p.bWaitingForRoll || p.bGameOver ? 0 : m_nUserMoves; // the moves of a turn in play
    for (int i = 0; i < p.nUserMoves; ++i)
        p.userMoves[i] = CNetStep{m_userMoves[i].nFrom, m_userMoves[i].nTo, m_userMoves[i].bHit};
}

void CGame::SendGameState()
{
    if (m_bApplyingRecord) return;
    NextRandom(); // the generator's state after one extra step is what both ends continue from
    // A new number for each state sent: records the peer made before it applied this one are of the
    // game this state replaces.
    m_wGameNumber = static_cast<WORD>(m_wGameNumber == 0xFFFF ? 1 : m_wGameNumber + 1);
    CGameStatePacket packet;
    BuildGameState(packet);
    BYTE data[GAME_STATE_SIZE];
    const std::size_t n = EncodePacket(packet, data);
    m_pHost->SendGamePacket(data, n);
}

void CGame::SendMoveAction(int nAction, int nPoint, float fX, float fZ)
{
    if (m_bApplyingRecord) return;
    CMoveActionPacket packet;
    packet.wGameNumber = m_wGameNumber;
    packet.nAction = nAction;
    packet.nPoint = nPoint;
    packet.fX = fX;
    packet.fZ = fZ;
    BYTE data[MOVE_ACTION_SIZE];
    const std::size_t n = EncodePacket(packet, data);
    m_pHost->SendGamePacket(data, n);
}

bool CGame::LoadGameState(const CGameStatePacket& p)
{
    m_pos.nVariant = p.nVariant;
    NewGame(-1);
    SetHumanSide((p.nSenderSide + 1) % 2);
    m_nMoveOffRule = p.nMoveOffRule;

    const int side = p.nSide;
    const int sign = side == SIDE_WHITE ? 1 : -1;
    std::memcpy(m_nAbsBoard, p.nAbsBoard, sizeof m_nAbsBoard);
    for (int s = 0; s < 2; ++s)
    {
        m_pos.nBorneOff[s] = p.nBorneOff[s];
        m_pos.nBar[s] = p.nBar[s];
        m_pos.bHasHome[s] = p.bHasHome[s];
        m_pos.bAllHome[s] = p.bAllHome[s];
        m_nRolls[s] = p.nRolls[s];
    }
    m_pos.nSide = side;

    if (p.bWaitingForRoll || p.bGameOver)
    {
        // Between turns: the dice shown are the last throw, nothing is marked, the next roll is to come.
        std::memcpy(m_pos.nDice, p.nDice, sizeof m_pos.nDice);
        m_pos.nDiceLeft = p.nDiceLeft;
        m_pos.nHeadAllowance = p.nHeadAllowance;
        BuildRelativeBoards();
        ClearHighlights();
        m_nPickSources = 0;
        for (int k = 0; k < 2; ++k)
        {
            m_nDieValue[k] = p.nDieValue[k];
            m_nDieOwner[k] = p.bOpening ? k : side;
        }
        m_nNextRoller = p.nNextRoller;
        m_nHeldFrom = p.nHeldFrom;
        m_bGameOver = p.bGameOver;
        m_bWaitingForRoll = !p.bGameOver;
        m_nPromptId = p.bGameOver                     ? IDS_PROMPT_GAME_OVER
                      : IsLocalSide(p.nNextRoller) ? IDS_PROMPT_CLICK_TO_ROLL
                                                    : IDS_PROMPT_END_TURN;
        m_nRandSeed = p.dwSeed;
        return true;
    }

    // In a turn: back to the position the turn started from (the held stone back on its point, the
    // moves made taken back, last first), then the roll of the turn's dice, then the moves again.
    if (p.bHolding)
    {
        if (p.nHeldFrom == POINT_BAR)
            m_pos.nBar[side] += 1;
        else
            m_nAbsBoard[p.nHeldFrom] += sign;
    }
    const int o = CGamePosition::Opponent(side);
    for (int i = p.nUserMoves - 1; i >= 0; --i)
    {
        const CNetStep& move = p.userMoves[i];
        if (move.nFrom == POINT_BAR)
            m_pos.nBar[side] += 1;
        else
            m_nAbsBoard[AbsPoint(m_pos, move.nFrom, side)] += sign;
        if (move.nTo >= POINT_BORNE_OFF)
            m_pos.nBorneOff[side] -= 1;
        else
        {
            const int a = AbsPoint(m_pos, move.nTo, side);
            m_nAbsBoard[a] -= sign;
            if (move.bHit)
            {
                m_nAbsBoard[a] = -sign;
                m_pos.nBar[o] -= 1;
            }
        }
    }
    for (int s = 0; s < 2; ++s)
        if (m_pos.nBar[s] < 0 || m_pos.nBorneOff[s] < 0) return false;
    for (std::int32_t v : m_nAbsBoard)
        if (!InRange(v, -STONES_PER_SIDE, STONES_PER_SIDE)) return false;
    BuildRelativeBoards();
    for (int s = 0; s < 2; ++s)
    {
        m_pos.UpdateHasHome(s);
        m_pos.UpdateAllHome(s);
    }

    m_nDieValue[0] = p.nTurnDice[0];
    m_nDieValue[1] = p.nTurnDice[1];
    m_nRolls[side] = p.nRolls[side] - 1; // the roll below counts it again
    m_nNextRoller = side;                 // and moves the next roller on to the other side
    m_bWaitingForRoll = 0;
    RollDice(side, FALSE);
    if (m_nPickSources <= 0 || m_bGameOver) return false;

    for (int i = 0; i < p.nUserMoves; ++i)
    {
        const CNetStep& move = p.userMoves[i];
        const int nBefore = m_nUserMoves;
        if (!PickStone(AbsPoint(m_pos, move.nFrom, side), side)) return false;
        PlaceStone(AbsPoint(m_pos, move.nTo, side), side);
        if (m_nUserMoves != nBefore + 1 || m_bHolding || m_nPickSources <= 0 || m_bGameOver) return false;
    }
    if (p.bHolding)
    {
        if (!PickStone(p.nHeldFrom, side)) return false;
        m_nPromptId = IsLocalSide(side) ? IDS_PROMPT_PLACE_STONE : IDS_PROMPT_WAIT_OPPONENT;
    }

    // The replayed turn must be the sender's.
    if (std::memcmp(m_nAbsBoard, p.nAbsBoard, sizeof m_nAbsBoard) != 0) return false;
    for (int s = 0; s < 2; ++s)
        if (m_pos.nBar[s] != p.nBar[s] || m_pos.nBorneOff[s] != p.nBorneOff[s]) return false;
    // A take-back gives its die back to the first free place, so after one the sender may hold the dice
    // left in another order than the replay: the same dice are the same turn, and the sender's order is
    // taken so both ends hold the same record.
    std::int32_t nMine[MAX_DICE_MOVES], nSent[MAX_DICE_MOVES];
    std::memcpy(nMine, m_pos.nDice, sizeof nMine);
    std::memcpy(nSent, p.nDice, sizeof nSent);
    std::sort(nMine, nMine + MAX_DICE_MOVES);
    std::sort(nSent, nSent + MAX_DICE_MOVES);
    if (std::memcmp(nMine, nSent, sizeof nMine) != 0 || m_pos.nDiceLeft != p.nDiceLeft ||
        m_pos.nHeadAllowance != p.nHeadAllowance)
        return false;
    std::memcpy(m_pos.nDice, p.nDice, sizeof m_pos.nDice);
    for (int s = 0; s < 2; ++s)
    {
        m_pos.bHasHome[s] = p.bHasHome[s];
        m_pos.bAllHome[s] = p.bAllHome[s];
    }
    m_nRolls[o] = p.nRolls[o];
    m_nNextRoller = p.nNextRoller;
    m_nHeldFrom = p.nHeldFrom;
    m_nRandSeed = p.dwSeed;
    return true;
}

bool CGame::ReceiveGameState(const BYTE* pData, std::size_t nSize, const char** ppszError)
{
    const char* pszDummy = nullptr;
    const char*& pszError = ppszError ? *ppszError : pszDummy;
    pszError = nullptr;
    CGameStatePacket p;
    if (!DecodePacket(pData, nSize, p))
        pszError = "game state of the wrong size";
    else if (!m_bNetworkGame)
        pszError = "game state outside a network game";
    else
        pszError = CheckGameStateRanges(p);
    if (pszError) return false;

    // A trial run on a scratch game first, so a state that does not add up changes nothing here.
    {
        CGame* pCurrent = g_pGame;
        CSilentGameHost silent;
        CGame trial(&silent);
        g_pGame = pCurrent;
        trial.m_bNetworkGame = 1;
        trial.m_bNetClient = 1;
        trial.m_nEndTurnMode = m_nEndTurnMode;
        trial.m_bApplyingRecord = 1;
        const BOOL bClickPending = g_bRollClickPending;
        const bool bOk = trial.LoadGameState(p);
        g_bRollClickPending = bClickPending;
        if (!bOk)
        {
            pszError = "game state whose turn does not add up";
            return false;
        }
    }

    m_bApplyingRecord = 1;
    m_bNetClient = 1; // the joining end: no new game, variant or sides of its own
    LoadGameState(p);
    m_wGameNumber = p.wGameNumber;
    m_bApplyingRecord = 0;
    m_pHost->RefreshStatistics();
    return true;
}

bool CGame::PickUpFitsAfterRolls(int side, int point) const
{
    // Only between turns are rolls owed; the state record restores exactly that on a scratch game.
    CGameStatePacket p;
    BuildGameState(p);
    if (!p.bWaitingForRoll) return false;
    CGame* pCurrent = g_pGame;
    CSilentGameHost silent;
    CGame trial(&silent);
    g_pGame = pCurrent;
    trial.m_bNetworkGame = 1;
    trial.m_bNetClient = m_bNetClient;
    trial.m_nEndTurnMode = m_nEndTurnMode;
    trial.m_bApplyingRecord = 1;
    const BOOL bClickPending = g_bRollClickPending;
    bool bFits = trial.LoadGameState(p);
    trial.m_nHumanSide = m_nHumanSide;
    bFits = bFits && trial.CatchUpRolls(side) && !trial.m_bHolding && trial.IsMarkedSource(point, side);
    g_bRollClickPending = bClickPending;
    return bFits;
}

bool CGame::CatchUpRolls(int side)
{
    for (int i = 0; i < MAX_CATCH_UP_ROLLS && !m_bGameOver && !m_bHolding && m_nPickSources <= 0; ++i)
    {
        m_pHost->KillTimer(IDT_ROLL_DELAY);
        g_bRollClickPending = 0;
        RollNow();
    }
    return !m_bGameOver && m_pos.nSide == side && (m_nPickSources > 0 || m_bHolding);
}

bool CGame::ReceiveMoveAction(const BYTE* pData, std::size_t nSize, const char** ppszError)
{
    const char* pszDummy = nullptr;
    const char*& pszError = ppszError ? *ppszError : pszDummy;
    pszError = nullptr;
    CMoveActionPacket p;
    if (!DecodePacket(pData, nSize, p))
    {
        pszError = "move record of the wrong size";
        return false;
    }
    if (!m_bNetworkGame || !InRange(m_nHumanSide, 0, 1))
    {
        pszError = "move record outside a network game";
        return false;
    }
    if (m_bGameOver)
    {
        pszError = "move record after the end of the game";
        return false;
    }
    if (p.wGameNumber != 0 && m_wGameNumber != 0 && p.wGameNumber != m_wGameNumber)
    {
        // Made before the peer applied this end's last game state: it belongs to the game that state
        // replaced.
        pszError = "record of an earlier game";
        return false;
    }
    const int peer = (m_nHumanSide + 1) % 2;
    const bool bPointer = p.nAction == MOVEACTION_PICKUP || p.nAction == MOVEACTION_POINTER;
    if (bPointer && !(std::isfinite(p.fX) && std::isfinite(p.fZ)))
    {
        pszError = "move record with a pointer that is not a number";
        return false;
    }

    switch (p.nAction)
    {
    case MOVEACTION_PICKUP:
    {
        if (!InRange(p.nPoint, POINT_BAR, BOARD_POINTS - 1))
        {
            pszError = "pick-up of a point out of range";
            return false;
        }
        // A pick-up may come before this end has rolled the peer's turn: the rolls come first, once a
        // scratch copy has shown that the pick-up fits after them (a refused record rolls nothing).
        if (m_bHolding || (m_pos.nSide != peer || m_nPickSources <= 0))
        {
            if (m_bHolding || m_bGameOver || m_nPickSources > 0 || !PickUpFitsAfterRolls(peer, p.nPoint))
            {
                pszError = "pick-up out of turn";
                return false;
            }
            if (!CatchUpRolls(peer) || m_bHolding)
            {
                pszError = "pick-up out of turn";
                return false;
            }
        }
        const bool bMarked = p.nPoint == POINT_BAR ? m_bBarMark[peer] : m_bPointMark[p.nPoint];
        if (!bMarked || !PickStone(p.nPoint, peer))
        {
            pszError = "pick-up from a point that is not a source";
            return false;
        }
        break;
    }
    case MOVEACTION_POINTER:
        if (!m_bHolding || m_pos.nSide != peer)
        {
            pszError = "pointer while no stone is held";
            return false;
        }
        break;
    case MOVEACTION_PUTDOWN:
        if (!m_bHolding || m_pos.nSide != peer)
        {
            pszError = "put-down while no stone is held";
            return false;
        }
        if (!InRange(p.nPoint, POINT_BAR, POINT_BORNE_OFF))
        {
            pszError = "put-down on a point out of range";
            return false;
        }
        PlaceStone(p.nPoint, peer);
        break;
    case MOVEACTION_UNDO:
        if (m_pos.nSide != peer || m_bHolding || m_nUserMoves <= 0)
        {
            pszError = "take-back with nothing to take back";
            return false;
        }
        UndoMove(peer);
        break;
    default:
        pszError = "unknown move action";
        return false;
    }

    if (bPointer)
    {
        m_fPeerPointerX = p.fX;
        m_fPeerPointerZ = p.fZ;
        m_pHost->SetPeerPointer(p.fX, p.fZ);
    }
    return true;
}

void CGame::OnNetworkStart()
{
    m_bNetworkGame = 1;
    m_bNetClient = 1;
    if (m_nHumanSide != SIDE_WHITE && m_nHumanSide != SIDE_BLACK) SetHumanSide(SIDE_WHITE);
    // No computer turn may run on: both sides are played by hand now.
    m_pHost->KillTimer(IDT_COMPUTER_STEP);
    m_bComputerMoving = 0;
}

void CGame::EnterNetworkPlay(BOOL bHost)
{
    if (!m_bNetworkGame) OnNetworkStart();
    m_bNetClient = bHost ? 0 : 1;
    if (bHost) SendGameState();
}

void CGame::OnNetworkEnd()
{
    const bool bWasNetworkGame = m_bNetworkGame;
    m_bNetworkGame = 0;
    m_bNetClient = 0;
    if (!bWasNetworkGame || m_bGameOver) return;
    // The game goes on locally from the same position: the side the peer played is the computer's now.
    // A stone the peer held goes back, and a turn of its already rolled is moved as the computer's would
    // be after its roll; between turns the roll comes as in any local game.
    const int side = m_pos.nSide;
    if (IsLocalSide(side)) return;
    if (m_bHolding) CancelPick();
    if (m_nPickSources <= 0) return;
    m_nPromptId = IDS_PROMPT_WAIT_OPPONENT;
    m_pHost->BeginWaitCursor();
    m_pHost->RenderFrame();
    ComputerMove();
    m_pHost->EndWaitCursor();
}
