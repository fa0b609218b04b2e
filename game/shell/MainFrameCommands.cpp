// The commands and status panes the main frame carries out itself.
#include "game/shell/MainFrame.h"
#include "game/shell/OptionDialogs.h"

#include "game/net/window/NetworkDlg.h"

#include "platform/mfc/MsgBox.h"
#include "platform/win32/Clock.h"
#include "platform/win32/StringTable.h"

#include <QFileDialog>

#include <algorithm>
#include <cctype>
#include <cstdio>

// Place pane mode: 0 hides the place, 1 ranks the time elapsed so far, 2 ranks a projected
// finishing time.
int g_nPlaceMode = 1;
BOOL g_bSpareFlag = 1;
BOOL g_bStatisticsVisible = 1;

namespace
{
// Loads the format string with id nID and fills in two ints, one per player slot [0] and [1];
// longer results are cut at 255 characters.
std::string Format(UINT nID, int a, int b)
{
    std::string format;
    win32::LoadResString(nID, format);
    char buf[256];
    std::snprintf(buf, sizeof buf, format.c_str(), a, b);
    return buf;
}
} // namespace

// Does nothing without a game. The stones-hit line is filled only when Variant() is 1; otherwise
// it is set empty, so a line left from an earlier game disappears.
void CMainFrame::OnRefreshStatistics()
{
    CGame* pGame = g_pGame;
    if (!pGame) return;
    m_wndStatisticsBar.SetDlgItemText(IDC_STAT_DOUBLES,
                                      Format(IDS_STAT_DOUBLES, pGame->m_nDoubles[0], pGame->m_nDoubles[1]));
    m_wndStatisticsBar.SetDlgItemText(
        IDC_STAT_ROLLED, Format(IDS_STAT_PIPS_ROLLED, pGame->m_nPipsRolled[0], pGame->m_nPipsRolled[1]));
    m_wndStatisticsBar.SetDlgItemText(
        IDC_STAT_SKIPPED, Format(IDS_STAT_PIPS_SKIPPED, pGame->m_nPipsSkipped[0], pGame->m_nPipsSkipped[1]));
    m_wndStatisticsBar.SetDlgItemText(
        IDC_STAT_HITS, pGame->Variant() == 1
                           ? Format(IDS_STAT_STONES_HIT, pGame->m_nStonesHit[0], pGame->m_nStonesHit[1])
                           : std::string());
}

// With pCmdUI the text goes through the update handler. Without it, pane 0 is written directly,
// but only under the rule below. A prompt id of 0 gives empty text.
void CMainFrame::UpdatePromptPane(CCmdUI* pCmdUI)
{
    CGame& game = m_wndView.m_game;
    std::string text;
    if (game.m_nPromptId) win32::LoadResString(game.m_nPromptId, text);
    if (pCmdUI)
    {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
        return;
    }
    // Only over the idle text or our own last prompt: a menu or toolbar prompt stays until the
    // framework puts the idle text back.
    const std::string current = m_wndStatusBar.GetPaneText(0);
    if (current == win32::FormatResString(AFX_IDS_IDLEMESSAGE, {}) || current == game.m_strLastPrompt)
    {
        m_wndStatusBar.SetPaneText(0, text);
        // Remembered so the next call recognises this text as its own and may replace it.
        game.m_strLastPrompt = text;
    }
}

// Pane 3. It is disabled while the timer is inactive or reads zero. Without pCmdUI that path
// leaves the pane's text and style as they were.
void CMainFrame::OnUpdateElapsedPane(CCmdUI* pCmdUI)
{
    const CPiramidka& t = m_wndView.m_piramidka;
    const DWORD elapsed = t.m_bActive ? t.GetElapsedTime() : 0;
    if (!t.m_bActive || elapsed == 0)
    {
        if (pCmdUI) pCmdUI->Enable(FALSE);
        return;
    }
    std::string time;
    FormatElapsedTime(elapsed, time);
    const std::string text = "  " + time;
    if (pCmdUI)
    {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
        return;
    }
    // Style 0 removes the disabled and no-borders look a quiet period may have set.
    m_wndStatusBar.SetPaneStyle(3, 0);
    m_wndStatusBar.SetPaneText(3, text);
}

// Pane 2 shows a nonzero penalty as " +time". While the timer is inactive nothing is touched. The
// text reaches the pane only through pCmdUI, while the style is set either way.
void CMainFrame::OnUpdatePenaltyPane(CCmdUI* pCmdUI)
{
    const CPiramidka& t = m_wndView.m_piramidka;
    if (!t.m_bActive) return;
    if (t.m_dwPenalty != 0)
    {
        std::string time;
        FormatElapsedTime(t.m_dwPenalty, time);
        if (pCmdUI) pCmdUI->Enable(TRUE);
        m_wndStatusBar.SetPaneStyle(2, 0);
        if (pCmdUI) pCmdUI->SetText(" +" + time);
        return;
    }
    if (pCmdUI) pCmdUI->Enable(FALSE);
    m_wndStatusBar.SetPaneStyle(2, SBPS_DISABLED | SBPS_NOBORDERS);
}

