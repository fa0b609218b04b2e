#pragma once
// The game's one top-level window. It owns the view with the game inside it, a rebar with the menu bar,
// the toolbar and the statistics bar, the status bar, a second copy of the frame menu for the menu bar's
// popups and the interface background picture. Commands go to the view (which offers them to the game)
// first, then to the frame's own table, then to the application.
#include "game/shell/BmpStatusBar.h"
#include "game/shell/FrameMenuBar.h"
#include "game/shell/StatisticsBar.h"
#include "game/scene/View3D.h"
#include "platform/mfc/Wnd.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class CMainFrame;

// The view the frame holds: the board scene's 3D view, with the game inside it.
using CFrameView = C3DView;

// What the owner-drawn menus offer the frame: they are installed on it, take toolbar 128's images and
// paint over the background picture. Registered by whoever provides them (g_pfnCreateMenuManager); the
// frame runs without them.
class IFrameMenuManager
{
public:
    virtual ~IFrameMenuManager() = default;
    virtual void InstallOnFrame(CMainFrame* pFrame) = 0;
    virtual void LoadToolbarImages(const ToolbarResource* pToolbar, const QPixmap& strip) = 0;
    virtual void SetBackground(CBitmap* pBitmap) = 0;
    // Called for every popup the frame builds, before it is shown the first time.
    virtual void AttachMenu(QMenu* pMenu) = 0;
};
extern std::unique_ptr<IFrameMenuManager> (*g_pfnCreateMenuManager)();

class CMainFrame : public QWidget, public CFrameWnd
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window from resource nIDResource (menu, accelerators, title) and runs OnCreate. FALSE
    // when a creation step failed.
    BOOL LoadFrame(UINT nIDResource);
    int OnCreate();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    BOOL IsIconic() const override { return isMinimized(); }
    void OnIdleUpdateCmdUI() override;
    int GetControlBarState(UINT nBarID) const override;
    void ShowControlBar(UINT nBarID, BOOL bShow) override;
    void ShowWindow(int nCmdShow);
    // Brings the frame, with the window manager's frame and title bar around it, inside the screen's work
    // area; a size and place that fit are left as they are. Run once the window manager has placed a frame
    // restored from maximised.
    void FitToWorkArea();
    // Whether a restore from maximised is still waiting for the window manager to place the window.
    bool IsFittingRestore() const { return m_restoreFit.isActive(); }
    // The window manager's frame around the window: its reported extents once it has framed the window,
    // else a title bar and thin edges.
    QMargins WindowFrameMargins() const;

    void OnActivate(BOOL bActive);

    // Frame pacing of the idle loop: a rendered frame is pending until the view has shown it (or, when
    // nothing changed, until the display's next refresh), so the loop renders at the display's pace
    // instead of spinning.
    bool IsFramePending() const;
    void OnMenuBarButton(UINT nID);
    void OnIgnoredCommand() {}
    void OnHelpFinder();

    // Frame commands and status panes.
    void OnRefreshStatistics();
    void OnToggleSpareFlag();
    void OnChooseBackground();
    void OnRecordTable();
    void OnUpdateRecordTable(CCmdUI*) {}
    void OnPlaceModeOff();
    void OnPlaceModeNextRecord();
    void OnPlaceModeProjected();
    void OnUpdatePlaceModeOff(CCmdUI* pCmdUI);
    void OnUpdatePlaceModeNextRecord(CCmdUI* pCmdUI);
    void OnUpdatePlaceModeProjected(CCmdUI* pCmdUI);
    void OnApplyBackground();
    void OnNetConnect();
    void OnNetState();
    void OnNetDisconnect();
    void OnUpdateNetConnect(CCmdUI* pCmdUI);
    void OnUpdateNetActive(CCmdUI* pCmdUI);
    void OnViewStatistics();
    void OnUpdateViewStatistics(CCmdUI* pCmdUI);
    void OnUpdatePlacePane(CCmdUI* pCmdUI);
    void OnUpdatePenaltyPane(CCmdUI* pCmdUI);
    void OnUpdateElapsedPane(CCmdUI* pCmdUI);
    void UpdatePromptPane(CCmdUI* pCmdUI);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

    // Where the frame asks the user for a picture file: TRUE and the path, or FALSE on Cancel. The default
    // shows the open-file dialog; tests put answers in.
    std::function<BOOL(std::string& strPath)> m_pfnChooseFile;
    // The popup the menu bar opens is run through this; the default runs it modally under the button.
    std::function<void(QMenu* pPopup, const QPoint& ptScreen)> m_pfnTrackPopup;

    CBmpStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CFrameMenuBar m_wndMenuBar;
    CReBar m_wndReBar;
    CStatisticsBar m_wndStatisticsBar;
    CFrameView m_wndView;
    std::unique_ptr<IFrameMenuManager> m_menuManager;
    std::vector<QMenu*> m_menu; // the popups of the second copy of menu 128
    CBitmap m_bmpBackground;
    bool m_bFailureReported = false; // a failed creation step has shown its own message

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPrompt(UINT nID);
    void WatchMenuPrompts(QMenu* pMenu);
    UINT m_nIDResource = 0;
    bool m_bClosing = false;
    // Runs once the window manager has placed a frame restored from maximised, and fits what it left.
    QTimer m_restoreFit;
};

extern int g_nPlaceMode;
extern BOOL g_bSpareFlag;
extern BOOL g_bStatisticsVisible;
extern std::string g_strBackgroundPath;
extern std::string g_strRequestedBackground;
