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
    ASSERT_TRUE(ProcessUntil([&] { return !(f.windowState() & Qt::WindowMaximized); }));
    // The window manager places the restored window in steps of its own.
    QTest::qWait(1500);
    const QRect outer = f.geometry().marginsAdded(f.windowHandle()->frameMargins());
    EXPECT_TRUE(work.contains(outer))
        << "frame " << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
        << " in a work area of " << work.width() << "x" << work.height();
    EXPECT_LT(f.width(), work.width() + 1);
    EXPECT_LT(f.height(), work.height() - frame.top() + 1);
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
