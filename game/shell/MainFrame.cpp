#include "game/shell/MainFrame.h"

#include "game/net/window/NetworkDlg.h"
#include "game/res/Resources.h"
#include "game/shell/OptionDialogs.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

std::unique_ptr<IFrameMenuManager> (*g_pfnCreateMenuManager)() = nullptr;
std::string g_strBackgroundPath; // until set, the default theme's MENU_BACK

namespace
{
// How long after a restore the window manager may still be placing the window.
constexpr int kRestoreSettleMs = 1000;

// Pictures of the frame's resources, drawn at build time into the Art folder.
constexpr const char* kToolbarStrip = "Art\\Toolbar128.bmp";
constexpr const char* kMenuBarStrip = "Art\\MenuBar131.bmp";

// Toolbar pictures show light grey where the button's own face shows through.
QPixmap LoadStrip(const char* name)
{
    CBitmap bitmap;
    if (!bitmap.LoadFromFile(name)) return QPixmap();
    QPixmap strip = bitmap.GetPixmap();
    strip.setMask(strip.createMaskFromColor(QColor(192, 192, 192)));
    return strip;
}

// The view asks for the brightness and the game's delays through the shell's option dialogs.
template <class View> void UseOptionDialogs(View& view)
{
    if constexpr (requires { view.m_pfnChooseBrightness; })
        view.m_pfnChooseBrightness = [](int& nValue) -> BOOL
        {
            CBrightnessDlg dlg;
            dlg.m_nBrightness = nValue;
            if (dlg.DoModal() != IDOK) return FALSE;
            nValue = dlg.m_nBrightness;
            return TRUE;
        };
    if constexpr (requires { view.m_pfnEditDelay; }) view.m_pfnEditDelay = &RunDelayDialog;
}

} // namespace

CMainFrame::CMainFrame()
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_restoreFit.setSingleShot(true);
    QObject::connect(&m_restoreFit, &QTimer::timeout, this, [this] { FitToWorkArea(); });
    // The game's records for the peer go out through the network window while one exists.
    m_wndView.m_pfnSendGamePacket = [](const void* pData, std::size_t nSize)
    {
        if (g_pNetworkDlg) g_pNetworkDlg->SendGamePacket(pData, nSize);
    };
}

CMainFrame::~CMainFrame()
{
    if (g_pNetworkDlg) OnNetDisconnect();
    qApp->removeEventFilter(this);
    m_bmpBackground.DeleteObject();
    for (QMenu* pMenu : m_menu)
        delete pMenu;
    m_menu.clear();
    if (m_menuManager) m_menuManager->SetBackground(nullptr);
    m_menuManager.reset();
    if (g_pMenuBar == &m_wndMenuBar) g_pMenuBar = nullptr;
    if (g_pBackgroundBitmap == &m_bmpBackground) g_pBackgroundBitmap = nullptr;
    SetActiveView(nullptr);
}

BOOL CMainFrame::LoadFrame(UINT nIDResource)
{
    m_nIDResource = nIDResource;
    std::string title;
    win32::LoadResString(nIDResource, title);
    setWindowTitle(QString::fromStdString(title));
    if (const AcceleratorTable* pAccel = FindAccelerators(nIDResource))
        AfxInstallAccelerators(this, *pAccel, this);
    return OnCreate() == 0 ? TRUE : FALSE;
}

