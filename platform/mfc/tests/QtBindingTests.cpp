/*
 * Tests the Qt bindings of the message and command layer: posting from another thread, timers,
 * menus, accelerators, status bar panes, message boxes, toolkit translations, mnemonic and
 * virtual-key handling, the idle loop and toolbars. Most tests use CTarget, a frame whose map
 * records each command id it receives in m_done and whose update handlers set the enabled, checked
 * and radio state from its fields. Menus, toolbars and accelerators are built from constant tables
 * with the target as receiver. The tests then emit aboutToShow, trigger actions or send key events
 * and compare m_done. Results that arrive later are awaited with ProcessUntil on a condition.
 */
#include "tests/QtTestEnv.h"

#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/StatusBar.h"
#include "platform/win32/StringTable.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QPainter>

#include <thread>
#include <vector>

// GoogleTest registers this environment during static initialisation, so the Qt setup runs before
// any test.
static ::testing::Environment* const g_qtEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment("mfcwin_tests"));

namespace
{
constexpr UINT ID_NEW = 32862, ID_ROLL = 32863, ID_WHITE = 32871, ID_LEVEL_EASY = 32890,
               ID_LEVEL_HARD = 32888, ID_UNHANDLED = 32807, ID_UNDO = 32806;

class CTarget : public CFrameWnd
{
public:
    std::vector<UINT> m_done;
    // Records the thread of each message that WindowProc handles, so the posting test can check
    // that delivery happened on the test's own thread.
    std::vector<std::thread::id> m_threads;
    // Starts false, so roll is disabled in every test that leaves it alone.
    bool m_bCanRoll = false;
    // A level of 10 puts the radio mark on Easy, and any other value moves it to Hard.
    int m_nLevel = 10;
    int m_nPane = 0;
    void OnNew() { m_done.push_back(ID_NEW); }
    void OnRoll() { m_done.push_back(ID_ROLL); }
    void OnUndo() { m_done.push_back(ID_UNDO); }
    void OnWhite() { m_done.push_back(ID_WHITE); }
    void OnLevel(UINT id) { m_done.push_back(id); }
    void OnUpdateRoll(CCmdUI* p) { p->Enable(m_bCanRoll); }
    void OnUpdateWhite(CCmdUI* p) { p->SetCheck(1); }
    // An item gets the mark when "is it Easy" equals "is the level 10". With m_nLevel 10, Easy is
    // true == true and is marked, while Hard is false == true and is not. With 1000 the result is
    // the reverse.
    void OnUpdateLevel(CCmdUI* p) { p->SetRadio((p->m_nID == ID_LEVEL_EASY) == (m_nLevel == 10)); }
    // A pane value of 0 disables the pane and blanks its text, and any other value enables it and
    // shows a fixed time.
    void OnUpdatePane(CCmdUI* p)
    {
        p->Enable(m_nPane != 0);
        p->SetText(m_nPane ? "  01:05" : "");
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_threads.push_back(std::this_thread::get_id());
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    static const AFX_MSGMAP* GetThisMessageMap()
    {
        // The level range runs from the lower id, ID_LEVEL_HARD, to ID_LEVEL_EASY. Its command and
        // update entries both cover every id in between.
        static const AFX_MSGMAP_ENTRY entries[] = {
            ON_COMMAND(ID_NEW, &CTarget::OnNew),
            ON_COMMAND(ID_UNDO, &CTarget::OnUndo),
            ON_COMMAND_UPDATE(ID_ROLL, &CTarget::OnRoll, &CTarget::OnUpdateRoll),
            ON_COMMAND_UPDATE(ID_WHITE, &CTarget::OnWhite, &CTarget::OnUpdateWhite),
            ON_COMMAND_RANGE(ID_LEVEL_HARD, ID_LEVEL_EASY, &CTarget::OnLevel),
            ON_UPDATE_COMMAND_UI_RANGE(ID_LEVEL_HARD, ID_LEVEL_EASY, &CTarget::OnUpdateLevel),
            ON_UPDATE_COMMAND_UI(59142, &CTarget::OnUpdatePane),
        };
        static const AFX_MSGMAP map{&CFrameWnd::GetThisMessageMap, entries};
        return &map;
    }
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

// Each item gives a text, a command id, flags and a submenu, and the popup entry below takes
// kLevels as its submenu with id 0.
constexpr MenuItem kLevels[] = {{"Easy", ID_LEVEL_EASY, 0, {}}, {"Hard", ID_LEVEL_HARD, 0, {}}};
// There are seven top-level items, one separator and one popup among them. No map entry has
// ID_UNHANDLED, so its item becomes disabled on update.
constexpr MenuItem kGame[] = {
    {"&New", ID_NEW, 0, {}},           {nullptr, 0, MF_SEPARATOR, {}},  {"Roll dice", ID_ROLL, 0, {}},
    {"&Undo", ID_UNDO, 0, {}},         {"Play white", ID_WHITE, 0, {}}, {"Level", 0, MF_POPUP, kLevels},
    {"Nobody's", ID_UNHANDLED, 0, {}},
};
// Order matters here: when one command has two keys, only the earlier one appears in its menu
// text.
constexpr ACCEL kKeys[] = {
    {FVIRTKEY | FNOINVERT | FCONTROL, 'Z', ID_UNDO},      {FVIRTKEY | FNOINVERT | FALT, VK_BACK, ID_UNDO},
    {FVIRTKEY | FNOINVERT | FCONTROL, VK_RETURN, ID_NEW}, {FVIRTKEY | FNOINVERT | FCONTROL, 'R', ID_ROLL},
    {FVIRTKEY | FNOINVERT | FSHIFT, VK_F1, ID_WHITE},
};
constexpr AcceleratorTable kTable{128, kKeys};

// Searches depth first through submenus for the id that AfxGetActionId reports, and returns null
// when no action has it.
QAction* ActionOf(QMenu& menu, UINT id)
{
    for (QAction* a : menu.actions())
    {
        if (AfxGetActionId(a) == id) return a;
        if (a->menu())
            if (QAction* b = ActionOf(*a->menu(), id)) return b;
    }
    return nullptr;
}
} // namespace

TEST(QtPosting, APostedMessageRunsLaterOnTheUserInterfaceThread)
{
    CTarget target;
    // The worker only queues the message. Nothing runs until ProcessUntil lets the test thread's
    // event loop deliver it, and WindowProc records that thread.
    std::thread worker([&] { target.PostMessage(WM_COMMAND, ID_NEW); });
    worker.join();
    EXPECT_TRUE(target.m_done.empty());
    ASSERT_TRUE(ProcessUntil([&] { return !target.m_done.empty(); }));
    EXPECT_EQ(target.m_done, std::vector<UINT>{ID_NEW});
    EXPECT_EQ(target.m_threads.back(), std::this_thread::get_id());
}

TEST(QtTimers, TimersTickByIdRestartAndStop)
{
    struct CTicking : CTarget
    {
        std::vector<UINT_PTR> ticks;
        void OnTimer(UINT_PTR id) override { ticks.push_back(id); }
    } w;
    CWidgetTimerHost host(&w);
    // An id of 0 is accepted and returned like any other.
    EXPECT_EQ(w.SetTimer(0, 1), 1u);
    EXPECT_EQ(w.SetTimer(7, 100000000), 7u);
    EXPECT_EQ(w.SetTimer(7, 1), 7u); // restarting id 7 replaces the long interval
    auto count = [&](UINT_PTR id) { return std::count(w.ticks.begin(), w.ticks.end(), id); };
    // Both timers firing repeatedly, with id 7 at the short interval, shows that the restart
    // replaced the long one.
    ASSERT_TRUE(ProcessUntil([&] { return count(0) >= 2 && count(7) >= 2; }));
    EXPECT_TRUE(w.KillTimer(7));
    // Killing an id that is already stopped returns false.
    EXPECT_FALSE(w.KillTimer(7));
    const auto seven = count(7);
    const auto zero = count(0);
    // Three more ticks of timer 0 give timer 7 time to fire if it had survived the kill.
    ASSERT_TRUE(ProcessUntil([&] { return count(0) >= zero + 3; }));
    EXPECT_EQ(count(7), seven);
    EXPECT_TRUE(std::all_of(w.ticks.begin(), w.ticks.end(), [](UINT_PTR id) { return id == 0 || id == 7; }));

    // A host that outlives its window calls it no more.
    auto gone = std::make_unique<CTicking>();
    CWidgetTimerHost orphan(gone.get());
    gone->SetTimer(3, 1);
    gone.reset();
    // Events are processed after the window is gone, and the test passes only if no tick reaches
    // the deleted object.
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

TEST(QtMenus, ItemsAreUpdatedBeforeTheMenuOpensAndSendTheirCommand)
{
    CTarget target;
    QMenu menu;
    // Given the accelerator table, the builder adds each command's key to its item text after a
    // tab.
    AfxBuildMenu(&menu, kGame, &target, &kTable);
    QAction* roll = ActionOf(menu, ID_ROLL);
    QAction* easy = ActionOf(menu, ID_LEVEL_EASY);
    QAction* hard = ActionOf(menu, ID_LEVEL_HARD);
    ASSERT_TRUE(roll && easy && hard);
    // The popup counts as one top-level action, and its two levels are in its own submenu.
    EXPECT_EQ(menu.actions().size(), 7);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_EQ(ActionOf(menu, ID_UNDO)->text(), "&Undo\tCtrl+Z"); // the first key of the command
    EXPECT_EQ(ActionOf(menu, ID_NEW)->text(), "&New\tCtrl+Enter");

    // Emitting aboutToShow runs the update handlers for this menu's items without opening it.
    emit menu.aboutToShow();
    EXPECT_FALSE(roll->isEnabled());                         // its update handler says so
    EXPECT_FALSE(ActionOf(menu, ID_UNHANDLED)->isEnabled()); // nobody handles it
    EXPECT_TRUE(ActionOf(menu, ID_NEW)->isEnabled());
    EXPECT_TRUE(ActionOf(menu, ID_WHITE)->isChecked());
    EXPECT_EQ(ActionOf(menu, ID_WHITE)->actionGroup(), nullptr); // a check mark, not a radio mark

    // The submenu's items are updated only when the submenu's own aboutToShow is emitted.
    emit qobject_cast<QMenu*>(easy->parent())->aboutToShow();
    EXPECT_TRUE(easy->isChecked());
    EXPECT_FALSE(hard->isChecked());
    ASSERT_TRUE(easy->actionGroup());
    EXPECT_TRUE(easy->actionGroup()->isExclusive()); // drawn as a radio mark

    // QAction::trigger does nothing on a disabled action, so only Hard and New are recorded.
    roll->trigger(); // disabled: nothing happens
    hard->trigger();
    ActionOf(menu, ID_NEW)->trigger();
    EXPECT_EQ(target.m_done, (std::vector<UINT>{ID_LEVEL_HARD, ID_NEW}));
    target.m_nLevel = 1000;
    emit qobject_cast<QMenu*>(easy->parent())->aboutToShow();
    EXPECT_FALSE(easy->isChecked());
    EXPECT_TRUE(hard->isChecked());
}

TEST(QtAccelerators, KeysNameAndSendTheirCommands)
{
    // Only the key part of each ACCEL is named here. The command field is 1 in every case and
    // plays no part.
    struct Case
    {
        ACCEL accel;
        const char* keys;
    } cases[] = {
        {{FVIRTKEY | FCONTROL, '2', 1}, "Ctrl+2"},
        {{FVIRTKEY | FALT, VK_BACK, 1}, "Alt+Backspace"},
        {{FVIRTKEY | FCONTROL, VK_RETURN, 1}, "Ctrl+Return"},
        {{FVIRTKEY | FSHIFT, VK_F1, 1}, "Shift+F1"},
        {{FVIRTKEY, VK_F6, 1}, "F6"},
        {{FVIRTKEY | FCONTROL, 'W', 1}, "Ctrl+W"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxKeySequence(c.accel).toString(QKeySequence::PortableText).toStdString(), c.keys);

    CTarget target;
    QWidget window;
    QWidget child(&window);
    // The table is installed on the top-level window, but the keys go to the focused child, so the
    // shortcuts have to act for the whole window.
    AfxInstallAccelerators(&window, kTable, &target);
    window.show();
    QApplication::setActiveWindow(&window);
    child.setFocus();
    // The test waits until the window is active before sending any keys.
    ASSERT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &window; }));
    QTest::keyClick(&child, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&child, Qt::Key_Backspace, Qt::AltModifier);
    QTest::keyClick(&child, Qt::Key_Enter, Qt::ControlModifier); // the keypad's Enter
    QTest::keyClick(&child, Qt::Key_R, Qt::ControlModifier);     // roll is disabled: dropped
    QTest::keyClick(&child, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(target.m_done, (std::vector<UINT>{ID_UNDO, ID_UNDO, ID_NEW, ID_WHITE}));
}

TEST(QtStatusBar, PanesStartWithTheirStringsAndFollowTheirUpdateHandlers)
{
    const win32::StringEntry strings[] = {
        {59143, "Место: 9th [00:00] "}, {32812, " +00:00 "}, {59142, "  00:00  "}};
    // The strings are registered for the current resource language, so the bar can load each
    // pane's starting text by its id.
    win32::RegisterStringTable(win32::GetResourceLanguage(), strings);
    CTarget target;
    CStatusBar bar;
    bar.resize(600, 20);
    // Id 0 has no string. With SBPS_STRETCH, that pane starts without text and takes the width
    // left over.
    const UINT indicators[] = {0, 59143, 32812, 59142};
    ASSERT_TRUE(bar.SetIndicators(indicators, 4));
    bar.SetPaneStyle(0, SBPS_STRETCH | SBPS_NOBORDERS);
    bar.SetPaneStyle(2, SBPS_DISABLED | SBPS_NOBORDERS);
    EXPECT_EQ(bar.GetPaneText(1), "Место: 9th [00:00] ");
    EXPECT_EQ(bar.GetPaneText(3), "  00:00  ");
    // CommandToIndex maps an id to its pane's index, or to -1 for an id that is not among the
    // indicators.
    EXPECT_EQ(bar.CommandToIndex(32812), 2);
    EXPECT_EQ(bar.CommandToIndex(1), -1);
    UINT id, style;
    int w1, w2;
    bar.GetPaneInfo(1, id, style, w1);
    bar.GetPaneInfo(2, id, style, w2);
    EXPECT_GT(w1, w2);                                                 // widths follow the strings
    EXPECT_GT(bar.GetItemRect(0).width(), bar.GetItemRect(1).width()); // pane 0 takes what is left
    // The panes run left to right without overlapping, and the last one stays inside the bar.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(bar.GetItemRect(i).right(), bar.GetItemRect(i + 1).left()) << i;
    EXPECT_LE(bar.GetItemRect(3).right(), bar.width());

    // During one update pass, only panes whose ids have an update handler in the target's map
    // change. With m_nPane 0, OnUpdatePane disables the 59142 pane and blanks its text.
    bar.OnUpdateCmdUI(&target);
    EXPECT_TRUE(bar.GetPaneStyle(3) & SBPS_DISABLED);
    EXPECT_EQ(bar.GetPaneText(3), "");
    EXPECT_EQ(bar.GetPaneStyle(2), SBPS_DISABLED | SBPS_NOBORDERS); // no handler: left as it was
    EXPECT_EQ(bar.GetPaneText(1), "Место: 9th [00:00] ");
    target.m_nPane = 1;
    bar.OnUpdateCmdUI(&target);
    EXPECT_FALSE(bar.GetPaneStyle(3) & SBPS_DISABLED);
    EXPECT_EQ(bar.GetPaneText(3), "  01:05");
}

TEST(QtMessageBox, ButtonsAndAnswersOfTheRealBox)
{
    struct Case
    {
        UINT type;
        QMessageBox::StandardButton press;
        int answer;
        QMessageBox::Icon icon; // the picture the style asks for, shown
    } cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK, QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question},
        {MB_YESNOCANCEL, QMessageBox::Yes, IDYES, QMessageBox::NoIcon},
        {MB_OK | MB_ICONHAND, QMessageBox::Ok, IDOK, QMessageBox::Critical},
        {MB_OK | MB_ICONASTERISK, QMessageBox::Ok, IDOK, QMessageBox::Information},
    };
    for (const Case& c : cases)
    {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool picture = false;
        // A zero-delay timer fires once the box's modal loop is running. It reads the box and
        // clicks the wanted button, and if no modal box is found it returns without doing
        // anything.
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                               if (!box) return;
                               title = box->windowTitle();
                               icon = box->icon();
                               picture = !box->iconPixmap().isNull();
                               box->button(c.press)->click();
                           });
        // The caption becomes the window title, and the pressed button comes back as the matching
        // ID answer.
        EXPECT_EQ(AfxMessageBoxCaption("Текст", "Orvane", c.type), c.answer);
        EXPECT_EQ(title, "Orvane");
        EXPECT_EQ(icon, c.icon) << c.type;
        EXPECT_EQ(picture, c.icon != QMessageBox::NoIcon) << c.type;
    }
}

