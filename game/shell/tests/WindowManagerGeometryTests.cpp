// The frame and the dialogs under a window manager, whose frame and title bar change where a restored
// window lands and what a title bar has room for. Run under openbox (the test's WM option).
#include "GameAppTest.h"
#include "XcbAtom.h"

#include "game/net/window/NetworkDlg.h"
#include "game/res/Resource.h"
#include "game/res/Resources.h"
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/QtFramework.h"

#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <utility>
#include <vector>

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
class WindowManager : public GameAppTest
{
protected:
    // The window manager's frame around a shown window, once it has framed it.
    static QMargins FramedMargins(QWidget& w)
    {
        QMargins m;
        ProcessUntil(
            [&]
            {
                m = w.windowHandle() ? w.windowHandle()->frameMargins() : QMargins();
                return m.top() > 0;
            },
            10000);
        return m;
    }

    // Maximises or restores the frame as a pager or the title bar's buttons do: a _NET_WM_STATE request to
    // the root window, which the window manager carries out.
    static void AskManagerToMaximise(QWidget& w, bool bMaximise)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr);
        xcb_connection_t* c = x11->connection();
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = static_cast<xcb_window_t>(w.winId());
        e.type = InternAtom(c, "_NET_WM_STATE");
        e.data.data32[0] = bMaximise ? 1 : 0; // add, remove
        e.data.data32[1] = InternAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
        e.data.data32[2] = InternAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
        e.data.data32[3] = 2; // from a pager, as the user asked for it
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }
};
} // namespace

TEST_F(WindowManager, RestoredFromTheMaximisedStartTheTitleBarIsOnTheScreen)
{
    CMainFrame& f = Start();
    ASSERT_TRUE(ProcessUntil([&] { return (f.windowState() & Qt::WindowMaximized) != 0; }));
    const QMargins frame = FramedMargins(f);
    ASSERT_GT(frame.top(), 0) << "no window manager framed the window";
    const QRect work = f.screen()->availableGeometry();

    f.ShowWindow(SW_SHOWNORMAL);
    // The window manager places the restored window in steps of its own.
    ASSERT_TRUE(
        ProcessUntil([&] { return !(f.windowState() & Qt::WindowMaximized) && !f.IsFittingRestore(); }));
    const QRect outer = f.geometry().marginsAdded(f.windowHandle()->frameMargins());
    EXPECT_TRUE(work.contains(outer))
        << "frame " << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
        << " in a work area of " << work.width() << "x" << work.height();
    EXPECT_LT(f.width(), work.width() + 1);
    EXPECT_LT(f.height(), work.height() - frame.top() + 1);
}

// A size and place the user gave the restored frame, which fit the work area, are where the manager's restore
// takes it back to: the maximised geometry the frame still has when the state changes is not taken for them.
TEST_F(WindowManager, RestoredByTheManagerTheFrameKeepsTheSizeTheUserGaveIt)
{
    CMainFrame& f = Start();
    ASSERT_TRUE(ProcessUntil([&] { return (f.windowState() & Qt::WindowMaximized) != 0; }));
    ASSERT_GT(FramedMargins(f).top(), 0) << "no window manager framed the window";
    const QRect work = f.screen()->availableGeometry();
    auto restoreSettled = [&] { return !(f.windowState() & Qt::WindowMaximized) && !f.IsFittingRestore(); };

    AskManagerToMaximise(f, false);
    ASSERT_TRUE(ProcessUntil(restoreSettled));
    const QRect given(work.topLeft() + QPoint(100, 80), QSize(901, 538));
    f.setGeometry(given);
    ASSERT_TRUE(ProcessUntil([&] { return f.geometry() == given; }));

    AskManagerToMaximise(f, true);
    ASSERT_TRUE(
        ProcessUntil([&] { return (f.windowState() & Qt::WindowMaximized) && f.size() != given.size(); }));
    AskManagerToMaximise(f, false);
    ASSERT_TRUE(ProcessUntil(restoreSettled));
    EXPECT_TRUE(ProcessUntil([&] { return f.geometry() == given; }))
        << "restored at " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
    EXPECT_TRUE(work.contains(f.geometry().marginsAdded(f.windowHandle()->frameMargins())));
}

