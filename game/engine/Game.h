#pragma once
// CGame: the one game of nards the program holds. The board in both numberings, the dice, whose turn it is
// and what has been moved in it, the options, the legal move sequences of the roll, the computer player's
// state, the network flags, the statistics and the status-line prompt.
//
// The class is split over several files by subject: Game.cpp (members, new game, boards), GameMoves.cpp
// (every legal move sequence of a roll), GameTurn.cpp (dice and the flow of turns), GameHuman.cpp (the
// player's mouse moves, markers and take-back), GameComputer.cpp (the computer player), GameRecords.cpp
// (the records sent to the peer). Its drawing and picking belong to the scene.
//
// Everything from outside (clock, general-purpose generator, timers, message boxes, frames, the statistics
// refresh, the packet send, the scene's picking) goes through IGameHost.
//
// The seam with the scene: the scene sets m_nHoverPoint from its picking before each frame and calls
// ValidateHover while no stone is held; for a press it picks again at the press's position, then forwards
// the button without a position (the game acts on m_nHoverPoint). PickStone and PlaceStone take board points, never pixels, so the computer's plan, the
// peer's records and tests drive the same two operations. Only the pointer echo of a network game needs the
// picking itself, which it asks of the host (IGameHost::PickPointer).
#include "game/engine/GameHost.h"
#include "game/engine/GamePosition.h"
#include "game/netpackets/Packets.h"
#include "game/res/Resource.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/win32/Types.h"

#include <string>
#include <vector>

class IDirect3DDevice8;
struct D3DXVECTOR3;
struct D3DXMATRIX;

// Side modes (m_nHumanSide): 0 or 1 the side the human plays, or one of these.
enum : int
{
    HUMAN_HOT_SEAT = -1,
    HUMAN_NONE_DEMO = -2,
};

enum : int
{
    ENDTURN_MANUAL = 0,
    ENDTURN_NORMAL = 1,
    ENDTURN_AUTOMATIC = 2,
};

// The move sequences of a roll, stored by value in the order found.
class CPositionArray
{
public:
    int GetSize() const { return static_cast<int>(m_records.size()); }
    CGamePosition& operator[](int i) { return m_records[static_cast<std::size_t>(i)]; }
    const CGamePosition& operator[](int i) const { return m_records[static_cast<std::size_t>(i)]; }
    void Add(const CGamePosition& rec) { m_records.push_back(rec); }
    void RemoveAll();
    auto begin() { return m_records.begin(); }
    auto end() { return m_records.end(); }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

private:
    std::vector<CGamePosition> m_records;
};

struct CGamePoint
{
    LONG x = 0;
    LONG y = 0;
};

// The game is a command target: the view offers it every command and update after its own (GameCommands.cpp).
class CGame : public CCmdTarget
{
public:
    // Without a host the game runs headless (the real clock and generator, nothing else).
    explicit CGame(IGameHost* pHost = nullptr);
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    void SetHost(IGameHost* pHost);
    IGameHost& Host() { return *m_pHost; }

    // --- Board model (Game.cpp) ---
    void NewGame(int nVariant);
    void BuildRelativeBoards();
    void SnapshotPosition(CGamePosition& rec) const;
    int Variant() const { return m_pos.nVariant; }
    // A side to move is local when it is the human's or both sides are human.
    bool IsLocalSide(int side) const { return side == m_nHumanSide || m_nHumanSide == HUMAN_HOT_SEAT; }

    // --- Legal move sequences (GameMoves.cpp) ---
    void EnumerateSequences(const CGamePosition& rec, int side);
    void GenerateLegalSequences();

    // --- Dice and turns (GameTurn.cpp) ---
    DWORD NextRandom(); // one step of the dice generator
    int DrawDie();      // two steps: a die value 1..6
    void RollDice(int side, BOOL bDraw);
    void OnRollDice();
    BOOL CanRollDice() const { return m_bWaitingForRoll; }
    void EndTurn();
    void AnnounceWinner(int winner);

