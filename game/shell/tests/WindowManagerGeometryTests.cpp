// The frame and the dialogs under a window manager, whose frame and title bar change where a restored
// window lands and what a title bar has room for. Run under openbox (the test's WM option).
#include "GameAppTest.h"

#include "game/res/Resource.h"
#include "game/res/Resources.h"
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/QtFramework.h"

#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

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
        auto atom = [c](const char* name)
        {
            std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
                &free);
            return r ? r->atom : xcb_atom_t(XCB_NONE);
        };
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = static_cast<xcb_window_t>(w.winId());
        e.type = atom("_NET_WM_STATE");
        e.data.data32[0] = bMaximise ? 1 : 0; // add, remove
        e.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        e.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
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

// A size the user gave the restored frame, which fits the work area, is where the manager's restore takes it
// back to: the maximised geometry the frame still has when the state changes is not taken for it.
TEST_F(WindowManager, RestoredByTheManagerTheFrameKeepsTheSizeTheUserGaveIt)
{
    CMainFrame& f = Start();
    ASSERT_TRUE(ProcessUntil([&] { return (f.windowState() & Qt::WindowMaximized) != 0; }));
    ASSERT_GT(FramedMargins(f).top(), 0) << "no window manager framed the window";
    const QRect work = f.screen()->availableGeometry();
    auto restoreSettled = [&] { return !(f.windowState() & Qt::WindowMaximized) && !f.IsFittingRestore(); };

    AskManagerToMaximise(f, false);
    ASSERT_TRUE(ProcessUntil(restoreSettled));
    const QSize given(901, 538);
    f.resize(given);
    ASSERT_TRUE(ProcessUntil([&] { return f.size() == given; }));
    const QPoint place = f.pos();

    AskManagerToMaximise(f, true);
    ASSERT_TRUE(ProcessUntil([&] { return (f.windowState() & Qt::WindowMaximized) && f.size() != given; }));
    AskManagerToMaximise(f, false);
    ASSERT_TRUE(ProcessUntil(restoreSettled));
    EXPECT_TRUE(ProcessUntil([&] { return f.size() == given; }))
        << "restored at " << f.width() << "x" << f.height();
    EXPECT_EQ(f.pos(), place);
    EXPECT_TRUE(work.contains(f.geometry().marginsAdded(f.windowHandle()->frameMargins())));
}

// A title bar holds the caption, the window's icon and its buttons, each about as wide as the bar is high:
// the dialog leaves room for all of them as this window manager draws them.
TEST_F(WindowManager, DialogTitlesHaveRoomForTheirCaptionInBothSets)
{
    CMainFrame& f = Start();
    ASSERT_GT(FramedMargins(f).top(), 0) << "no window manager framed the window";
    const UINT dialogs[] = {IDD_ABOUTBOX, IDD_BRIGHTNESS, IDD_RECORD_TABLE, IDD_MOVE_DELAY, IDD_ROLL_DELAY};
    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        for (UINT id : dialogs)
        {
            SCOPED_TRACE(::testing::Message() << (lang == win32::Language::English ? "en " : "ru ") << id);
            if (!FindDialog(id, lang)) continue;
            CDialog d(id);
            CDialogHookScope hook(
                [&](CDialog& dlg)
                {
                    dlg.show();
                    const QMargins m = FramedMargins(dlg);
                    EXPECT_GT(m.top(), 0);
                    QFont bold = QApplication::font();
                    bold.setBold(true);
                    const int text = QFontMetrics(bold).horizontalAdvance(dlg.windowTitle());
                    EXPECT_GE(dlg.width(), text + 4 * m.top()) << "\"" << dlg.windowTitle().toStdString()
                                                               << "\" in a title bar " << m.top() << " high";
                    dlg.OnCancel();
                });
            EXPECT_EQ(d.DoModal(), IDCANCEL);
        }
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
