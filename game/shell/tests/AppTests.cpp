// The whole application under a virtual X server: start-up, the frame's bars and panes, its commands and
// the idle loop, and a game played to its end through menu commands.
#include "GameAppTest.h"
#include "ViewMousePlay.h"

#include "game/engine/Game.h"
#include "game/res/Resource.h"
#include "game/shell/MainFrame.h"
#include "game/shell/OrvaneApp.h"
#include "game/scene/GameDraw.h"
#include "game/scene/SceneGlobals.h"
#include "platform/d3d8/D3DWindow.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
// Runs the game from its Install folder, as it is installed, with every message box recorded.
class App : public GameAppTest
{
protected:
    std::string Pane(CMainFrame& f, int i) { return f.m_wndStatusBar.GetPaneText(i); }
    void Command(CMainFrame& f, UINT id) { f.SendMessage(WM_COMMAND, MAKELONG(id, 0), 0); }
};
} // namespace

TEST_F(App, StartsMaximisedWithItsBandsAndPanes)
{
    CMainFrame& f = Start();
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f.windowTitle().toStdString(), "Orvane");
    EXPECT_EQ(m_app.GetSplashWindow(), nullptr) << "the splash window goes once the frame is shown";
    // The start-up's maximise is no drag of the border: the first frames show the 3D background scaled to
    // the whole view, not the picture of the size the view was made with.
    D3DSURFACE_DESC background{};
    ASSERT_NE(g_pBackgroundSurface, nullptr);
    g_pBackgroundSurface->GetDesc(&background);
    EXPECT_FALSE(g_bSizing);
    EXPECT_EQ(QSize(int(background.Width), int(background.Height)),
              f.m_wndView.GetWidget()->size() * f.m_wndView.GetWidget()->devicePixelRatioF());

    ASSERT_EQ(f.m_wndReBar.GetBandCount(), 3);
    EXPECT_EQ(f.m_wndReBar.GetBandChild(0), &f.m_wndMenuBar);
    EXPECT_EQ(f.m_wndReBar.GetBandChild(1), &f.m_wndToolBar);
    EXPECT_EQ(f.m_wndReBar.GetBandChild(2), &f.m_wndStatisticsBar);
    // The toolbar starts the second row; the statistics bar stands beside it.
    EXPECT_GT(f.m_wndReBar.GetBandRect(1).top(), f.m_wndReBar.GetBandRect(0).top());
    EXPECT_EQ(f.m_wndReBar.GetBandRect(2).top(), f.m_wndReBar.GetBandRect(1).top());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.m_wndReBar.GetBandBitmap(i), &f.m_bmpBackground);

    ASSERT_EQ(f.m_wndStatusBar.GetCount(), 4);
    const UINT ids[] = {0, ID_INDICATOR_PLACE, ID_INDICATOR_PENALTY, ID_INDICATOR_ELAPSED};
    const UINT styles[] = {SBPS_STRETCH | SBPS_NOBORDERS, SBPS_DISABLED | SBPS_NOBORDERS,
                           SBPS_DISABLED | SBPS_NOBORDERS, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(f.m_wndStatusBar.GetItemID(i), ids[i]);
        EXPECT_EQ(f.m_wndStatusBar.GetPaneInfo(i)->m_nMode, SPM_TRANSPARENT | SPM_TEXT);
        if (i < 3)
        {
            EXPECT_EQ(f.m_wndStatusBar.GetPaneStyle(i), styles[i]) << i;
        }
    }

    // The menu is the menu bar: a picture button and one button per popup.
    EXPECT_EQ(f.m_wndMenuBar.m_nButtons, 7u);
    EXPECT_EQ(g_pMenuBar, &f.m_wndMenuBar);
    EXPECT_EQ(f.m_menu.size(), 6u);
    EXPECT_EQ(f.m_wndMenuBar.GetButtonText(1), "&Game");
    EXPECT_EQ(f.m_wndMenuBar.GetButtonText(6), "&Help");
    REBARBANDINFO info{};
    f.m_wndMenuBar.GetBandInfo(&info);
    EXPECT_EQ(info.cbSize, 80u);
    EXPECT_EQ(static_cast<int>(info.cxIdeal), f.m_wndMenuBar.m_cxTotal);
    EXPECT_GT(f.m_wndMenuBar.m_cxTotal, 0);
    // The toolbar is found under the framework's toolbar id, and the View menu shows and hides it.
    EXPECT_EQ(f.GetControlBarState(AFX_IDW_TOOLBAR), 1);
    Command(f, ID_VIEW_TOOLBAR);
    EXPECT_EQ(f.GetControlBarState(AFX_IDW_TOOLBAR), 0);
    EXPECT_TRUE(f.m_wndMenuBar.isVisible());

    // The first game has filled the statistics bar, white's count first.
    EXPECT_EQ(f.m_wndStatisticsBar.GetDlgItemText(IDC_STAT_DOUBLES), "Doubles: 0 / 0");
    EXPECT_TRUE(m_box.empty()) << m_box.front().text;

    // Restored from maximised, the frame fits the work area with room for its title bar above it.
    const QRect work = f.screen()->availableGeometry();
    f.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(ProcessUntil([&] { return !(f.windowState() & Qt::WindowMaximized); }));
    QApplication::processEvents();
    EXPECT_TRUE(work.contains(f.frameGeometry()))
        << f.frameGeometry().y() << " " << f.frameGeometry().height();
    EXPECT_GT(f.geometry().top(), work.top());
    EXPECT_TRUE(work.contains(f.geometry()));
}