TEST(QtToolkitLanguage, StandardButtonsMessageBoxesAndFileDialogsFollowTheResourceSet)
{
    const struct
    {
        win32::Language lang;
        const char* cancel;
        const char* yes;
    } cases[] = {
        {win32::Language::Russian, "Отмена", "&Да"},
        {win32::Language::English, "Cancel", "&Yes"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(AfxSetToolkitLanguage(c.lang)) << "the toolkit's translations are not installed";
        // Only Cancel is translated, and OK is returned as given.
        EXPECT_EQ(AfxStandardButtonText("Cancel"), c.cancel);
        EXPECT_EQ(AfxStandardButtonText("OK"), "OK");
        QString cancel, yes;
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                               if (!box) return;
                               cancel = box->button(QMessageBox::Cancel)->text();
                               yes = box->button(QMessageBox::Yes)->text();
                               box->button(QMessageBox::Cancel)->click();
                           });
        EXPECT_EQ(AfxMessageBoxCaption("?", "Orvane", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
        EXPECT_EQ(cancel, c.cancel);
        // The Yes button's text keeps its ampersand in both languages.
        EXPECT_EQ(yes, c.yes);

        // The toolkit's own file dialog.
        QFileDialog files;
        // The widget-based dialog is forced so that its buttons exist as child QPushButton objects
        // to search.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts;
        for (QPushButton* b : files.findChildren<QPushButton*>())
            texts << b->text();
        EXPECT_TRUE(texts.contains(c.cancel)) << texts.join('|').toStdString();
    }
}

TEST(QtMenus, AnOpenMenuTakesMnemonicsByTheKeysPlace)
{
    static const MenuItem items[] = {
        {"&New", ID_NEW, 0, {}}, {"&Undo", ID_UNDO, 0, {}}, {"&Белые", ID_WHITE, 0, {}}};
    struct Case
    {
        int key;
        quint32 scanCode; // X's key code: 57 is the key of N, 59 that of the comma, 30 that of U
        const char* text;
        UINT done;
    } cases[] = {
        {0x422, 57, "т", ID_NEW},        // N's key under the Russian layout
        {Qt::Key_Comma, 59, ",", ID_WHITE}, // "Б" is on the comma's key
        {Qt::Key_U, 30, "u", ID_UNDO},   // a letter the menu finds itself
        {0x413, 0, "г", ID_UNDO},        // no key code: "г" is typed by the key of U
    };
    for (const Case& c : cases)
    {
        CTarget target;
        QMenu menu;
        AfxBuildMenu(&menu, items, &target);
        // The menu is shown and exposed before the key is sent to it.
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // Each event carries the Qt key, the X key code and the typed text. The chosen item should
        // be the one whose mnemonic letter sits on that key's place, or that the text names
        // directly.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.scanCode, 0, 0, QString::fromUtf8(c.text));
        QApplication::sendEvent(&menu, &press);
        // The 2000 ms limit stops the wait when no item is chosen, and the expectation below then
        // reports the failure.
        ProcessUntil([&] { return !target.m_done.empty(); }, 2000);
        EXPECT_EQ(target.m_done, std::vector<UINT>{c.done}) << c.text;
        menu.hide();
    }
}

TEST(QtKeys, VirtualKeysNameTheKeysPlaceWhateverTheLayout)
{
    // What a key types, placed on the US or the Russian layout.
    const std::pair<char32_t, UINT> chars[] = {
        {U'G', 'G'},  {U'g', 'G'},  {U'3', '3'},  {U'И', 'B'},  {U'и', 'B'}, {U'т', 'N'}, {U'С', 'C'},
        {U'ё', 0xC0}, {U'ж', 0xBA}, {U'.', 0xBE}, {U'&', 0},    {U'é', 0},
    };
    for (auto [ch, vk] : chars)
        EXPECT_EQ(AfxVirtualKeyOfChar(ch), vk) << static_cast<unsigned>(ch);

    // Key events: X's key code names the place (42 is the key of G, 56 that of B, 13 that of 4, 68 F2);
    // an event without one is placed by its character.
    struct Case
    {
        int key;
        quint32 scanCode;
        const char* text;
        UINT vk;
    } cases[] = {
        {0x41F, 42, "п", 'G'}, {Qt::Key_G, 42, "g", 'G'}, {0x418, 56, "и", 'B'}, {Qt::Key_4, 13, "4", '4'},
        {Qt::Key_F2, 68, "", VK_F1 + 1}, {0x41F, 0, "п", 'G'}, {Qt::Key_G, 0, "g", 'G'},
        {Qt::Key_F4, 0, "", VK_F4}, {Qt::Key_Escape, 0, "", 0},
    };
    for (const Case& c : cases)
    {
        // Alt is held in every event. With a key code of 0, the result comes from the text alone,
        // and Escape, which types nothing, gives 0.
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::AltModifier, c.scanCode, 0, 0, QString::fromUtf8(c.text));
        EXPECT_EQ(AfxVirtualKeyOf(&e), c.vk) << c.key << " " << c.scanCode;
    }
    // On X the place wins over the character, for a layout of any script (Greek pi on the key of P).
    if (QGuiApplication::platformName() == "xcb")
    {
        QKeyEvent pi(QEvent::KeyPress, 0x3A0, Qt::AltModifier, 33, 0, 0, QString::fromUtf8("π"));
        EXPECT_EQ(AfxVirtualKeyOf(&pi), UINT('P'));
    }
}

