// The game's commands: the menu items, toolbar buttons and keys that reach the game through the view, each
// with the handler that carries it out and the one that enables and checks its element. Choosing a rule
// variant, a side mode or a move-off rule starts a new game at once; level, end-turn mode, delays and
// highlighting change nothing on the board.
//
// The joining end of a network game takes its game from the host, so it may not start one of its own; its
// handlers refuse as the disabled elements do, because a key or a queued command can still arrive.
#include "game/engine/Game.h"

namespace
{
constexpr int DELAY_MAX_MS = 10000;
constexpr int LEVEL_EASY = 10;
constexpr int LEVEL_NORMAL = 100;
constexpr int LEVEL_HARD = 1000;

// The radio groups' handlers take the value from the id's place in its group.
static_assert(ID_VARIANT_SHORT - ID_VARIANT_LONG == VARIANT_SHORT &&
              ID_VARIANT_SYMMETRICAL - ID_VARIANT_LONG == VARIANT_SYMMETRICAL && VARIANT_LONG == 0);
static_assert(ID_ENDTURN_NORMAL - ID_ENDTURN_MANUAL == ENDTURN_NORMAL &&
              ID_ENDTURN_AUTO - ID_ENDTURN_MANUAL == ENDTURN_AUTOMATIC && ENDTURN_MANUAL == 0);
static_assert(ID_MOVEOFF_FIRST_4_6 - ID_MOVEOFF_ANY_DOUBLE == 2 && ID_LEVEL_EASY - ID_LEVEL_HARD == 2);

// The level chosen by an id of the level group.
int LevelOf(UINT nID)
{
    return nID == ID_LEVEL_HARD ? LEVEL_HARD : nID == ID_LEVEL_NORMAL ? LEVEL_NORMAL : LEVEL_EASY;
}

int ClampDelay(int ms)
{
    return ms < 0 ? 0 : ms > DELAY_MAX_MS ? DELAY_MAX_MS : ms;
}
} // namespace

const AFX_MSGMAP* CGame::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND_UPDATE(ID_GAME_NEW, &CGame::OnNewGame, &CGame::OnUpdateNewGame),
        ON_COMMAND_UPDATE(ID_GAME_ROLL, &CGame::OnRollDice, &CGame::OnUpdateRollDice),
        ON_COMMAND_UPDATE(ID_GAME_UNDO, &CGame::OnUndo, &CGame::OnUpdateUndo),
        ON_COMMAND_UPDATE(ID_GAME_HINT, &CGame::OnHint, &CGame::OnUpdateHint),
        ON_COMMAND_UPDATE(ID_PLAY_WHITE, &CGame::OnPlayWhite, &CGame::OnUpdatePlayWhite),
        ON_COMMAND_UPDATE(ID_PLAY_BLACK, &CGame::OnPlayBlack, &CGame::OnUpdatePlayBlack),
        ON_COMMAND_UPDATE(ID_PLAY_BOTH, &CGame::OnPlayBothSides, &CGame::OnUpdatePlayBothSides),
        ON_COMMAND_UPDATE(ID_PLAY_DEMO, &CGame::OnComputerBothSides, &CGame::OnUpdateComputerBothSides),
        ON_COMMAND_RANGE(ID_VARIANT_LONG, ID_VARIANT_SYMMETRICAL, &CGame::OnVariant),
        ON_UPDATE_COMMAND_UI_RANGE(ID_VARIANT_LONG, ID_VARIANT_SYMMETRICAL, &CGame::OnUpdateVariant),
        ON_COMMAND_RANGE(ID_LEVEL_HARD, ID_LEVEL_EASY, &CGame::OnLevel),
        ON_UPDATE_COMMAND_UI_RANGE(ID_LEVEL_HARD, ID_LEVEL_EASY, &CGame::OnUpdateLevel),
        ON_COMMAND_RANGE(ID_MOVEOFF_ANY_DOUBLE, ID_MOVEOFF_FIRST_4_6, &CGame::OnMoveOffRule),
        ON_UPDATE_COMMAND_UI_RANGE(ID_MOVEOFF_ANY_DOUBLE, ID_MOVEOFF_FIRST_4_6, &CGame::OnUpdateMoveOffRule),
        ON_COMMAND_RANGE(ID_ENDTURN_MANUAL, ID_ENDTURN_AUTO, &CGame::OnEndTurnMode),
        ON_UPDATE_COMMAND_UI_RANGE(ID_ENDTURN_MANUAL, ID_ENDTURN_AUTO, &CGame::OnUpdateEndTurnMode),
        ON_COMMAND(ID_MOVE_DELAY, &CGame::OnMoveAnimationDelay),
        ON_COMMAND_UPDATE(ID_ROLL_DELAY, &CGame::OnRollDelay, &CGame::OnUpdateRollDelay),
        ON_COMMAND_UPDATE(ID_HIGHLIGHT_MOVES, &CGame::OnHighlightMoves, &CGame::OnUpdateHighlightMoves),
        ON_COMMAND_UPDATE(ID_AUTO_END_TURN, &CGame::OnAutoEndTurn, &CGame::OnUpdateAutoEndTurn),
    };
    static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

// --- Game menu ---