TEST_F(App, FrameWithoutItsResourcesFailsCleanly)
{
    CMainFrame frame;
    EXPECT_FALSE(frame.LoadFrame(999));
    EXPECT_EQ(frame.m_wndReBar.GetBandCount(), 0);
    // An application without a main window renders nothing and asks for no more idle time.
    EXPECT_FALSE(m_app.OnIdle(0));
}

TEST_F(App, IdleLoopRendersWhileActiveAndStopsWhenMinimised)
{
    CMainFrame& f = Start();
    CIdleLoop loop(m_app);
    Activate(f);
    ASSERT_TRUE(ProcessUntil([&] { return m_app.m_nFramesRendered >= 5; }));
    // Panes 1 to 3 stay disabled through a nards game; pane 0 carries the game's prompt.
    EXPECT_TRUE(f.m_wndStatusBar.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_TRUE(f.m_wndStatusBar.GetPaneStyle(2) & SBPS_DISABLED);

    f.showMinimized();
    ASSERT_TRUE(ProcessUntil([&] { return f.IsIconic() != FALSE; }));
    EXPECT_FALSE(m_app.OnIdle(0));
    const unsigned long frozen = m_app.m_nFramesRendered;
    QTest::qWait(200);
    EXPECT_EQ(m_app.m_nFramesRendered, frozen);

    f.showMaximized();
    Activate(f);
    ASSERT_TRUE(ProcessUntil([&] { return m_app.m_nFramesRendered >= frozen + 5; }));

    // A window that is not the active one renders nothing.
    f.OnActivate(FALSE);
    const unsigned long inactive = m_app.m_nFramesRendered;
    m_app.OnIdle(0);
    EXPECT_EQ(m_app.m_nFramesRendered, inactive);
}

// With the board still, every pass still records its frame, but the screen is not redrawn; a camera drag
// shows again at once.
TEST_F(App, StillBoardIsRecordedEachPassButNotRedrawn)
{
    CMainFrame& f = Start();
    CIdleLoop loop(m_app);
    Activate(f);
    const auto* pWindow = dynamic_cast<const CD3DWindow*>(f.m_wndView.GetWidget());
    ASSERT_NE(pWindow, nullptr);
    // Generous limits: a loaded machine with the sanitizers paints slowly.
    ASSERT_TRUE(
        ProcessUntil([&] { return m_app.m_nFramesRendered >= 5 && pWindow->GetFramesShown() >= 1; }, 60000));
    const unsigned long shown = pWindow->GetFramesShown();
    const unsigned long rendered = m_app.m_nFramesRendered;
    ASSERT_TRUE(ProcessUntil([&] { return m_app.m_nFramesRendered >= rendered + 10; }, 60000));
    EXPECT_EQ(pWindow->GetFramesShown(), shown);

    f.m_wndView.OnRButtonDown(MK_RBUTTON, POINT{200, 200});
    f.m_wndView.OnMouseMove(MK_RBUTTON, POINT{240, 210});
    EXPECT_TRUE(ProcessUntil([&] { return pWindow->GetFramesShown() > shown; }, 60000));
    f.m_wndView.OnRButtonUp(MK_RBUTTON, POINT{240, 210});
}

// A frame that is not the active one (the player chats in the network window, or works elsewhere) shows
// what changes: the game, reached by an event as a peer's move is, and a new size at once; a still board
// draws nothing.
TEST_F(App, InactiveFrameShowsChangesOnlyAndAtOnce)
{
    CMainFrame& f = Start();
    CIdleLoop loop(m_app);
    Activate(f);
    const auto* pWindow = dynamic_cast<const CD3DWindow*>(f.m_wndView.GetWidget());
    ASSERT_NE(pWindow, nullptr);
    // Whatever is under way has ended: a resize (the background picture is scaled once it has), the fit of
    // a restored frame, and a frame on its way to the screen. (An active frame renders at every pass, so
    // only an inactive one ever has no frame on its way.)
    auto settle = [&]
    {
        EXPECT_TRUE(
            ProcessUntil([&] { return !g_bSizing && !f.IsFittingRestore() && !f.IsFramePending(); }, 60000))
            << "the frame never stood still";
    };
    ASSERT_TRUE(ProcessUntil([&] { return pWindow->GetNewFramesPresented() > 0; }, 60000));
    f.OnActivate(FALSE);
    settle();

    // Still: nothing is presented anew, nothing reaches the screen.
    unsigned long shown = pWindow->GetFramesShown(), presented = pWindow->GetNewFramesPresented();
    QTest::qWait(500);
    EXPECT_EQ(pWindow->GetNewFramesPresented(), presented);
    EXPECT_EQ(pWindow->GetFramesShown(), shown);

    // A new size: the frame on the screen is drawn at it, not the old one stretched; then it is still again.
    f.showNormal();
    f.resize(700, 500);
    const QWidget* pView = f.m_wndView.GetWidget();
    EXPECT_TRUE(ProcessUntil(
        [&]
        {
            return f.m_wndView.m_backBufferDesc.Width == UINT(pView->width() * pView->devicePixelRatioF()) &&
                   pWindow->GetNewFramesPresented() > presented && pWindow->GetFramesShown() > shown &&
                   !f.IsFramePending();
        },
        60000))
        << "the back buffer is " << f.m_wndView.m_backBufferDesc.Width << " wide for a view "
        << pView->width() << " wide";
    settle();
    shown = pWindow->GetFramesShown();
    presented = pWindow->GetNewFramesPresented();
    QTest::qWait(500);
    EXPECT_EQ(pWindow->GetNewFramesPresented(), presented);

    // The game changes in an event of its own, as a packet from the peer arrives.
    CGame& g = f.m_wndView.m_game;
    ASSERT_TRUE(g.m_bWaitingForRoll);
    QTimer::singleShot(0, [&] { Command(f, ID_GAME_ROLL); });
    EXPECT_TRUE(ProcessUntil([&] { return pWindow->GetFramesShown() > shown && !f.IsFramePending(); }, 60000))
        << "the roll is not on the screen";
    EXPECT_GT(pWindow->GetNewFramesPresented(), presented);
    EXPECT_FALSE(f.m_wndView.m_bRenderReady);
}

TEST_F(App, DemoGamePlaysToItsEndThroughMenuCommands)
{
    CMainFrame& f = Start();
    CIdleLoop loop(m_app);
    Activate(f);
    const int savedMove = g_nMoveDelay, savedRoll = g_nRollDelay;
    g_nMoveDelay = 0;
    g_nRollDelay = 0;
    CGame& g = f.m_wndView.m_game;
    Command(f, ID_VARIANT_SHORT);
    Command(f, ID_PLAY_DEMO);
    Command(f, ID_GAME_NEW);
    ASSERT_TRUE(ProcessUntil(
        [&]
        {
            if (g.m_bWaitingForRoll) Command(f, ID_GAME_ROLL);
            return g.m_bGameOver != FALSE;
        },
        120000));
    g_nMoveDelay = savedMove;
    g_nRollDelay = savedRoll;
    // The statistics followed the game; short nards also counts beaten stones.
    EXPECT_NE(f.m_wndStatisticsBar.GetDlgItemText(IDC_STAT_ROLLED), "Total rolled: 0 / 0");
    EXPECT_EQ(f.m_wndStatisticsBar.GetDlgItemText(IDC_STAT_HITS).rfind("Beaten: ", 0), 0u);
    ASSERT_FALSE(m_box.empty()) << "the winner is announced";
    for (const RecordedBox& box : m_box)
        EXPECT_EQ(box.caption, "Orvane");

    // The next refresh in long nards empties the "Beaten" static.
    Command(f, ID_VARIANT_LONG);
    Command(f, ID_REFRESH_STATISTICS);
    EXPECT_EQ(f.m_wndStatisticsBar.GetDlgItemText(IDC_STAT_HITS), "");
}

TEST_F(App, PromptPaneKeepsMenuPromptsAndTakesTheGamesPromptBack)
{
    CMainFrame& f = Start();
    CGame& g = f.m_wndView.m_game;
    const std::string idle = "   ";
    f.m_wndStatusBar.SetPaneText(0, idle);
    g.m_nPromptId = IDS_PROMPT_WAIT_OPPONENT;
    f.UpdatePromptPane(nullptr);
    const std::string prompt = win32::LoadResString(win32::Language::English, IDS_PROMPT_WAIT_OPPONENT);
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(Pane(f, 0), prompt);

    // A toolbar button's prompt is shown while the pointer rests on it, and is not overwritten.
    f.m_wndToolBar.m_pfnFlyBy(ID_GAME_NEW);
    const std::string menuPrompt = Pane(f, 0);
    EXPECT_EQ(menuPrompt, "Start a new game (with currently selected rules and settings)");
    g.m_nPromptId = IDS_PROMPT_CLICK_TO_ROLL;
    f.UpdatePromptPane(nullptr);
    EXPECT_EQ(Pane(f, 0), menuPrompt);
    // The pointer leaves: the idle text comes back, then the game's prompt.
    f.m_wndToolBar.m_pfnFlyBy(0);
    EXPECT_EQ(Pane(f, 0), idle);
    f.UpdatePromptPane(nullptr);
    EXPECT_EQ(Pane(f, 0), win32::LoadResString(win32::Language::English, IDS_PROMPT_CLICK_TO_ROLL));
    // Prompt id 0 empties the pane.
    g.m_nPromptId = 0;
    f.UpdatePromptPane(nullptr);
    EXPECT_EQ(Pane(f, 0), "");
}

TEST_F(App, MenuBarOpensThePopupUnderItsButton)
{
    CMainFrame& f = Start();
    std::vector<QMenu*> opened;
    bool pressedWhileOpen = false;
    f.m_pfnTrackPopup = [&](QMenu* pPopup, const QPoint&)
    {
        opened.push_back(pPopup);
        pressedWhileOpen = f.m_wndMenuBar.IsButtonPressed(ID_MENUBAR_POPUP_FIRST + 2);
    };
    // Alt+V, as the view hands it to the menu bar: posted, carried out in a later pass.
    f.m_wndMenuBar.OnSysKeyDown('V', 1, 0);
    EXPECT_TRUE(f.m_wndMenuBar.m_bHandled);
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(ProcessUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], f.m_menu[2]);
    EXPECT_TRUE(pressedWhileOpen);
    EXPECT_FALSE(f.m_wndMenuBar.IsButtonPressed(ID_MENUBAR_POPUP_FIRST + 2));

    // Alt and the key of "G" under a Russian layout, where it types "п", pressed on the view: the key's
    // place counts, so the Game popup opens.
    opened.clear();
    QKeyEvent altG(QEvent::KeyPress, 0x41F, Qt::AltModifier, 42, 0x6cf, 0, QString::fromUtf8("п"));
    QApplication::sendEvent(f.m_wndView.GetWidget(), &altG);
    ASSERT_TRUE(ProcessUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], f.m_menu[0]);

    // A popup command without a popup only presses and releases its button.
    opened.clear();
    Command(f, ID_MENUBAR_POPUP_FIRST + 10);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(f.m_wndMenuBar.IsButtonPressed(ID_MENUBAR_POPUP_FIRST + 10));

    // The ignored commands are enabled and do nothing.
    for (UINT id : {ID_TILE_NEW_GAME, ID_TILE_CHANGE_LAYOUT, ID_MENUBAR_SYSTEM, ID_TILE_SPARE})
        EXPECT_TRUE(AfxIsCommandEnabled(&f, id)) << id;
}