int CMainFrame::OnCreate()
{
    const MenuResource* pMenu = FindMenu(m_nIDResource);
    const ToolbarResource* pToolbar = FindToolbar(m_nIDResource);
    if (!pMenu || !pToolbar) return -1;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The view, with the game inside it.
    if (!m_wndView.Create(this))
    {
        m_bFailureReported = true; // the graphics framework has said why the device could not be made
        return -1;
    }
    SetActiveView(&m_wndView);
    UseOptionDialogs(m_wndView);

    // The toolbar is made before the menu bar, which carries the same child id: the framework finds
    // the toolbar under that id.
    if (!m_wndToolBar.CreateEx(this, this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, CBRS_ALIGN_TOP,
                               AFX_IDW_TOOLBAR))
        return -1;
    const QPixmap toolbarStrip = LoadStrip(kToolbarStrip);
    if (!m_wndToolBar.LoadToolBar(pToolbar, toolbarStrip)) return -1;

    if (!m_wndMenuBar.CreateFromMenu(pMenu->items, this, this,
                                     TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TRANSPARENT, CBRS_ALIGN_TOP,
                                     AFX_IDW_TOOLBAR, LoadStrip(kMenuBarStrip)))
        return -1;

    if (!m_wndStatisticsBar.Create(this, IDD_STATISTICS_BAR, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR)) return -1;

    // A missing picture is no failure: the surfaces fall back to their plain look.
    if (g_strBackgroundPath.empty()) g_strBackgroundPath = DefaultThemeArtPath(THEME_KEY_MENU_BACK);
    m_bmpBackground.LoadFromFile(g_strBackgroundPath);
    g_pBackgroundBitmap = &m_bmpBackground;

    if (!m_wndReBar.Create(this, RBS_BANDBORDERS, CBRS_TOP, AFX_IDW_REBAR)) return -1;
    if (!m_wndReBar.AddBar(&m_wndMenuBar, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP, &m_bmpBackground)) return -1;
    if (!m_wndReBar.AddBar(&m_wndToolBar, RBBS_BREAK | RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP, &m_bmpBackground))
        return -1;
    if (!m_wndReBar.AddBar(&m_wndStatisticsBar, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP, &m_bmpBackground))
        return -1;
    REBARBANDINFO info{};
    m_wndMenuBar.GetBandInfo(&info);
    m_wndReBar.SetBandChildSize(0, static_cast<int>(info.cxMinChild), static_cast<int>(info.cyMinChild),
                                static_cast<int>(info.cxIdeal));

    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_PLACE, ID_INDICATOR_PENALTY,
                                      ID_INDICATOR_ELAPSED};
    if (!m_wndStatusBar.CreateStatusBar(this, this, indicators, 4, SBPS_STRETCH)) return -1;
    m_wndStatusBar.m_background.SetBitmap(&m_bmpBackground);
    for (int i = 0; i < 4; ++i)
    {
        m_wndStatusBar.GetPaneInfo(i)->SetMode(SPM_TRANSPARENT | SPM_TEXT);
        m_wndStatusBar.update();
    }
    m_wndStatusBar.SetPaneStyle(0, SBPS_STRETCH | SBPS_NOBORDERS);
    m_wndStatusBar.SetPaneStyle(1, SBPS_DISABLED | SBPS_NOBORDERS);
    m_wndStatusBar.SetPaneStyle(2, SBPS_DISABLED | SBPS_NOBORDERS);
    m_wndStatusBar.SetPaneStyle(3, 0);
    m_wndStatusBar.SetPaneText(0, win32::FormatResString(AFX_IDS_IDLEMESSAGE, {}));

    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndToolBar.m_pfnFlyBy = [this](UINT nID) { ShowPrompt(nID); };

    if (g_pfnCreateMenuManager) m_menuManager = g_pfnCreateMenuManager();
    if (m_menuManager)
    {
        m_menuManager->InstallOnFrame(this);
        m_menuManager->LoadToolbarImages(pToolbar, toolbarStrip);
        m_menuManager->SetBackground(&m_bmpBackground);
    }

    // The second copy of the menu: one popup per top-level item, the menu bar's source.
    const AcceleratorTable* pAccel = FindAccelerators(m_nIDResource);
    for (const MenuItem& item : pMenu->items)
    {
        QMenu* pPopup = nullptr;
        if (item.IsPopup())
        {
            pPopup = new QMenu;
            AfxBuildMenu(pPopup, item.popup, this, pAccel);
            WatchMenuPrompts(pPopup);
            if (m_menuManager) m_menuManager->AttachMenu(pPopup);
        }
        m_menu.push_back(pPopup);
    }
    g_pMenuBar = &m_wndMenuBar;

    layout->addWidget(&m_wndReBar);
    layout->addWidget(m_wndView.GetWidget(), 1);
    layout->addWidget(&m_wndStatusBar);
    // Alt with a key goes to the menu bar wherever the focus is inside the frame.
    qApp->installEventFilter(this);
    if (QWidget* pViewWidget = m_wndView.GetWidget()) pViewWidget->setFocus();

    m_wndView.LoadInterfaceTheme();
    m_wndView.m_game.NewGame(-1);
    return 0;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view first (it offers the game), then the frame's own table and the application's.
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnClose()
{
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The network window goes with the frame: its session ends now, and no window of it stays open.
    if (g_pNetworkDlg) OnNetDisconnect();
    QWidget::closeEvent(event);
}