    // --- The player's moves (GameHuman.cpp) ---
    void OnLButtonDown();
    void OnLButtonUp();
    void OnMouseMove(UINT nFlags, CGamePoint point);
    void OnCancelPick();
    void ValidateHover();
    // A marked source of the side's next step: a press picks up only there.
    bool IsMarkedSource(int point, int side) const;
    // Returns false (and changes nothing) when the move cannot start there: a stone already held, a point
    // outside -1..23, or no stone of the side on it.
    bool PickStone(int point, int side);
    void PlaceStone(int point, int side);
    void CancelPick();
    int HighlightSources(int side);
    int HighlightTargets(int side);
    void ClearHighlights();
    BOOL IsValidStep(int from, int to, int k) const;
    BOOL SplitCompoundMove(int from, int to, int k, CMoveStep* pSteps, int& nCount) const;
    int UndoMove(int side);
    void OnUndo();
    BOOL CanUndo() const;

    // --- Records sent to the peer (GameRecords.cpp) ---
    void SendGameState();
    void SendMoveAction(int nAction, int nPoint, float fX, float fZ);
    // The whole state as this end would send it (SendGameState sends this after one generator step).
    void BuildGameState(CGameStatePacket& packet) const;
    // Apply the peer's records (the whole packet as received). A record that is malformed, out of range or
    // out of phase changes nothing: the result is false and *ppszError says why, for the technical log.
    bool ReceiveGameState(const BYTE* pData, std::size_t nSize, const char** ppszError = nullptr);
    bool ReceiveMoveAction(const BYTE* pData, std::size_t nSize, const char** ppszError = nullptr);
    // Network play begins and ends. It follows the session: it begins when the session has a peer (the
    // host accepted a client, or the joining end's first game state arrived) and ends when the session
    // does, on either side; the game then goes on locally from the same position.
    void OnNetworkStart();
    void OnNetworkEnd();
    // The session has its peer: this end enters network play as the host (which sends its whole state)
    // or as the joining end (which waits for the host's state).
    void EnterNetworkPlay(BOOL bHost);

    // --- Computer player (GameComputer.cpp) ---
    void ApplyLevels();
    // Every change of the side mode goes through here, so the levels follow it.
    void SetHumanSide(int nHumanSide);
    void ComputerMove();
    BOOL PlayNextComputerStep();
    // Moves the side's strategy on by at most one stage (not in short nards).
    void UpdateStrategy(int side);
    // A valid sequence whose first steps are the steps already made in this turn.
    bool IsCandidate(const CGamePosition& seq) const;
    // Index in m_arrSequences of the sequence the side to move plays at its level, or -1 when none.
    int ChooseSequence();