TEST_F(App, HelpAboutAndBackgroundCommands)
{
    CMainFrame& f = Start();
    // The help file looked for, named in the message of the resource set.
    const std::string help = QApplication::applicationFilePath().toStdString() + ".HLP";
    for (auto [lang, text] :
         {std::pair{win32::Language::English, "Cannot open the help file " + help + "."},
          std::pair{win32::Language::Russian, "Не удаётся открыть файл справки " + help + "."}})
    {
        win32::SetResourceLanguage(lang);
        for (UINT id : {ID_HELP_FINDER, ID_HELP, ID_CONTEXT_HELP})
        {
            m_box.clear();
            Command(f, id);
            ASSERT_EQ(m_box.size(), 1u) << id;
            EXPECT_EQ(m_box[0].text, text);
            EXPECT_EQ(m_box[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        }
    }
    win32::SetResourceLanguage(win32::Language::English);

    int aboutRuns = 0;
    {
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                ++aboutRuns;
                EXPECT_EQ(d.GetTemplateId(), 100u);
                d.EndDialog(IDOK);
            });
        Command(f, ID_APP_ABOUT);
    }
    EXPECT_EQ(aboutRuns, 1);

    // A picture that does not load: the message with its path, and the old picture stays.
    const bool hadPicture = f.m_bmpBackground.HasPicture();
    const std::string before = g_strBackgroundPath;
    m_box.clear();
    g_strRequestedBackground = "Art\\NoSuchPicture.bmp";
    f.PostMessage(WM_COMMAND, MAKELONG(ID_APPLY_BACKGROUND, 0), 0);
    ASSERT_TRUE(ProcessUntil([&] { return !m_box.empty(); }));
    EXPECT_EQ(m_box[0].text, "Cant load a picture: Art\\NoSuchPicture.bmp");
    EXPECT_EQ(m_box[0].type & MB_ICONMASK, MB_ICONHAND);
    EXPECT_EQ(g_strBackgroundPath, before);
    EXPECT_EQ(f.m_bmpBackground.HasPicture(), hadPicture);

    // Statistics bar off and on; Disconnect without a network window still works.
    Command(f, ID_VIEW_STATISTICS);
    EXPECT_FALSE(f.m_wndStatisticsBar.isVisible());
    Command(f, ID_VIEW_STATISTICS);
    EXPECT_TRUE(f.m_wndStatisticsBar.isVisible());
    f.m_wndView.m_game.m_bNetworkGame = 1;
    f.OnNetDisconnect();
    EXPECT_EQ(f.m_wndView.m_game.m_bNetworkGame, 0);
}

