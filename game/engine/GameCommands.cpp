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
        ON_COMMAND_UPDATE(ID_VARIANT_LONG, &CGame::OnLongNards, &CGame::OnUpdateLongNards),
        ON_COMMAND_UPDATE(ID_VARIANT_SHORT, &CGame::OnShortNards, &CGame::OnUpdateShortNards),
        ON_COMMAND_UPDATE(ID_VARIANT_SYMMETRICAL, &CGame::OnSymmetricalNards,
                          &CGame::OnUpdateSymmetricalNards),
        ON_COMMAND_UPDATE(ID_LEVEL_EASY, &CGame::OnLevelEasy, &CGame::OnUpdateLevelEasy),
        ON_COMMAND_UPDATE(ID_LEVEL_NORMAL, &CGame::OnLevelNormal, &CGame::OnUpdateLevelNormal),
        ON_COMMAND_UPDATE(ID_LEVEL_HARD, &CGame::OnLevelHard, &CGame::OnUpdateLevelHard),
        ON_COMMAND_UPDATE(ID_MOVEOFF_ANY_DOUBLE, &CGame::OnMoveOffAnyDouble,
                          &CGame::OnUpdateMoveOffAnyDouble),
        ON_COMMAND_UPDATE(ID_MOVEOFF_FIRST_DOUBLE, &CGame::OnMoveOffFirstDouble,
                          &CGame::OnUpdateMoveOffFirstDouble),
        ON_COMMAND_UPDATE(ID_MOVEOFF_FIRST_4_6, &CGame::OnMoveOffDouble46, &CGame::OnUpdateMoveOffDouble46),
        ON_COMMAND_UPDATE(ID_ENDTURN_MANUAL, &CGame::OnEndTurnManual, &CGame::OnUpdateEndTurnManual),
        ON_COMMAND_UPDATE(ID_ENDTURN_NORMAL, &CGame::OnEndTurnNormal, &CGame::OnUpdateEndTurnNormal),
        ON_COMMAND_UPDATE(ID_ENDTURN_AUTO, &CGame::OnEndTurnAutomatic, &CGame::OnUpdateEndTurnAutomatic),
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

void CGame::OnLongNards()
{
    if (!m_bNetClient) NewGame(VARIANT_LONG);
}

void CGame::OnUpdateLongNards(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_pos.nVariant == VARIANT_LONG);
}

void CGame::OnShortNards()
{
    if (!m_bNetClient) NewGame(VARIANT_SHORT);
}

void CGame::OnUpdateShortNards(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_pos.nVariant == VARIANT_SHORT);
}

void CGame::OnSymmetricalNards()
{
    if (!m_bNetClient) NewGame(VARIANT_SYMMETRICAL);
}

void CGame::OnUpdateSymmetricalNards(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_pos.nVariant == VARIANT_SYMMETRICAL);
}

// --- Levels: the computer's next choice uses the new level; the human's side stays at full strength ---

void CGame::OnLevelEasy()
{
    m_nDifficulty = LEVEL_EASY;
    ApplyLevels();
}

void CGame::OnUpdateLevelEasy(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nDifficulty == LEVEL_EASY);
}

void CGame::OnLevelNormal()
{
    m_nDifficulty = LEVEL_NORMAL;
    ApplyLevels();
}

void CGame::OnUpdateLevelNormal(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nDifficulty == LEVEL_NORMAL);
}

void CGame::OnLevelHard()
{
    m_nDifficulty = LEVEL_HARD;
    ApplyLevels();
}

void CGame::OnUpdateLevelHard(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nDifficulty == LEVEL_HARD);
}

// --- Move-off rules: when two stones may leave the head ---

void CGame::OnMoveOffAnyDouble()
{
    if (m_bNetClient) return;
    m_nMoveOffRule = 0;
    NewGame(-1);
}

void CGame::OnUpdateMoveOffAnyDouble(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_nMoveOffRule == 0);
}

void CGame::OnMoveOffFirstDouble()
{
    if (m_bNetClient) return;
    m_nMoveOffRule = 1;
    NewGame(-1);
}

void CGame::OnUpdateMoveOffFirstDouble(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_nMoveOffRule == 1);
}

void CGame::OnMoveOffDouble46()
{
    if (m_bNetClient) return;
    m_nMoveOffRule = 2;
    NewGame(-1);
}

void CGame::OnUpdateMoveOffDouble46(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bNetClient);
    pCmdUI->SetCheck(m_nMoveOffRule == 2);
}

// --- End-turn modes: the new mode applies at the next end of a turn ---

void CGame::OnEndTurnManual()
{
    m_nEndTurnMode = ENDTURN_MANUAL;
}

void CGame::OnUpdateEndTurnManual(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nEndTurnMode == ENDTURN_MANUAL);
}

void CGame::OnEndTurnNormal()
{
    m_nEndTurnMode = ENDTURN_NORMAL;
}

void CGame::OnUpdateEndTurnNormal(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nEndTurnMode == ENDTURN_NORMAL);
}

void CGame::OnEndTurnAutomatic()
{
    m_nEndTurnMode = ENDTURN_AUTOMATIC;
}

void CGame::OnUpdateEndTurnAutomatic(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nEndTurnMode == ENDTURN_AUTOMATIC);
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
