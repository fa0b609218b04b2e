// The menu bar's Alt keys in both resource sets, and the status bar's pane modes, scrolling, animation
// timer and mouse forwarding.
#include "ShellTestEnv.h"

#include "game/res/Resource.h"
#include "game/shell/BmpStatusBar.h"
#include "game/shell/FrameMenuBar.h"
#include "platform/mfc/MsgBox.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QTest>

#include <optional>
#include <vector>

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
struct Message
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CRecordingWnd : public CFrameWnd
{
public:
    std::vector<Message> m_got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_got.push_back({message, wParam, lParam});
        return 0;
    }
};

class CTestApp : public CWinApp
{
};
} // namespace

TEST(FrameMenuBar, AltKeysPostThePopupCommandOfTheirMnemonic)
{
    struct Case
    {
        win32::Language lang;
        UINT nChar;
        UINT nRepCnt;
        std::optional<UINT> posted;
    } cases[] = {
        {win32::Language::English, 'G', 1, ID_MENUBAR_POPUP_FIRST},
        {win32::Language::English, 'O', 0, ID_MENUBAR_POPUP_FIRST + 1},
        {win32::Language::English, 'V', 1, ID_MENUBAR_POPUP_FIRST + 2},
        {win32::Language::English, '3', 1, ID_MENUBAR_POPUP_FIRST + 3},
        {win32::Language::English, 'N', 1, ID_MENUBAR_POPUP_FIRST + 4},
        {win32::Language::English, 'H', 1, ID_MENUBAR_POPUP_FIRST + 5},
        {win32::Language::English, 'G', 2, std::nullopt},  // a repeated key
        {win32::Language::English, 0x73, 1, std::nullopt}, // Alt+F4 is no mnemonic
        {win32::Language::English, 'g', 1, std::nullopt},  // a lower-case code is another key
        {win32::Language::English, 'X', 1, std::nullopt},
        // A Cyrillic mnemonic is the key that types it on the Russian layout: "&Игра" is B, "&Настройки
        // игры" Y, "&Вид" D, "Се&тевая игра" N, "&Справка" C.
        {win32::Language::Russian, 'B', 1, ID_MENUBAR_POPUP_FIRST},
        {win32::Language::Russian, 'Y', 1, ID_MENUBAR_POPUP_FIRST + 1},
        {win32::Language::Russian, 'D', 1, ID_MENUBAR_POPUP_FIRST + 2},
        {win32::Language::Russian, '3', 1, ID_MENUBAR_POPUP_FIRST + 3},
        {win32::Language::Russian, 'N', 1, ID_MENUBAR_POPUP_FIRST + 4},
        {win32::Language::Russian, 'C', 1, ID_MENUBAR_POPUP_FIRST + 5},
        {win32::Language::Russian, 'G', 1, std::nullopt},
        {win32::Language::Russian, 'B', 2, std::nullopt},
        {win32::Language::Russian, 0xD0, 1, std::nullopt},
    };
    CTestApp app;
    CRecordingWnd main;
    app.m_pMainWnd = &main;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << (c.lang == win32::Language::English ? "en " : "ru ") << c.nChar << " x" << c.nRepCnt);
        CRecordingWnd owner;
        CFrameMenuBar bar;
        const MenuResource* pMenu = FindMenu(IDR_MAINFRAME, c.lang);
        ASSERT_NE(pMenu, nullptr);
        ASSERT_TRUE(bar.CreateFromMenu(pMenu->items, nullptr, &owner, TBSTYLE_FLAT | TBSTYLE_LIST,
                                       CBRS_ALIGN_TOP, AFX_IDW_TOOLBAR));
        ASSERT_EQ(bar.m_nButtons, 7u);
        EXPECT_EQ(bar.GetItemID(0), static_cast<UINT>(ID_MENUBAR_SYSTEM));
        // Each popup's button underlines its mnemonic letter and makes no shortcut of it.
        for (int i = 1; i < 7; ++i)
        {
            auto* pButton = qobject_cast<QToolButton*>(bar.widgetForAction(bar.GetButtonAction(i)));
            ASSERT_NE(pButton, nullptr);
            EXPECT_EQ(pButton->text().toStdString(), bar.GetButtonText(i));
            EXPECT_NE(pButton->text().indexOf('&'), -1);
            EXPECT_TRUE(pButton->shortcut().isEmpty());
        }
        main.m_got.clear();
        bar.OnSysKeyDown(c.nChar, c.nRepCnt, 0);
        EXPECT_EQ(bar.m_bHandled != FALSE, c.posted.has_value());
        EXPECT_TRUE(main.m_got.empty()) << "the command is posted, not sent";
        QApplication::processEvents();
        if (c.posted)
        {
            ASSERT_EQ(main.m_got.size(), 1u);
            EXPECT_EQ(main.m_got[0].message, static_cast<UINT>(WM_COMMAND));
            EXPECT_EQ(LOWORD(main.m_got[0].wParam), *c.posted);
            EXPECT_EQ(HIWORD(main.m_got[0].wParam), 0);
        }
        else
        {
            EXPECT_TRUE(main.m_got.empty());
        }
    }
    app.m_pMainWnd = nullptr;
}