// Every dialog a menu or toolbar command (or Ctrl+R) opens, in both sets, as the window manager frames it.
// The manager centres the caption on its whole title bar, with the window's icon at one end and three
// buttons at the other (it gives every dialog a minimise box, and a maximise box, greyed on one of fixed
// size), each about as wide as the bar is high: half the caption has to fit between the middle and the
// buttons. The caption is measured in the toolkit's bold font, no narrower than the manager's title font.
TEST_F(WindowManager, DialogsTheCommandsOpenShowTheirWholeCaptionInBothSets)
{
    CMainFrame& f = Start();
    ASSERT_GT(FramedMargins(f).top(), 0) << "no window manager framed the window";
    auto expectWholeCaption = [](QWidget& w)
    {
        const QMargins m = FramedMargins(w);
        ASSERT_GT(m.top(), 0) << "not framed";
        const int bar = m.top() - m.bottom();
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int caption = QFontMetrics(bold).horizontalAdvance(w.windowTitle());
        EXPECT_GE(w.width() + m.left() + m.right(), caption + 2 * 3 * bar)
            << "\"" << w.windowTitle().toStdString() << "\" in a title bar " << bar << " high";
    };
    std::vector<UINT> opened;
    CDialogHookScope hook(
        [&](CDialog& dlg)
        {
            opened.push_back(dlg.GetTemplateId());
            dlg.show();
            expectWholeCaption(dlg);
            // A modal dialog is the frame's, to the manager as well.
            EXPECT_EQ(dlg.windowHandle()->transientParent(), f.windowHandle());
            dlg.OnCancel();
        });
    // The interface theme's file dialog is the toolkit's own and runs its modal loop.
    int fileDialogs = 0;
    QTimer closer;
    closer.callOnTimeout(
        [&]
        {
            auto* pFile = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!pFile || !pFile->isVisible()) return;
            ++fileDialogs;
            expectWholeCaption(*pFile);
            pFile->reject();
        });
    closer.start(20);

    const std::pair<UINT, UINT> commands[] = {
        {ID_APP_ABOUT, IDD_ABOUTBOX},        {ID_TEXTURE_BRIGHTNESS, IDD_BRIGHTNESS},
        {ID_MOVE_DELAY, IDD_MOVE_DELAY},     {ID_ROLL_DELAY, IDD_ROLL_DELAY},
        {ID_RECORD_TABLE, IDD_RECORD_TABLE},
    };
    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        SCOPED_TRACE(lang == win32::Language::English ? "en" : "ru");
        for (auto [command, dialog] : commands)
        {
            opened.clear();
            f.SendMessage(WM_COMMAND, command);
            EXPECT_EQ(opened, std::vector<UINT>{dialog}) << command;
        }

        const int before = fileDialogs;
        f.SendMessage(WM_COMMAND, ID_INTERFACE_THEME);
        EXPECT_EQ(fileDialogs, before + 1);

        // The network window, and the set-up dialog it opens once shown.
        opened.clear();
        f.SendMessage(WM_COMMAND, ID_NET_CONNECT);
        ASSERT_NE(g_pNetworkDlg, nullptr);
        expectWholeCaption(*g_pNetworkDlg);
        EXPECT_TRUE(ProcessUntil([&] { return !opened.empty(); }));
        EXPECT_EQ(opened, std::vector<UINT>{IDD_SETUP_CONNECTION});
        f.SendMessage(WM_COMMAND, ID_NET_DISCONNECT);
    }
    win32::SetResourceLanguage(win32::Language::English);
}

// The About box's credits each stand on one line: the team's name is not split over two.
TEST_F(WindowManager, AboutCreditsStandOnOneLine)
{
    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        CDialog d(IDD_ABOUTBOX);
        CDialogHookScope hook(
            [&](CDialog& dlg)
            {
                for (UINT id : {IDC_ABOUT_CREDIT1, IDC_ABOUT_CREDIT2, IDC_ABOUT_CREDIT3})
                {
                    auto* label = qobject_cast<QLabel*>(dlg.GetDlgItem(id));
                    ASSERT_NE(label, nullptr);
                    const int need = label->fontMetrics().horizontalAdvance(label->text());
                    EXPECT_LE(need, label->contentsRect().width())
                        << "\"" << label->text().toStdString() << "\" needs " << need << " px, base unit "
                        << dlg.DluToPixelsX(4);
                }
                dlg.OnCancel();
            });
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    win32::SetResourceLanguage(win32::Language::English);
}
