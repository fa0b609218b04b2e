/*
 * Tests the shell's option dialogs under Qt: the delay dialogs' checks on typed input, the
 * brightness slider, the record table's lines and selection, and whether every dialog's texts and
 * caption fit in both languages. Each test installs a CDialogHookScope whose callback runs on the
 * dialog once it is up; the callback reads or sets controls and ends the dialog with OnOK,
 * OnCancel or a button click. The test then checks the value the dialog returned and the fields it
 * wrote back. Message boxes are caught by the fixture instead of being answered by a user.
 */
#include "game/res/Resource.h"
#include "game/res/Resources.h"
#include "game/shell/OptionDialogs.h"
#include "game/shell/StatisticsBar.h"
#include "platform/mfc/MsgBox.h"
#include "tests/QtTestEnv.h"
#include "platform/mfc/win/UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <string>
#include <vector>

// Added at static initialisation, so gtest sets up the Qt environment before the first test runs.
static ::testing::Environment* const g_qtEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

namespace
{
struct OptionDialogs : ::testing::Test
{
    // Every message box text shown during a test, in order; tests compare the whole vector, so an
    // extra box fails the expectation.
    std::vector<std::string> boxes;
    // Each box is answered with IDOK, so the code under test goes on as if the user confirmed it.
    CMessageBoxHookScope boxHook{[this](std::string_view text, std::string_view, UINT)
                                 {
                                     boxes.emplace_back(text);
                                     return IDOK;
                                 }};
    void SetUp() override
    {
        // English is chosen so captions and messages match the English strings the tests expect.
        RegisterResources();
        win32::SetResourceLanguage(win32::Language::English);
    }
};

// Runs the delay dialog on the caller's value, types text into its edit and presses OK; reports whether
// the dialog stayed open and then, if it did, cancels it.
struct DelayRun
{
    // The value RunDelayDialog returned.
    BOOL bOk = FALSE;
    // True when pressing OK left the dialog running, which means the input was refused.
    bool stayedOpen = false;
    // True when the edit's whole text is selected after the refusal, the sign that the dialog put
    // the user back in the edit.
    bool editFocused = false;
};
DelayRun TypeAndOk(UINT nDialog, int& nDelay, const char* typed)
{
    DelayRun run;
    CDialogHookScope hook(
        [&](CDialog& d)
        {
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_DELAY_EDIT));
            edit->setText(typed);
            qobject_cast<QPushButton*>(d.GetDlgItem(IDOK))->click();
            // Read straight after the click: a refused value leaves the dialog open, while an
            // accepted one has already ended it.
            run.stayedOpen = !d.IsEnded();
            run.editFocused = edit->hasSelectedText() && edit->selectedText() == edit->text();
            // A refused dialog is closed with Cancel, so the run reports FALSE and leaves nDelay
            // as it was.
            if (run.stayedOpen) d.OnCancel();
        });
    run.bOk = RunDelayDialog(nDialog, nDelay);
    return run;
}
} // namespace

TEST_F(OptionDialogs, DelayValuesAcceptedAndRefused)
{
    // 10000 is the highest value accepted and 10001 the first refused. The two dialogs answer "-5"
    // and "fast" with different messages, as the cases below show.
    const char* kRange = "Please enter an integer between 0 and 10000.";
    struct Case
    {
        UINT dialog;
        const char* typed;
        const char* message; // null: accepted
        int value;           // after OK
    } cases[] = {
        {IDD_MOVE_DELAY, "0", nullptr, 0},
        {IDD_MOVE_DELAY, "10000", nullptr, 10000},
        {IDD_MOVE_DELAY, "10001", kRange, 0},
        {IDD_MOVE_DELAY, "-5", "Please enter a positive integer.", 0},
        {IDD_MOVE_DELAY, "fast", "Please enter a positive integer.", 0},
        {IDD_ROLL_DELAY, "0", nullptr, 0},
        {IDD_ROLL_DELAY, "10000", nullptr, 10000},
        {IDD_ROLL_DELAY, "10001", kRange, 0},
        {IDD_ROLL_DELAY, "-5", kRange, 0},
        {IDD_ROLL_DELAY, "fast", "Please enter an integer.", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dialog) + " '" + c.typed + "'");
        boxes.clear();
        // 1234 differs from every accepted value in the table, so an unchanged nDelay proves a
        // refused entry wrote nothing back.
        int nDelay = 1234;
        const DelayRun run = TypeAndOk(c.dialog, nDelay, c.typed);
        if (c.message)
        {
            EXPECT_EQ(boxes, std::vector<std::string>{c.message});
            EXPECT_TRUE(run.stayedOpen);
            EXPECT_TRUE(run.editFocused);
            EXPECT_FALSE(run.bOk);
            EXPECT_EQ(nDelay, 1234) << "the caller's value is untouched";
        }
        else
        {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(run.bOk);
            EXPECT_EQ(nDelay, c.value);
        }
    }
}