void CGame::OnNewGame()
{
    if (!m_bNetClient) NewGame(-1);
}

void CGame::OnUpdateNewGame(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
}

bool CGame::CanHint() const
{
    return !m_bNetworkGame && IsLocalSide(m_pos.nSide) && !m_bHolding && !m_bComputerMoving &&
           m_nPickSources > 0 && !m_bGameOver;
}

void CGame::OnHint()
{
    if (!CanHint()) return;
    m_pHost->BeginWaitCursor();
    ComputerMove();
    m_pHost->EndWaitCursor();
}

void CGame::OnUpdateHint(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanHint());
}

// --- Sides: choosing one starts a new game, also when it is the one already chosen ---

void CGame::OnPlayWhite()
{
    if (m_bNetClient) return;
    SetHumanSide(SIDE_WHITE);
    NewGame(-1);
}

void CGame::OnUpdatePlayWhite(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_nHumanSide == SIDE_WHITE);
}

void CGame::OnPlayBlack()
{
    if (m_bNetClient) return;
    SetHumanSide(SIDE_BLACK);
    NewGame(-1);
}

void CGame::OnUpdatePlayBlack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_nHumanSide == SIDE_BLACK);
}

void CGame::OnPlayBothSides()
{
    if (m_bNetworkGame) return;
    SetHumanSide(HUMAN_HOT_SEAT);
    NewGame(-1);
}

void CGame::OnUpdatePlayBothSides(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetworkGame);
    pCmdUI->SetCheck(m_nHumanSide == HUMAN_HOT_SEAT);
}

void CGame::OnComputerBothSides()
{
    if (m_bNetworkGame) return;
    SetHumanSide(HUMAN_NONE_DEMO);
    NewGame(-1);
}

void CGame::OnUpdateComputerBothSides(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetworkGame);
    pCmdUI->SetCheck(m_nHumanSide == HUMAN_NONE_DEMO);
}

// --- Rule variants ---

// Rule variants, long, short, symmetrical: OnLongNards, OnShortNards, OnSymmetricalNards.
void CGame::OnVariant(UINT nID)
{
    if (!m_bNetClient) NewGame(int(nID - ID_VARIANT_LONG));
}

void CGame::OnUpdateVariant(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_pos.nVariant == int(pCmdUI->m_nID - ID_VARIANT_LONG));
}

// --- Levels: the computer's next choice uses the new level; the human's side stays at full strength ---

// Hard, normal, easy: OnLevelHard, OnLevelNormal, OnLevelEasy.
void CGame::OnLevel(UINT nID)
{
    m_nDifficulty = LevelOf(nID);
    ApplyLevels();
}

void CGame::OnUpdateLevel(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nDifficulty == LevelOf(pCmdUI->m_nID));
}

// --- Move-off rules: when two stones may leave the head ---

// Any double, the first double, the first of 3-3, 4-4, 6-6: OnMoveOffAnyDouble, OnMoveOffFirstDouble,
// OnMoveOffDouble46. Rule n is the n-th id of the group.
void CGame::OnMoveOffRule(UINT nID)
{
    if (m_bNetClient) return;
    m_nMoveOffRule = int(nID - ID_MOVEOFF_ANY_DOUBLE);
    NewGame(-1);
}

void CGame::OnUpdateMoveOffRule(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_nMoveOffRule == int(pCmdUI->m_nID - ID_MOVEOFF_ANY_DOUBLE));
}

// --- End-turn modes: the new mode applies at the next end of a turn ---

// Manual, normal, automatic: OnEndTurnManual, OnEndTurnNormal, OnEndTurnAutomatic.
void CGame::OnEndTurnMode(UINT nID)
{
    m_nEndTurnMode = int(nID - ID_ENDTURN_MANUAL);
}

void CGame::OnUpdateEndTurnMode(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nEndTurnMode == int(pCmdUI->m_nID - ID_ENDTURN_MANUAL));
}

// --- Delays: the next timer started uses the new value; a running one keeps its interval ---

void CGame::OnMoveAnimationDelay()
{
    int nDelay = g_nMoveDelay;
    if (m_pHost->EditDelay(IDD_MOVE_DELAY, nDelay)) g_nMoveDelay = ClampDelay(nDelay);
}

void CGame::OnRollDelay()
{
    int nDelay = g_nRollDelay;
    if (m_pHost->EditDelay(IDD_ROLL_DELAY, nDelay)) g_nRollDelay = ClampDelay(nDelay);
}

void CGame::OnUpdateRollDelay(CCmdUI* pCmdUI)
{
    // The manual mode never rolls by itself, so it has no delay to set.
    pCmdUI->Enable(m_nEndTurnMode != ENDTURN_MANUAL);
}

// --- Display ---

void CGame::OnHighlightMoves()
{
    m_bShowHighlights = !m_bShowHighlights;
}

void CGame::OnUpdateHighlightMoves(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bShowHighlights ? 1 : 0);
}

// Kept for the menu that carries it; nothing reads the flag.
void CGame::OnAutoEndTurn()
{
    m_bAutoEndTurn = !m_bAutoEndTurn;
}

void CGame::OnUpdateAutoEndTurn(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAutoEndTurn ? 1 : 0);
}