TEST(QtIdleLoop, IdlePassesCountUpUntilRefusedAndRestartAfterAnEvent)
{
    struct CBars : CWnd
    {
        int updates = 0;
        void OnIdleUpdateCmdUI() override { ++updates; }
    } frame;
    struct CCountingApp : CWinApp
    {
        std::vector<LONG> counts;
        // Returns TRUE for lCount 0, 1 and 2, asking for another pass each time, and FALSE at 3,
        // which ends the passes with counts 0 to 3.
        BOOL OnIdle(LONG lCount) override
        {
            CWinApp::OnIdle(lCount); // the bars' update on the first pass
            counts.push_back(lCount);
            return lCount < 3;
        }
    } app;
    app.m_pMainWnd = &frame;
    {
        CIdleLoop loop(app);
        ASSERT_TRUE(ProcessUntil([&] { return app.counts.size() >= 4; }));
        // The extra processing shows that no fifth pass starts without a new event.
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2, 3})); // stopped after the refusal
        EXPECT_EQ(frame.updates, 1);

        QObject receiver;
        // Any event posted resets the count, so the next passes start again at 0 and the bars
        // update once more.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        ASSERT_TRUE(ProcessUntil([&] { return app.counts.size() >= 8; }));
        EXPECT_EQ(std::vector<LONG>(app.counts.begin() + 4, app.counts.begin() + 8),
                  (std::vector<LONG>{0, 1, 2, 3}));
        EXPECT_EQ(frame.updates, 2);
    }
    // The loop object was destroyed at the end of the block above, and later events must start no
    // pass.
    const size_t passes = app.counts.size();
    QObject receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(app.counts.size(), passes); // no idle passes once the loop object is gone
}