void CMainFrame::ShowWindow(int nCmdShow)
{
    switch (nCmdShow)
    {
    case SW_HIDE:
        hide();
        break;
    case SW_SHOWMAXIMIZED:
        // Without a window manager nothing resizes a maximised window: give it the screen's work area
        // first, which a window manager would then confirm.
        // The normal geometry is what a window manager restores to later: the work area less its frame.
        if (QScreen* screen = this->screen())
            setGeometry(screen->availableGeometry().marginsRemoved(WindowFrameMargins()));
        showMaximized();
        break;
    case SW_MINIMIZE:
        showMinimized();
        break;
    default:
        showNormal();
        break;
    }
}

void CMainFrame::OnIdleUpdateCmdUI()
{
    m_wndToolBar.OnUpdateCmdUI(this);
    m_wndStatusBar.OnUpdateCmdUI(this);
}

int CMainFrame::GetControlBarState(UINT nBarID) const
{
    if (nBarID == AFX_IDW_TOOLBAR) return m_wndToolBar.isVisibleTo(&m_wndReBar) ? 1 : 0;
    if (nBarID == AFX_IDW_STATUS_BAR) return m_wndStatusBar.isVisibleTo(this) ? 1 : 0;
    return -1;
}

void CMainFrame::ShowControlBar(UINT nBarID, BOOL bShow)
{
    if (nBarID == AFX_IDW_TOOLBAR) m_wndToolBar.setVisible(bShow != FALSE);
    if (nBarID == AFX_IDW_STATUS_BAR) m_wndStatusBar.setVisible(bShow != FALSE);
}

QMargins CMainFrame::WindowFrameMargins() const
{
    // The extents the window manager published for the window (_NET_FRAME_EXTENTS), then the difference
    // between the frame's outer and inner geometry.
    if (const QWindow* pWindow = windowHandle())
    {
        const QMargins m = pWindow->frameMargins();
        if (m.top() > 0) return m;
    }
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame.top() > 0) return frame;
    const int edge = std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    return QMargins(edge,
                    std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), title.height() + 8) + edge,
                    edge, edge);
}

void CMainFrame::FitToWorkArea()
{
    QScreen* pScreen = screen();
    if (!pScreen || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QRect inner = geometry();
    const QRect room = pScreen->availableGeometry().marginsRemoved(WindowFrameMargins());
    QRect fitted = inner;
    fitted.setSize(inner.size().boundedTo(room.size()));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    if (fitted != inner) setGeometry(fitted);
}

void CMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) OnActivate(isActiveWindow() ? TRUE : FALSE);
    if (event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) &&
        !(windowState() & Qt::WindowMaximized))
    {
        // The window manager restores the window after the state change, in steps of its own: it moves the
        // frame by its new edge, gives it the normal size, and tells its place last. Until it has done, what
        // the frame knows of its size and place is not yet the manager's (at the state change, still the
        // maximised geometry): the fit waits for the manager, and then changes only what does not fit. The
        // normal size the frame was given before it was maximised may fill the work area and put the title
        // bar above the screen.
        m_restoreFit.start(kRestoreSettleMs);
    }
    QWidget::changeEvent(event);
}

void CMainFrame::OnActivate(BOOL bActive)
{
    m_wndView.m_bRenderReady = bActive;
}