TEST_F(OptionDialogs, DelayDialogsOpenOnTheValueAndStepWithinTheRange)
{
    struct Case
    {
        UINT id;
        const char* caption;
    } cases[] = {{IDD_MOVE_DELAY, "Move Animation Delay"}, {IDD_ROLL_DELAY, "Dieroll Delay"}};
    for (const Case& c : cases)
    {
        int nDelay = 9999;
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                EXPECT_EQ(d.windowTitle().toStdString(), c.caption);
                auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_DELAY_EDIT));
                EXPECT_EQ(edit->text(), "9999");
                // m_spin belongs to each concrete dialog class, so the CDialog is cast to the
                // class that the template id names.
                auto* spin = c.id == IDD_MOVE_DELAY ? &static_cast<CMoveDelayDlg&>(d).m_spin
                                                    : &static_cast<CRollDelayDlg&>(d).m_spin;
                int lo = -1, hi = -1;
                spin->GetRange32(lo, hi);
                EXPECT_EQ(lo, 0);
                EXPECT_EQ(hi, 10000);
                EXPECT_EQ(spin->GetPos(), 9999);
                // Two steps up from 9999 end at 10000, not 10001: the spin stops at its upper
                // bound.
                spin->UpDown()->Step(+1);
                spin->UpDown()->Step(+1);
                EXPECT_EQ(edit->text(), "10000");
                // From 1, two steps down end at 0, the lower bound.
                edit->setText("1");
                spin->UpDown()->Step(-1);
                spin->UpDown()->Step(-1);
                EXPECT_EQ(edit->text(), "0");
                d.OnOK();
            });
        EXPECT_TRUE(RunDelayDialog(c.id, nDelay));
        // OK after the last step stores the 0 left in the edit.
        EXPECT_EQ(nDelay, 0);
    }
    int nDelay = 1500;
    // Cancel keeps the caller's 1500 and makes the run return FALSE.
    CDialogHookScope cancel([](CDialog& d) { d.OnCancel(); });
    EXPECT_FALSE(RunDelayDialog(IDD_ROLL_DELAY, nDelay));
    EXPECT_EQ(nDelay, 1500);
}

TEST_F(OptionDialogs, BrightnessOkAndCancel)
{
    for (bool ok : {true, false})
    {
        CBrightnessDlg dlg;
        dlg.m_nBrightness = 200; // beyond the trackbar's default range: set again after the range
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                auto* slider = qobject_cast<QSlider*>(d.GetDlgItem(IDC_BRIGHTNESS_SLIDER));
                EXPECT_EQ(slider->minimum(), 0);
                EXPECT_EQ(slider->maximum(), 255);
                EXPECT_EQ(slider->value(), 200);
                // A page step and tick of 15 over 0..255 gives 17 steps.
                EXPECT_EQ(slider->pageStep(), 15);
                EXPECT_EQ(slider->tickInterval(), 15);
                slider->setValue(37);
                ok ? d.OnOK() : d.OnCancel();
            });
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
        if (ok)
        {
            // m_nBrightness is checked only after OK; after Cancel the test makes no claim about
            // it.
            EXPECT_EQ(dlg.m_nBrightness, 37);
        }
    }
}