    // --- Command table (GameCommands.cpp) ---
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
    bool CanHint() const;
    void OnNewGame();
    void OnUpdateNewGame(CCmdUI* pCmdUI);
    // Update handlers of ID_GAME_ROLL (GameTurn.cpp) and ID_GAME_UNDO (GameHuman.cpp).
    void OnUpdateRollDice(CCmdUI* pCmdUI);
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnHint();
    void OnUpdateHint(CCmdUI* pCmdUI);
    void OnPlayWhite();
    void OnUpdatePlayWhite(CCmdUI* pCmdUI);
    void OnPlayBlack();
    void OnUpdatePlayBlack(CCmdUI* pCmdUI);
    void OnPlayBothSides();
    void OnUpdatePlayBothSides(CCmdUI* pCmdUI);
    void OnComputerBothSides();
    void OnUpdateComputerBothSides(CCmdUI* pCmdUI);
    // The radio groups, one command and one update handler for each group's ids (their order is the order
    // of the values they choose):
    //  variants ID_VARIANT_LONG..ID_VARIANT_SYMMETRICAL (OnLongNards, OnShortNards, OnSymmetricalNards);
    //  levels ID_LEVEL_HARD..ID_LEVEL_EASY (OnLevelHard, OnLevelNormal, OnLevelEasy);
    //  move-off rules ID_MOVEOFF_ANY_DOUBLE..ID_MOVEOFF_FIRST_4_6 (OnMoveOffAnyDouble, OnMoveOffFirstDouble,
    //  OnMoveOffDouble46); end-turn modes ID_ENDTURN_MANUAL..ID_ENDTURN_AUTO (OnEndTurnManual,
    //  OnEndTurnNormal, OnEndTurnAutomatic); each with its OnUpdate... handler.
    void OnVariant(UINT nID);
    void OnUpdateVariant(CCmdUI* pCmdUI);
    void OnLevel(UINT nID);
    void OnUpdateLevel(CCmdUI* pCmdUI);
    void OnMoveOffRule(UINT nID);
    void OnUpdateMoveOffRule(CCmdUI* pCmdUI);
    void OnEndTurnMode(UINT nID);
    void OnUpdateEndTurnMode(CCmdUI* pCmdUI);
    void OnMoveAnimationDelay();
    void OnRollDelay();
    void OnUpdateRollDelay(CCmdUI* pCmdUI);
    void OnHighlightMoves();
    void OnUpdateHighlightMoves(CCmdUI* pCmdUI);
    void OnAutoEndTurn();
    void OnUpdateAutoEndTurn(CCmdUI* pCmdUI);

    // --- Drawing and picking: defined by the scene (game/scene/GameDraw.cpp), so the engine needs no
    // graphics --- Draws board, stones, trays, bar, the carried stone and the dice inside the frame's scene,
    // and decides m_nHoverPoint (a stone under the mouse wins over the board beneath it).
    void Render(IDirect3DDevice8* pDevice);
    // One stack of |nCount| stones (white positive) from vBase along z, a new layer every nCapacity stones,
    // and its highlight mark. TRUE when one of its stones is hit nearer than *pfNearest (then lowered).
    BOOL DrawStack(IDirect3DDevice8* pDevice, const D3DXVECTOR3& vBase, int nDirection, int nCount,
                   BOOL bHovered, BOOL bHighlighted, int nCapacity, float* pfNearest);
    // The board point under m_ptMouse (0..23, 24 bear-off, -1 bar, -2 none); also moves the pointer.
    void PickPoint(int* pnPoint, float* pfDistance, BOOL bFlag);
    // The point under m_ptMouse as the drawing decides m_nHoverPoint (a stone under the mouse wins over
    // the board beneath it), from the board as it is now and without drawing: a press acts on this, not
    // on what the last frame showed.
    int PickHoverPoint();
    BOOL HitTestStone(const D3DXVECTOR3* pNear, const D3DXVECTOR3* pFar, const D3DXMATRIX* pWorld,
                      float* pfNearest);
    HRESULT InitDeviceResources(IDirect3DDevice8* pDevice);
    void DeleteDeviceResources();

    // ---------------------------------------------------------------------------------------------------
    // Position and board
    CGamePosition m_pos{}; // nVariant is the rule variant; steps/nSteps the computer's plan
    std::int32_t m_nAbsBoard[BOARD_POINTS] = {}; // master copy: white positive, black negative

    // Dice
    DWORD m_nRandMul = 8121;
    DWORD m_nRandAdd = 28411;
    DWORD m_nRandMod = 13445;
    DWORD m_nRandSeed = 31415;
    std::int32_t m_nNextRoller = 0;
    std::int32_t m_nDieValue[2] = {};
    std::int32_t m_nDieOwner[2] = {};
    float m_fDieYaw[2] = {};
    float m_fDieX[2] = {};
    float m_fDieZ[2] = {};
    std::int32_t m_nRolls[2] = {};