TEST_F(App, GameAgainstTheComputerPlayedByMouseOnTheView)
{
    CMainFrame& f = Start();
    CIdleLoop loop(m_app);
    Activate(f);
    CGame& g = f.m_wndView.m_game;
    const int savedMove = g_nMoveDelay, savedRoll = g_nRollDelay;
    g_nMoveDelay = 1;
    g_nRollDelay = 1;
    Command(f, ID_VARIANT_LONG);
    Command(f, ID_PLAY_WHITE);
    Command(f, ID_GAME_NEW);

    QElapsedTimer t;
    t.start();
    while (!g.m_bGameOver && t.elapsed() < 240000 && !HasFailure())
    {
        if (g.m_pos.nSide == SIDE_WHITE && g.m_nPickSources > 0 && !g.m_bComputerMoving)
            viewmouse::MoveOneStone(f);
        else if (g.m_bWaitingForRoll)
            viewmouse::ClickToRoll(f);
        else
            QApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    g_nMoveDelay = savedMove;
    g_nRollDelay = savedRoll;
    EXPECT_TRUE(g.m_bGameOver);
    ASSERT_FALSE(m_box.empty()) << "the winner is announced";
    EXPECT_NE(f.m_wndStatisticsBar.GetDlgItemText(IDC_STAT_ROLLED), "Total rolled: 0 / 0");
}