TEST(QtToolBar, ButtonsImagesTipsAndUpdates)
{
    // Each string holds a status text and, after a newline, a tooltip. A string with no newline
    // has no tooltip part.
    const win32::StringEntry strings[] = {
        {ID_NEW, "Start a new game (with currently selected rules and settings)\nNew game"},
        {ID_ROLL, "Roll dice to start another player's move\nRoll dice"},
        {ID_UNDO, "Take back the last move"}, // no tooltip part
    };
    win32::RegisterStringTable(win32::GetResourceLanguage(), strings);
    // There is one separator among four buttons. The strip has images only for the three command
    // buttons, taken in order, so ID_ROLL gets the second image.
    constexpr UINT buttons[] = {ID_NEW, ID_SEPARATOR, ID_ROLL, ID_UNDO};
    const ToolbarResource resource{128, 22, 20, buttons};
    // A strip of three images, each a different colour.
    QPixmap strip(66, 20);
    {
        QPainter p(&strip);
        p.fillRect(0, 0, 22, 20, Qt::red);
        p.fillRect(22, 0, 22, 20, Qt::green);
        p.fillRect(44, 0, 22, 20, Qt::blue);
    }
    CTarget target;
    QToolBar bar;
    // Only command buttons come back as actions, so the indexes here skip the separator that
    // bar.actions() contains.
    const std::vector<QAction*> actions = AfxBuildToolBar(&bar, resource, strip, &target);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(bar.actions().size(), 4);
    EXPECT_TRUE(bar.actions()[1]->isSeparator());
    EXPECT_EQ(AfxGetActionId(actions[1]), ID_ROLL);
    // Pixel 5,5 lies inside one slice, so its colour shows which image each action received.
    EXPECT_EQ(actions[1]->icon().pixmap(22, 20).toImage().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(actions[2]->icon().pixmap(22, 20).toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(actions[0]->toolTip(), "New game");
    EXPECT_EQ(actions[0]->statusTip(), "Start a new game (with currently selected rules and settings)");
    EXPECT_EQ(actions[2]->statusTip(), "Take back the last move");

    AfxUpdateActions(actions, &target, TRUE, true);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled()); // the roll's update handler
    // Triggering the disabled roll action records nothing, so only New and Undo appear.
    actions[1]->trigger();
    actions[0]->trigger();
    actions[2]->trigger();
    EXPECT_EQ(target.m_done, (std::vector<UINT>{ID_NEW, ID_UNDO}));
}