    // Turn state
    BOOL m_bGameOver = 0;
    BOOL m_bWaitingForRoll = 0;
    std::int32_t m_nPickSources = 0;
    CMoveStep m_userMoves[MAX_DICE_MOVES] = {};
    std::int32_t m_nUserMoves = 0;
    CMoveStep m_stepsMade[MAX_DICE_MOVES] = {};
    std::int32_t m_nStepsMade = 0;
    BOOL m_bHolding = 0;
    std::int32_t m_nHeldFrom = 0;

    // Options
    std::int32_t m_nHumanSide = 0;
    std::int32_t m_nMoveOffRule = 0;
    std::int32_t m_nEndTurnMode = ENDTURN_NORMAL;
    BOOL m_bAutoEndTurn = 1;
    BOOL m_bShowHighlights = 1;
    std::int32_t m_nDifficulty = 1000;

    // Pointer and markers
    CGamePoint m_ptMouse;
    std::int32_t m_nHoverPoint = POINT_NONE;
    BOOL m_bPointMark[BOARD_POINTS] = {};
    BOOL m_bBearOffMark[2] = {};
    BOOL m_bBarMark[2] = {};

    // Computer player
    std::int32_t m_nStrategy[2] = {};
    CPositionArray m_arrSequences;
    std::int32_t m_nMaxSteps = 0;
    BOOL m_bComputerMoving = 0;
    std::int32_t m_nNextPlanStep = 0;
    std::int32_t m_nLevel[2] = {1000, 1000};

    // Network
    BOOL m_bNetworkGame = 0;
    BOOL m_bNetClient = 0;
    // The number of the host's last game state (1..65535, 0 before any): the host counts one up for each
    // state it sends, the joining end takes it from the state it applied, and each end stamps it on its
    // move records, so a record made in an earlier game than the receiver's is recognised and dropped.
    WORD m_wGameNumber = 0;
    // The peer's pointer on the board surface from its last pick-up or pointer record (board-space x, z).
    float m_fPeerPointerX = 0.0f;
    float m_fPeerPointerZ = 0.0f;

    // Statistics, white's then black's
    std::int32_t m_nDoubles[2] = {};
    std::int32_t m_nPipsRolled[2] = {};
    std::int32_t m_nPipsSkipped[2] = {};
    std::int32_t m_nStonesHit[2] = {};

    // Counts the games started on this end (NewGame), so a message box that returns into another game
    // than the one it was opened in knows it.
    std::uint32_t m_nGamesStarted = 0;

    // Prompt
    UINT m_nPromptId = 0;
    std::string m_strLastPrompt;

private:
    void ClearTurnRecords();
    bool SequenceContinuesTurn(const CGamePosition& seq) const;
    void RollNow();
    // Puts this end into the sender's game and turn; false when the state does not add up.
    bool LoadGameState(const CGameStatePacket& packet);
    // Makes the rolls this end still owes until the side's turn is entered; false when it is not.
    bool CatchUpRolls(int side);
    // Whether a pick-up by side from point would be accepted after CatchUpRolls, found on a scratch copy
    // of this game, so a pick-up that is refused has rolled nothing here.
    bool PickUpFitsAfterRolls(int side, int point) const;

    IGameHost* m_pHost;
    // A received record is being applied: nothing is sent back.
    BOOL m_bApplyingRecord = 0;
    // A roll asked for while a roll is being made (a turn with nothing to move ending with no delay) waits
    // here and is made by the outer roll, so such chains loop instead of nesting.
    int m_nRollDepth = 0;
    BOOL m_bRollQueued = 0;
};

// The one game object while it exists (set by the constructor, cleared by the destructor).
extern CGame* g_pGame;
// The dieroll delay before an automatic roll, ms (0..10000); 0 rolls at once.
extern int g_nRollDelay;
// The computer's move-animation delay, ms (0..10000).
extern int g_nMoveDelay;
// A left press happened while the game waited for a roll; the release rolls.
extern BOOL g_bRollClickPending;
