// The frame and the dialogs under a window manager, whose frame and title bar change where a restored
// window lands and what a title bar has room for. Run under openbox (the test's WM option).
#include "GameAppTest.h"
#include "tests/XcbAtom.h"

#include "game/net/GameServer.h"
#include "game/net/window/ConnectionDialogs.h"
#include "game/net/window/NetworkDlg.h"
#include "game/res/Resource.h"
#include "game/res/Resources.h"
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/QtFramework.h"
#include "tests/LoopbackPort.h"

#include <xcb/xtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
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
        xcb_connection_t* c = Connection();
        AskManager(c, static_cast<xcb_window_t>(w.winId()), "_NET_WM_STATE",
                   {bMaximise ? 1u : 0u, // add, remove
                    InternAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                    InternAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                    2u /* from a pager, as the user asked for it */, 0u});
    }

    // The test's own connection to the X server for its questions to the window manager. A reply waited
    // for on the toolkit's connection reads the toolkit's events off the socket into a queue its reader
    // does not look at, so they would reach the toolkit only with the next traffic, late.
    static xcb_connection_t* Connection()
    {
        static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        return c;
    }
    static std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> RootProperty(const char* name)
    {
        xcb_connection_t* c = Connection();
        return {xcb_get_property_reply(
                    c, xcb_get_property(c, 0, RootWindow(c), InternAtom(c, name), XCB_ATOM_WINDOW, 0, 1024),
                    nullptr),
                &free};
    }

    // The managed windows from the bottom to the top, as the window manager publishes their stacking.
    static std::vector<xcb_window_t> Stacking()
    {
        const auto r = RootProperty("_NET_CLIENT_LIST_STACKING");
        if (!r) return {};
        const auto* p = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
        return {p, p + xcb_get_property_value_length(r.get()) / 4};
    }
    static bool Managed(QWidget& w)
    {
        const std::vector<xcb_window_t> s = Stacking();
        return std::find(s.begin(), s.end(), static_cast<xcb_window_t>(w.winId())) != s.end();
    }
    // Whether the manager stacks upper above lower, both of them managed.
    static bool Above(QWidget& upper, QWidget& lower)
    {
        const std::vector<xcb_window_t> s = Stacking();
        const auto u = std::find(s.begin(), s.end(), static_cast<xcb_window_t>(upper.winId()));
        const auto l = std::find(s.begin(), s.end(), static_cast<xcb_window_t>(lower.winId()));
        return u != s.end() && l != s.end() && u > l;
    }
    static std::string StackText(std::initializer_list<QWidget*> named)
    {
        std::string text = "; stacking, bottom first:";
        for (xcb_window_t w : Stacking())
        {
            text.append(" ").append(std::to_string(w));
            for (QWidget* n : named)
                if (n->winId() == w) text.append("(").append(n->windowTitle().toStdString()).append(")");
        }
        return text;
    }
    static xcb_window_t ActiveWindow()
    {
        const auto r = RootProperty("_NET_ACTIVE_WINDOW");
        return r && xcb_get_property_value_length(r.get()) == 4
                   ? *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()))
                   : xcb_window_t(XCB_NONE);
    }
    // Moves the window's frame to a place of the screen as the user's drag does: through the window manager
    // (a request from a pager).
    static void AskManagerToMove(QWidget& w, QPoint frameTopLeft)
    {
        AskManager(Connection(), static_cast<xcb_window_t>(w.winId()), "_NET_MOVERESIZE_WINDOW",
                   {1u | (1u << 8) | (1u << 9) | (2u << 12), // north-west gravity, x and y, from a pager
                    uint32_t(frameTopLeft.x()), uint32_t(frameTopLeft.y()), 0u, 0u});
    }
    // Where the window's own area stands on the screen, as the X server has it.
    static QPoint ClientOrigin(QWidget& w)
    {
        xcb_connection_t* c = Connection();
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> r(
            xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(w.winId()), RootWindow(c), 0, 0),
                nullptr),
            &free);
        return r ? QPoint(r->dst_x, r->dst_y) : QPoint();
    }
    // The width of the manager's frame left of the window and its height above it (_NET_FRAME_EXTENTS).
    static QPoint FrameTopLeftExtent(QWidget& w)
    {
        xcb_connection_t* c = Connection();
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, static_cast<xcb_window_t>(w.winId()),
                                                    InternAtom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0,
                                                    4),
                                   nullptr),
            &free);
        if (!r || xcb_get_property_value_length(r.get()) != 16) return {};
        const auto* e =
            static_cast<const uint32_t*>(xcb_get_property_value(r.get())); // left, right, top, bottom
        return QPoint(int(e[0]), int(e[2]));
    }
    static bool ParentIsRoot(QWidget& w)
    {
        xcb_connection_t* c = Connection();
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> r(
            xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(w.winId())), nullptr), &free);
        return r && r->parent == RootWindow(c);
    }
    // A click of the left button at a point of the screen, through the X server as the user's mouse gives
    // it, so the window manager sees it too.
    static void ClickAt(QPoint p)
    {
        xcb_connection_t* c = Connection();
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, RootWindow(c), int16_t(p.x()),
                            int16_t(p.y()), 0);
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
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
            // A modal dialog is the frame's, to the manager as well; the network window's set-up dialog is
            // the network window's.
            QWidget& owner =
                dlg.GetTemplateId() == IDD_SETUP_CONNECTION ? static_cast<QWidget&>(*g_pNetworkDlg) : f;
            EXPECT_EQ(dlg.windowHandle()->transientParent(), owner.windowHandle()) << dlg.GetTemplateId();
            dlg.OnCancel();
            dlg.hide(); // as the modal loop leaves it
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