void CMainFrame::OnUpdatePlacePane(CCmdUI* pCmdUI)
{
    const CPiramidka& t = m_wndView.m_piramidka;
    // Pane 1 is greyed and borderless when placing is off or the clock is stopped.
    if (g_nPlaceMode == 0 || !t.m_bActive || !t.m_bClockRunning)
    {
        if (pCmdUI) pCmdUI->Enable(FALSE);
        m_wndStatusBar.SetPaneStyle(1, SBPS_DISABLED | SBPS_NOBORDERS);
        return;
    }
    // Reading the time only here keeps a stopped clock from being queried.
    const DWORD elapsed = t.GetElapsedTime(); // the clock runs here
    // 10 means no place and shows as "---"; places 0..9 show as 1..10.
    int place = 10;
    if (g_nPlaceMode == 1)
    {
        place = t.m_records.GetPlace(elapsed / 1000);
    }
    else if (g_nPlaceMode == 2)
    {
        // Needs some tiles removed. Example: 120000 ms elapsed, 144 start tiles, 104 left: 40
        // removed, 3000 ms per tile, projected 120000 + 104*3000 = 432000 ms, ranked as 432 s.
        if (elapsed != 0 && t.m_nTilesOnBoard != t.m_nStartTiles && t.m_nStartTiles > t.m_nTilesOnBoard)
        {
            const double perTile = static_cast<double>(elapsed) / (t.m_nStartTiles - t.m_nTilesOnBoard);
            const long long projected =
                static_cast<long long>(elapsed) + static_cast<long long>(t.m_nTilesOnBoard * perTile);
            place = t.m_records.GetPlace(static_cast<UINT>(static_cast<int>(projected) / 1000));
        }
    }
    bool hasRecord = false;
    UINT seconds = 0;
    const int count = static_cast<int>(t.m_records.m_entries.size());
    if (count > 0)
    {
        // The place is clamped to the last entry, so place 10 in a ten-entry table reads entry 9.
        // 0xFFFFFFFF marks an entry without a time and selects IDS_PLACE_NONE.
        seconds = t.m_records.m_entries[static_cast<size_t>(std::min(place, count - 1))]->m_nSeconds;
        hasRecord = seconds != 0xFFFFFFFFu;
    }
    const std::string placeText = place < 10 ? std::to_string(place + 1) + "  " : std::string("---");
    std::string text;
    if (hasRecord)
    {
        std::string format;
        win32::LoadResString(IDS_PLACE_FORMAT, format);
        char buf[128];
        // The record's seconds go in as minutes and seconds: 432 gives 7 and 12.
        std::snprintf(buf, sizeof buf, format.c_str(), placeText.c_str(), static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
        text = buf;
    }
    else
    {
        win32::LoadResString(IDS_PLACE_NONE, text);
    }
    m_wndStatusBar.SetPaneStyle(1, 0);
    if (pCmdUI)
    {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(text);
    }
    else
    {
        m_wndStatusBar.SetPaneText(1, text);
    }
}

void CMainFrame::OnPlaceModeOff()
{
    g_nPlaceMode = 0;
}

void CMainFrame::OnPlaceModeNextRecord()
{
    g_nPlaceMode = 1;
}

void CMainFrame::OnPlaceModeProjected()
{
    g_nPlaceMode = 2;
}

// Exactly one of the three place-mode items shows the radio mark.
void CMainFrame::OnUpdatePlaceModeOff(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(g_nPlaceMode == 0);
}

void CMainFrame::OnUpdatePlaceModeNextRecord(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(g_nPlaceMode == 1);
}

void CMainFrame::OnUpdatePlaceModeProjected(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(g_nPlaceMode == 2);
}

void CMainFrame::OnToggleSpareFlag()
{
    // The flag is only flipped here; this file does not read it.
    g_bSpareFlag = g_bSpareFlag ? 0 : 1;
}

void CMainFrame::OnViewStatistics()
{
    g_bStatisticsVisible = g_bStatisticsVisible ? 0 : 1;
    // Shows or hides the bar to match the flag just flipped.
    m_wndStatisticsBar.ShowWindow(g_bStatisticsVisible ? SW_SHOW : SW_HIDE);
}

void CMainFrame::OnUpdateViewStatistics(CCmdUI* pCmdUI)
{
    // Checked only when the flag holds exactly 1, which is all the toggle ever stores.
    pCmdUI->SetCheck(g_bStatisticsVisible == 1);
}

void CMainFrame::OnChooseBackground()
{
    // The chooser starts at the picture in use. On Cancel nothing changes.
    std::string path = g_strBackgroundPath;
    BOOL ok = FALSE;
    if (m_pfnChooseFile)
    {
        ok = m_pfnChooseFile(path);
    }
    else
    {
        const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(path),
                                                            QString::fromStdString(
                                                                win32::LoadResString(IDS_FILTER_BITMAPS)));
        ok = !chosen.isEmpty();
        path = chosen.toStdString();
    }
    if (!ok) return;
    // The choice goes through g_strRequestedBackground, the same path OnApplyBackground reads.
    g_strRequestedBackground = path;
    OnApplyBackground();
}