TEST(BmpStatusBar, ScrollOffsetsRunAndRestart)
{
    CStatusPaneInfo info;
    // Without repetition: 1..40 pixels out to the left, then in again from the right edge.
    std::vector<int> offsets;
    for (int i = 0; i < 43; ++i)
    {
        QRect r(0, 0, 100, 20);
        info.StepHScroll(&r, 40, -100);
        offsets.push_back(-r.left());
    }
    EXPECT_EQ(offsets[0], 1);
    EXPECT_EQ(offsets[39], 40);
    EXPECT_EQ(offsets[40], -100);
    EXPECT_EQ(offsets[41], -99);
    // With repetition the unit of text and two spaces flows without a jump.
    CStatusPaneInfo rep;
    int last = 0;
    for (int i = 0; i < 51; ++i)
    {
        QRect r(0, 0, 100, 20);
        rep.StepVScroll(&r, 50, 1);
        last = -r.top();
    }
    EXPECT_EQ(last, 1);
}

TEST(BmpStatusBar, PaneModesTimerAndMouse)
{
    CRecordingWnd owner;
    QWidget parent;
    parent.resize(400, 40);
    CBmpStatusBar bar;
    EXPECT_EQ(g_pStatusBar, &bar);
    const UINT ids[] = {0, ID_INDICATOR_PLACE, ID_INDICATOR_PENALTY, ID_INDICATOR_ELAPSED};
    ASSERT_TRUE(bar.CreateStatusBar(&parent, &owner, ids, 4, SBPS_STRETCH));
    EXPECT_EQ(bar.GetPaneStyle(0), SBPS_STRETCH);
    bar.setGeometry(0, 10, 400, 24);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // A progress pane keeps its first control; another kind deletes it; new indicators reset every pane.
    bar.GetPaneInfo(1)->SetMode(SPM_PROGRESS | SPM_SMOOTH);
    QProgressBar* first = bar.GetPaneInfo(1)->m_pProgress;
    ASSERT_NE(first, nullptr);
    bar.GetPaneInfo(1)->SetMode(SPM_PROGRESS);
    EXPECT_EQ(bar.GetPaneInfo(1)->m_pProgress, first);
    bar.GetPaneInfo(1)->SetMode(SPM_TEXT);
    EXPECT_EQ(bar.GetPaneInfo(1)->m_pProgress, nullptr);
    bar.GetPaneInfo(2)->SetMode(SPM_PROGRESS);
    bar.GetPaneInfo(3)->m_strText[1] = "own";
    bar.SetIndicators(ids, 4);
    EXPECT_EQ(bar.GetPaneInfo(2)->m_pProgress, nullptr);
    EXPECT_EQ(bar.GetPaneInfo(3)->m_strText[1], "");
    EXPECT_EQ(bar.GetPaneInfo(3)->m_nMode, static_cast<UINT>(SPM_TEXT));

    // A paint that finds an animated pane starts the timer; one that finds none stops it.
    bar.GetPaneInfo(0)->SetMode(SPM_TEXT | SPM_HSCROLL);
    bar.repaint();
    EXPECT_EQ(bar.m_nTimer, static_cast<UINT_PTR>(IDT_STATUS_ANIMATION));
    bar.GetPaneInfo(0)->SetMode(SPM_TEXT | 0x08000000u);
    bar.repaint();
    EXPECT_EQ(bar.m_nTimer, static_cast<UINT_PTR>(IDT_STATUS_ANIMATION));
    bar.GetPaneInfo(0)->SetMode(SPM_TEXT);
    bar.repaint();
    EXPECT_EQ(bar.m_nTimer, 0u);

    // Mouse messages reach the owner in the bar's own coordinates.
    QTest::mouseRelease(&bar, Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
    ASSERT_FALSE(owner.m_got.empty());
    EXPECT_EQ(owner.m_got.back().message, 0x0205u); // right button up
    EXPECT_EQ(LOWORD(owner.m_got.back().lParam), 10);
    EXPECT_EQ(HIWORD(owner.m_got.back().lParam), 5);

    // A creation without a window to live in reports itself.
    std::vector<std::string> boxes;
    CMessageBoxHookScope hook(
        [&](std::string_view text, std::string_view, UINT)
        {
            boxes.emplace_back(text);
            return IDOK;
        });
    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        CBmpStatusBar orphan;
        EXPECT_FALSE(orphan.CreateStatusBar(nullptr, &owner, ids, 4, SBPS_STRETCH));
    }
    EXPECT_EQ(boxes, (std::vector<std::string>{"Unable to create Statusbar.",
                                               "Не удалось создать строку состояния."}));
}