bool CMainFrame::IsFramePending() const
{
    return m_wndView.IsFramePending();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier))
            if (const UINT vk = AfxVirtualKeyOf(key))
            {
                m_wndMenuBar.OnSysKeyDown(vk, key->isAutoRepeat() ? 2 : 1, 0);
                if (m_wndMenuBar.m_bHandled) return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void CMainFrame::OnMenuBarButton(UINT nID)
{
    m_wndMenuBar.PressButton(nID, TRUE);
    const int nButton = static_cast<int>(nID - (ID_MENUBAR_POPUP_FIRST - 1));
    const size_t nPopup = nID - ID_MENUBAR_POPUP_FIRST;
    QMenu* pPopup = nPopup < m_menu.size() ? m_menu[nPopup] : nullptr;
    if (pPopup)
    {
        const QRect r = m_wndMenuBar.GetItemRect(nButton);
        const QPoint pt = m_wndMenuBar.mapToGlobal(r.bottomLeft() + QPoint(0, 1));
        if (m_pfnTrackPopup)
            m_pfnTrackPopup(pPopup, pt);
        else
            pPopup->exec(pt);
    }
    // A button whose popup does not exist is only released.
    m_wndMenuBar.PressButton(nID, FALSE);
}

void CMainFrame::OnHelpFinder()
{
    // No help file comes with the game: say which file was looked for.
    const std::string path = QApplication::applicationFilePath().toStdString() + ".HLP";
    AfxMessageBox(win32::FormatResString(IDS_HELP_NOT_FOUND, {path}), MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::ShowPrompt(UINT nID)
{
    std::string text;
    if (nID) win32::LoadResString(nID, text);
    if (const auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    if (!nID) text = win32::FormatResString(AFX_IDS_IDLEMESSAGE, {});
    m_wndStatusBar.SetPaneText(0, text);
}

void CMainFrame::WatchMenuPrompts(QMenu* pMenu)
{
    // While a menu is open, pane 0 shows the prompt of the item under the pointer; the idle text comes
    // back when it closes.
    QObject::connect(pMenu, &QMenu::hovered, this, [this](QAction* a) { ShowPrompt(AfxGetActionId(a)); });
    QObject::connect(pMenu, &QMenu::aboutToHide, this, [this] { ShowPrompt(0); });
    for (QAction* a : pMenu->actions())
        if (a->menu()) WatchMenuPrompts(a->menu());
}

const AFX_MSGMAP* CMainFrame::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND_RANGE(ID_MENUBAR_POPUP_FIRST, ID_MENUBAR_POPUP_LAST, &CMainFrame::OnMenuBarButton),
        ON_COMMAND(ID_TILE_NEW_GAME, &CMainFrame::OnIgnoredCommand),
        ON_COMMAND(ID_TILE_CHANGE_LAYOUT, &CMainFrame::OnIgnoredCommand),
        ON_COMMAND(ID_MENUBAR_SYSTEM, &CMainFrame::OnIgnoredCommand),
        ON_COMMAND(ID_TILE_SPARE, &CMainFrame::OnIgnoredCommand),
        ON_COMMAND(ID_REFRESH_STATISTICS, &CMainFrame::OnRefreshStatistics),
        ON_COMMAND(ID_TOGGLE_SPARE_FLAG, &CMainFrame::OnToggleSpareFlag),
        ON_COMMAND(ID_CHOOSE_BACKGROUND, &CMainFrame::OnChooseBackground),
        ON_COMMAND_UPDATE(ID_RECORD_TABLE, &CMainFrame::OnRecordTable, &CMainFrame::OnUpdateRecordTable),
        ON_COMMAND_UPDATE(ID_PLACE_MODE_NEXT_RECORD, &CMainFrame::OnPlaceModeNextRecord,
                          &CMainFrame::OnUpdatePlaceModeNextRecord),
        ON_COMMAND_UPDATE(ID_PLACE_MODE_OFF, &CMainFrame::OnPlaceModeOff, &CMainFrame::OnUpdatePlaceModeOff),
        ON_COMMAND_UPDATE(ID_PLACE_MODE_PROJECTED, &CMainFrame::OnPlaceModeProjected,
                          &CMainFrame::OnUpdatePlaceModeProjected),
        ON_COMMAND(ID_APPLY_BACKGROUND, &CMainFrame::OnApplyBackground),
        ON_COMMAND_UPDATE(ID_NET_CONNECT, &CMainFrame::OnNetConnect, &CMainFrame::OnUpdateNetConnect),
        ON_COMMAND_UPDATE(ID_NET_DISCONNECT, &CMainFrame::OnNetDisconnect, &CMainFrame::OnUpdateNetActive),
        ON_COMMAND_UPDATE(ID_NET_STATE, &CMainFrame::OnNetState, &CMainFrame::OnUpdateNetActive),
        ON_COMMAND_UPDATE(ID_VIEW_STATISTICS, &CMainFrame::OnViewStatistics,
                          &CMainFrame::OnUpdateViewStatistics),
        ON_UPDATE_COMMAND_UI(ID_INDICATOR_PENALTY, &CMainFrame::OnUpdatePenaltyPane),
        ON_UPDATE_COMMAND_UI(ID_INDICATOR_ELAPSED, &CMainFrame::OnUpdateElapsedPane),
        ON_UPDATE_COMMAND_UI(ID_INDICATOR_PLACE, &CMainFrame::OnUpdatePlacePane),
        ON_COMMAND(ID_HELP_FINDER, &CMainFrame::OnHelpFinder),
        ON_COMMAND(ID_HELP, &CMainFrame::OnHelpFinder),
        ON_COMMAND(ID_CONTEXT_HELP, &CMainFrame::OnHelpFinder),
        ON_COMMAND(ID_DEFAULT_HELP, &CMainFrame::OnHelpFinder),
    };
    static const AFX_MSGMAP map{&CFrameWnd::GetThisMessageMap, entries};
    return &map;
}