void CMainFrame::OnApplyBackground()
{
    CBitmap loaded;
    // If loading fails, the message names the path and the old picture and g_strBackgroundPath
    // stay as they were.
    if (!loaded.LoadFromFile(g_strRequestedBackground))
    {
        std::string format;
        win32::LoadResString(IDS_CANT_LOAD_PICTURE, format);
        char buf[1024];
        std::snprintf(buf, sizeof buf, format.c_str(), g_strRequestedBackground.c_str());
        AfxMessageBox(buf, MB_ICONHAND);
        return;
    }
    // The same object takes the new picture, so every holder that points at it sees it.
    m_bmpBackground.DeleteObject();
    // The path is recorded only after the picture has loaded.
    g_strBackgroundPath = g_strRequestedBackground;
    m_bmpBackground.Attach(loaded.GetPixmap());
    // Every rebar band, the owner-drawn menus if installed, and the status bar get the shared
    // object.
    for (int i = 0; i < m_wndReBar.GetBandCount(); ++i)
        m_wndReBar.SetBandBitmap(i, &m_bmpBackground);
    if (m_menuManager) m_menuManager->SetBackground(&m_bmpBackground);
    m_wndStatusBar.m_background.SetBitmap(&m_bmpBackground);
    // Repaints each bar so the new picture shows at once.
    for (QWidget* w : std::initializer_list<QWidget*>{&m_wndMenuBar, &m_wndToolBar, &m_wndStatisticsBar,
                                                      &m_wndReBar, &m_wndStatusBar})
        w->update();
}

void CMainFrame::OnRecordTable()
{
    CRecordTableDlg dlg;
    const CPiramidka& tiles = m_wndView.m_piramidka;
    std::string layout = tiles.m_strLayoutName;
    // Trailing blanks of the layout name are dropped before it goes into the title.
    while (!layout.empty() && std::isspace(static_cast<unsigned char>(layout.back())))
        layout.pop_back();
    std::string format;
    win32::LoadResString(IDS_LAYOUT_TITLE, format);
    char buf[512];
    std::snprintf(buf, sizeof buf, format.c_str(), layout.c_str());
    dlg.m_strTitle = buf;
    tiles.m_records.FormatTable(dlg.m_strTable);
    const UINT seconds = tiles.GetElapsedTime() / 1000;
    // Selects the row the current time would take, or -1 for no selection when the time does not
    // qualify.
    dlg.m_nSelection = tiles.m_records.Qualifies(seconds) ? tiles.m_records.GetPlace(seconds) : -1;
    dlg.DoModal();
}

void CMainFrame::OnNetConnect()
{
    // At most one network window; a second Connect only returns.
    if (g_pNetworkDlg) return;
    auto* pDlg = new CNetworkDlg;
    g_pNetworkDlg = pDlg;
    pDlg->m_hIcon = windowIcon();
    pDlg->Create();
    // Showing the window starts the connection set-up. The game stays local until the session has its
    // peer: the window then switches it into network play, and out again when the session ends.
    pDlg->ShowWindow(SW_SHOWNORMAL);
}

void CMainFrame::OnNetState()
{
    if (g_pNetworkDlg) g_pNetworkDlg->ShowWindow(SW_SHOWNORMAL);
}

// The game leaves network play even when no window exists.
void CMainFrame::OnNetDisconnect()
{
    if (g_pNetworkDlg)
    {
        DestroyNetworkWindow(g_pNetworkDlg);
        g_pNetworkDlg = nullptr;
    }
    m_wndView.m_game.OnNetworkEnd();
}

void CMainFrame::OnUpdateNetConnect(CCmdUI* pCmdUI)
{
    // Connect is enabled exactly when no network window exists; OnUpdateNetActive enables the
    // state and disconnect items in the opposite case.
    pCmdUI->Enable(g_pNetworkDlg == nullptr);
}

void CMainFrame::OnUpdateNetActive(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_pNetworkDlg != nullptr);
}