TEST_F(OptionDialogs, RecordTableLinesSelectionAndClearAll)
{
    struct Case
    {
        const char* table;
        int selection;
        std::vector<std::string> lines;
        // After OK, m_strTable holds the selected line alone, or is empty when no row is selected.
        std::string selected; // after OK
    } cases[] = {
        {"", -1, {}, ""},
        {"1\tAnna\t01:05\n2\tBoris\t62:05\n", 1, {"1\tAnna\t01:05", "2\tBoris\t62:05"}, "2\tBoris\t62:05"},
        {"1\tAnna\t01:05\n2\tBoris", 0, {"1\tAnna\t01:05", "2\tBoris"}, "1\tAnna\t01:05"},
        {"1\tAnna\t01:05\n", -1, {"1\tAnna\t01:05"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        CRecordTableDlg dlg;
        dlg.m_strTitle = "Turtle";
        dlg.m_strTable = c.table;
        dlg.m_nSelection = c.selection;
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(IDC_RECORD_TITLE))->text(), "Turtle");
                auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(IDC_RECORD_LIST));
                std::vector<std::string> lines;
                for (int i = 0; i < list->count(); ++i)
                    lines.push_back(list->item(i)->text().toStdString());
                EXPECT_EQ(lines, c.lines);
                // A row counts as selected only when the current item is also selected; otherwise
                // the result is -1, matching a selection of -1.
                EXPECT_EQ(list->currentRow() >= 0 && list->currentItem()->isSelected() ? list->currentRow()
                                                                                       : -1,
                          c.selection);
                d.OnOK();
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strTable, c.selected);
    }

    // "Clear All" offers ID_CLEAR_RECORDS to the main window and closes with Cancel.
    struct CMain : CFrameWnd
    {
        int nCleared = 0;
        void OnClear() { ++nCleared; }
        // A hand-built message map: ON_COMMAND routes ID_CLEAR_RECORDS to OnClear, and the map
        // chains to CFrameWnd's map for every other message.
        static const AFX_MSGMAP* GetThisMessageMap()
        {
            static const AFX_MSGMAP_ENTRY entries[] = {ON_COMMAND(ID_CLEAR_RECORDS, &CMain::OnClear)};
            static const AFX_MSGMAP map{&CFrameWnd::GetThisMessageMap, entries};
            return &map;
        }
        const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
    } mainWnd;
    CWinApp app;
    // The dialog's Clear All reaches this window through the application's m_pMainWnd.
    app.m_pMainWnd = &mainWnd;
    CRecordTableDlg dlg;
    dlg.m_strTable = "1\tAnna\t01:05\n";
    CDialogHookScope hook([](CDialog& d)
                          { qobject_cast<QPushButton*>(d.GetDlgItem(IDC_CLEAR_ALL))->click(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(mainWnd.nCleared, 1);
    EXPECT_EQ(dlg.m_strTable, "1\tAnna\t01:05\n") << "nothing is read back after Cancel";
}

namespace
{
// What a control's text needs beyond its own room, in pixels; empty when it fits.
std::string Overflow(QWidget* w)
{
    // Reports the shortfall as text, for example need 130 and room 120 gives "10 px"; it returns
    // empty when the text fits.
    auto tooBig = [](int need, int room) { return need > room ? std::to_string(need - room) + " px" : ""; };
    if (auto* label = qobject_cast<QLabel*>(w))
    {
        if (label->text().isEmpty()) return {};
        const QRect room = label->contentsRect();
        // The label's alignment and word wrap are passed in, so boundingRect lays the text out as
        // the label does. Width is checked first, and height only when the width fits.
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect need = label->fontMetrics().boundingRect(room, flags, label->text());
        const std::string across = tooBig(need.width(), room.width());
        return across.empty() ? tooBig(need.height(), room.height()) : across;
    }
    if (auto* button = qobject_cast<QPushButton*>(w))
        return tooBig(button->fontMetrics().horizontalAdvance(button->text().remove('&')) + 6, button->width());
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return tooBig(w->sizeHint().width(), w->width());
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return tooBig(group->fontMetrics().horizontalAdvance(group->title()) + 16, group->width());
    // Other kinds of control are never reported as overflowing.
    return {};
}
} // namespace

TEST_F(OptionDialogs, EveryDialogIsFixedAndFitsItsTextsAndCaptionInBothSets)
{
    const UINT dialogs[] = {IDD_ABOUTBOX,         IDD_BRIGHTNESS, IDD_RECORD_TABLE,   IDD_MOVE_DELAY,
                            IDD_ROLL_DELAY,       IDD_NETWORK,    IDD_SETUP_CONNECTION, IDD_JOIN_GAME,
                            IDD_CLIENT_OPTIONS,   IDD_SERVER_OPTIONS};
    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        for (UINT id : dialogs)
        {
            SCOPED_TRACE(::testing::Message() << (lang == win32::Language::English ? "en " : "ru ") << id);
            // Dialogs with no template in this language are skipped instead of failing.
            if (!FindDialog(id, lang)) continue; // a template of one set only
            CDialog d(id);
            CDialogHookScope hook(
                [&](CDialog& dlg)
                {
                    // Fixed in size, with a close box and no minimise or maximise box.
                    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
                    const Qt::WindowFlags flags = dlg.windowFlags();
                    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
                    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
                    // The caption is shown whole in the title bar.
                    EXPECT_GE(dlg.width(), AfxGetCaptionWidth(dlg.windowTitle()))
                        << dlg.windowTitle().toStdString();
                    // Only direct children are measured, so each control is checked once.
                    for (QWidget* w : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    {
                        const std::string over = Overflow(w);
                        EXPECT_TRUE(over.empty()) << "\"" << w->property("text").toString().toStdString()
                                                  << "\" needs " << over << " more";
                    }
                    dlg.OnCancel();
                });
            EXPECT_EQ(d.DoModal(), IDCANCEL);
        }
    }
    // The statistics bar holds the longest counts of a game of either set.
    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        CStatisticsBar bar;
        ASSERT_TRUE(bar.Create(nullptr, IDD_STATISTICS_BAR, 0, AFX_IDW_DIALOGBAR));
        for (UINT nText : {IDS_STAT_DOUBLES, IDS_STAT_PIPS_ROLLED, IDS_STAT_PIPS_SKIPPED, IDS_STAT_STONES_HIT})
        {
            // Maps each statistics string to the bar control that shows it.
            const UINT nItem = nText == IDS_STAT_DOUBLES       ? IDC_STAT_DOUBLES
                               : nText == IDS_STAT_PIPS_ROLLED ? IDC_STAT_ROLLED
                               : nText == IDS_STAT_PIPS_SKIPPED ? IDC_STAT_SKIPPED
                                                                : IDC_STAT_HITS;
            // Both counts are filled with 888, three wide digits, to measure the longest text the
            // bar has to hold.
            bar.SetDlgItemText(nItem, win32::FormatResString(nText, {888, 888}));
            const std::string over = Overflow(bar.GetDlgItem(nItem));
            EXPECT_TRUE(over.empty()) << bar.GetDlgItemText(nItem) << " needs " << over << " more";
        }
    }
}