// The network window stands in front of the game's window, whichever of the two the user last clicked, and
// the dialogs it opens stand in front of it; in both sets.
TEST_F(WindowManager, TheNetworkWindowStandsInFrontOfTheGameAndItsDialogsInFrontOfIt)
{
    CMainFrame& f = Start();
    ASSERT_GT(FramedMargins(f).top(), 0) << "no window manager framed the window";
    bool bJoin = false;
    std::vector<UINT> checked;
    CDialogHookScope hook(
        [&](CDialog& d)
        {
            // As the modal loop shows it.
            d.setWindowModality(Qt::ApplicationModal);
            d.show();
            CNetworkDlg& net = *g_pNetworkDlg;
            checked.push_back(d.GetTemplateId());
            EXPECT_EQ(d.windowHandle()->transientParent(), net.windowHandle()) << d.GetTemplateId();
            EXPECT_TRUE(ProcessUntil([&] { return Above(d, net) && Above(net, f); }))
                << "dialog " << d.GetTemplateId() << " over the network window over the game's"
                << StackText({&f, &net, &d});
            // The user answers the dialog once it is the active window.
            EXPECT_TRUE(ProcessUntil([&] { return ActiveWindow() == d.winId() && d.isActiveWindow(); }))
                << "dialog " << d.GetTemplateId() << " active";
            if (d.GetTemplateId() == IDD_SETUP_CONNECTION)
            {
                qobject_cast<QAbstractButton*>(d.GetDlgItem(bJoin ? IDC_SESSION_JOIN : IDC_SESSION_HOST))
                    ->click();
                qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_HOST_IP))->setText(bJoin ? "127.0.0.1" : "");
                qobject_cast<QAbstractButton*>(d.GetDlgItem(IDOK))->click();
            }
            else
                qobject_cast<QAbstractButton*>(d.GetDlgItem(IDCANCEL))->click();
            d.hide();
        });

    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        SCOPED_TRACE(lang == win32::Language::English ? "en" : "ru");

        // Hosting.
        checked.clear();
        bJoin = false;
        DPlay8SetPort(0);
        f.SendMessage(WM_COMMAND, ID_NET_CONNECT);
        ASSERT_TRUE(ProcessUntil([&] { return g_pNetworkDlg && g_pNetworkDlg->m_bStarted == 1; }));
        EXPECT_EQ(checked, std::vector<UINT>{IDD_SETUP_CONNECTION});
        CNetworkDlg& net = *g_pNetworkDlg;
        EXPECT_TRUE(ProcessUntil([&] { return Above(net, f); })) << "after Go!";
        // The user is back in the network window once the manager has let the set-up dialog go and the
        // toolkit knows it: the click below comes after that.
        ASSERT_TRUE(ProcessUntil(
            [&] {
                return !Managed(*g_dlgSetupConnection) && ActiveWindow() == net.winId() &&
                       net.isActiveWindow();
            }))
            << "the active window " << ActiveWindow() << StackText({&f, &net});

        // A click on the game's window beside the network window makes the game's window the active one.
        const QRect client = f.geometry();
        const QRect covered = net.frameGeometry();
        QPoint spot;
        for (QPoint p : {client.bottomRight() - QPoint(40, 4), client.bottomLeft() + QPoint(40, -4),
                         client.topRight() + QPoint(-40, 4)})
            if (!covered.contains(p)) spot = p;
        ASSERT_FALSE(spot.isNull());
        ClickAt(spot);
        ASSERT_TRUE(ProcessUntil([&] { return ActiveWindow() == f.winId(); }))
            << "the click at " << spot.x() << "," << spot.y() << " reached the frame; the network window at "
            << covered.x() << "," << covered.y() << " " << covered.width() << "x" << covered.height()
            << ", the active window " << ActiveWindow() << StackText({&f, &net});
        EXPECT_TRUE(Above(net, f)) << "after a click on the game's window";

        f.SendMessage(WM_COMMAND, ID_NET_STATE);
        EXPECT_TRUE(ProcessUntil([&] { return Above(net, f); })) << "after Network state";

        // Moved by the user, hidden and shown again, the network window comes back where the user put it.
        // Places are read from the X server: the toolkit's frame geometry lags behind the manager's frame.
        const QPoint from = ClientOrigin(net);
        AskManagerToMove(net, from - FrameTopLeftExtent(net) + QPoint(-60, 50));
        ASSERT_TRUE(ProcessUntil([&] { return ClientOrigin(net) == from + QPoint(-60, 50); }));
        const QPoint moved = ClientOrigin(net);
        ASSERT_TRUE(ProcessUntil([&] { return net.geometry().topLeft() == moved; }))
            << "moved to " << moved.x() << "," << moved.y() << ", the toolkit has " << net.geometry().x()
            << "," << net.geometry().y();
        net.ShowWindow(SW_HIDE);
        // The manager has let the window go once the window is the root window's again.
        ASSERT_TRUE(ProcessUntil([&] { return !Managed(net) && ParentIsRoot(net); }));
        f.SendMessage(WM_COMMAND, ID_NET_STATE);
        ASSERT_TRUE(ProcessUntil([&] { return Managed(net) && Above(net, f); }));
        EXPECT_TRUE(ProcessUntil([&] { return ClientOrigin(net) == moved; }))
            << "shown again at " << ClientOrigin(net).x() << "," << ClientOrigin(net).y() << " in place of "
            << moved.x() << "," << moved.y();
        f.SendMessage(WM_COMMAND, ID_NET_DISCONNECT);

        // Joining: the set-up dialog and then the list of sessions, both in front of the network window.
        checked.clear();
        bJoin = true;
        DPlay8SetPort(WORD(FreeLoopbackPort()));
        f.SendMessage(WM_COMMAND, ID_NET_CONNECT);
        EXPECT_TRUE(ProcessUntil([&] { return checked.size() == 2; }));
        EXPECT_EQ(checked, (std::vector<UINT>{IDD_SETUP_CONNECTION, IDD_JOIN_GAME}));
        f.SendMessage(WM_COMMAND, ID_NET_DISCONNECT);
    }
    DPlay8SetPort(2302);
    win32::SetResourceLanguage(win32::Language::English);
}
