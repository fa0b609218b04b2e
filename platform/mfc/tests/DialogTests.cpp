/*
 * Runs dialogs built from templates registered in memory on the Qt backend. The tests cover data
 * exchange, validation messages, translated standard buttons, the up-down and slider controls,
 * list boxes, and which window a parentless window belongs to. The suite registers both templates
 * once for English and once for Russian, and each test resets the resource language to English.
 * CDialogHookScope passes a callback the running dialog, so a test can type into it, click it or
 * close it while DoModal runs. CMessageBoxHookScope catches every message box instead of showing
 * it: it stores the box's text in boxes and answers IDOK.
 */
#include "tests/QtTestEnv.h"
#include "tests/XcbAtom.h"

#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/mfc/win/UpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

namespace
{
// No template is registered for IDD_MISSING, so DoModal on it returns -1.
constexpr UINT IDD_DELAY = 9144, IDD_LIST = 9133, IDD_MISSING = 9999;
constexpr UINT IDC_EDIT = 1054, IDC_SPIN = 1056, IDC_LIST = 1012, IDC_TITLE = 1013, IDC_SLIDER = 1005;

// Each item gives a control kind, an id, a text, four layout numbers and the style bits. The test
// checks that UDS_AUTOBUDDY gives the up-down the edit as its buddy, and it expects typing in the
// ES_NUMBER edit to take digits only.
constexpr DlgItem kDelayItems[] = {
    {DlgCtl::Static, 1055, "&Delay, msec", 7, 7, 104, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_EDIT, "", 7, 18, 104, 14, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {DlgCtl::UpDown, IDC_SPIN, "", 101, 18, 10, 14,
     UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
    {DlgCtl::Trackbar, IDC_SLIDER, "", 7, 34, 104, 6, TBS_AUTOTICKS | TBS_TOP},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 41, 50, 14, WS_TABSTOP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 61, 41, 50, 14, WS_TABSTOP},
};
// The button with id 3 has no standard role, and CListDlg's map routes it to OnClearAll.
constexpr DlgItem kListItems[] = {
    {DlgCtl::Static, IDC_TITLE, "-Layout Name-", 7, 7, 178, 10, SS_CENTER},
    {DlgCtl::ListBox, IDC_LIST, "", 7, 20, 178, 72, LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 98, 56, 14, WS_TABSTOP},
    {DlgCtl::PushButton, 3, "Clear &All", 68, 98, 56, 14, WS_TABSTOP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 129, 98, 56, 14, WS_TABSTOP},
};
// Each template gives an id, a caption, a width and height in dialog units (which the test checks
// through DluToPixelsX and DluToPixelsY), a font name and number, and its items.
constexpr DialogTemplate kTemplates[] = {
    {IDD_DELAY, "Move Animation Delay", 118, 62, "MS Sans Serif", 8, kDelayItems},
    {IDD_LIST, "Hall of Fame", 192, 119, "MS Sans Serif", 8, kListItems},
};

// A delay dialog of either kind: the unsigned one refuses a minus sign as unparsable.
template <class T> class CDelayDlg : public CDialog
{
public:
    CDelayDlg() : CDialog(IDD_DELAY) {}
    CSpinButtonCtrl m_spin;
    CSliderCtrl m_slider;
    T m_nDelay = 0;
    // The start value 96 lies inside the 0..255 range that OnInitDialog sets, and the test expects
    // the slider to show 96 afterwards.
    int m_nSlider = 96;
    // The controls are bound before any value is exchanged. Each DDV_ call follows DDX_Text so
    // that it checks the value just read, and when the check fails the test expects the edit's
    // text to be left selected.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_SPIN, m_spin);
        DDX_Control(pDX, IDC_SLIDER, m_slider);
        DDX_Slider(pDX, IDC_SLIDER, m_nSlider);
        DDX_Text(pDX, IDC_EDIT, m_nDelay);
        if constexpr (std::is_same_v<T, UINT>)
            DDV_MinMaxUInt(pDX, m_nDelay, 0, 10000);
        else
            DDV_MinMaxInt(pDX, m_nDelay, 0, 10000);
    }
    BOOL OnInitDialog() override
    {
        // The base call binds the controls through DoDataExchange, so m_spin and m_slider can only
        // be used after it.
        CDialog::OnInitDialog();
        m_spin.SetRange(0, 10000);
        m_spin.SetPos(static_cast<WORD>(m_nDelay));
        m_slider.SetRange(0, 255);
        m_slider.SetPos(m_nSlider);
        return TRUE;
    }
};

class CListDlg : public CDialog
{
public:
    CListDlg() : CDialog(IDD_LIST) {}
    CListBox m_list;
    std::string m_strTitle, m_strTable;
    int m_nSelection = -1;
    bool m_bCleared = false;
    // On OK, DDX_LBString reads the whole text of the selected row into m_strTable. With no row
    // selected, the test expects an empty string to replace whatever was there.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_TITLE, m_strTitle);
        DDX_LBString(pDX, IDC_LIST, m_strTable);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_list.AddString("1\tAnna\t01:05");
        m_list.AddString("2\tBoris\t02:10");
        const int stops[] = {8, 100};
        // These tab stops lay out the tab-separated columns of the rows added above.
        m_list.SetTabStops(2, stops);
        // The default of -1 leaves no row selected. A test picks a row by setting m_nSelection
        // before DoModal.
        m_list.SetCurSel(m_nSelection);
        return TRUE;
    }
    // The map routes button 3 here, and EndDialog with IDCANCEL makes DoModal return IDCANCEL.
    void OnClearAll()
    {
        m_bCleared = true;
        EndDialog(IDCANCEL);
    }
    static const AFX_MSGMAP* GetThisMessageMap()
    {
        static const AFX_MSGMAP_ENTRY entries[] = {ON_COMMAND(3, &CListDlg::OnClearAll)};
        static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, entries};
        return &map;
    }
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

struct Dialogs : ::testing::Test
{
    std::vector<std::string> boxes;
    // Every box is answered IDOK without being shown, and every validation box has to be MB_OK
    // with the exclamation icon.
    CMessageBoxHookScope boxHook{[this](std::string_view text, std::string_view, UINT type)
                                 {
                                     boxes.emplace_back(text);
                                     EXPECT_EQ(type, MB_OK | MB_ICONEXCLAMATION);
                                     return IDOK;
                                 }};
    static void SetUpTestSuite()
    {
        // The same templates are registered under both languages, so switching the resource
        // language later needs no new registration.
        AfxRegisterDialogTemplates(win32::Language::English, kTemplates);
        AfxRegisterDialogTemplates(win32::Language::Russian, kTemplates);
    }
    void SetUp() override { win32::SetResourceLanguage(win32::Language::English); }
};

// Types text into the edit and presses OK; then Cancel if the dialog is still open.
template <class T> int RunDelay(CDelayDlg<T>& dlg, const char* typed, bool& stayedOpen, bool& textSelected)
{
    // The hook runs inside DoModal with the live dialog. After clicking OK it records whether
    // validation kept the dialog open and whether the whole text ended up selected.
    CDialogHookScope hook(
        [&](CDialog& d)
        {
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_EDIT));
            edit->setText(typed);
            qobject_cast<QPushButton*>(d.GetDlgItem(IDOK))->click();
            // IsEnded is false here only if validation refused the value and OK did not close the
            // dialog.
            stayedOpen = !d.IsEnded();
            textSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
            if (stayedOpen) d.OnCancel();
        });
    return dlg.DoModal();
}
} // namespace

TEST_F(Dialogs, DelayValidationMessagesAndResults)
{
    // The cases show how the two types differ. A minus sign is a parse error for UINT ("positive
    // integer") but a range error for int. A number too long for UINT also fails to parse, and
    // spaces around the digits are accepted.
    struct Case
    {
        bool bUnsigned;
        const char* typed;
        int result;
        long long value; // after IDOK
        const char* message;
    } cases[] = {
        {true, "10000", IDOK, 10000, nullptr},
        {true, "0", IDOK, 0, nullptr},
        {true, " 250 ", IDOK, 250, nullptr},
        {true, "10001", IDCANCEL, 0, "Please enter an integer between 0 and 10000."},
        {true, "-5", IDCANCEL, 0, "Please enter a positive integer."},
        {true, "abc", IDCANCEL, 0, "Please enter a positive integer."},
        {true, "99999999999", IDCANCEL, 0, "Please enter a positive integer."},
        {false, "-5", IDCANCEL, 0, "Please enter an integer between 0 and 10000."},
        {false, "abc", IDCANCEL, 0, "Please enter an integer."},
        {false, "", IDCANCEL, 0, "Please enter an integer."},
        {false, "10000", IDOK, 10000, nullptr},
    };
    for (const Case& c : cases)
    {
        boxes.clear();
        bool stayedOpen = false, selected = false;
        int result;
        long long value;
        if (c.bUnsigned)
        {
            CDelayDlg<UINT> dlg;
            // The two types start from different values. The value is only compared after IDOK,
            // when the typed number must have replaced it.
            dlg.m_nDelay = 1000;
            result = RunDelay(dlg, c.typed, stayedOpen, selected);
            value = dlg.m_nDelay;
        }
        else
        {
            CDelayDlg<int> dlg;
            dlg.m_nDelay = 2000;
            result = RunDelay(dlg, c.typed, stayedOpen, selected);
            value = dlg.m_nDelay;
        }
        EXPECT_EQ(result, c.result) << c.typed;
        EXPECT_EQ(stayedOpen, c.message != nullptr) << c.typed;
        if (c.message)
        {
            EXPECT_EQ(boxes, std::vector<std::string>{c.message}) << c.typed;
            // An empty edit has nothing to select, so only refused texts that are not empty are
            // checked for selection.
            if (*c.typed)
            {
                EXPECT_TRUE(selected) << "the refused text is selected for retyping: " << c.typed;
            }
        }
        else
        {
            EXPECT_TRUE(boxes.empty()) << c.typed;
            EXPECT_EQ(value, c.value) << c.typed;
        }
    }
}

TEST_F(Dialogs, StandardButtonsSpeakTheToolkitsLanguage)
{
    // "Cancel" as a template names it is the toolkit's Cancel; other texts stay as the template has them.
    for (auto [lang, cancel] : {std::pair{win32::Language::Russian, "Отмена"}, std::pair{win32::Language::English, "Cancel"}})
    {
        // Both the resource and toolkit languages change here. Cancel is expected to follow the
        // toolkit's translation, while OK and the label keep the template's text, minus the
        // label's ampersand.
        win32::SetResourceLanguage(lang);
        ASSERT_TRUE(AfxSetToolkitLanguage(lang));
        CDelayDlg<UINT> dlg;
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                EXPECT_EQ(qobject_cast<QPushButton*>(d.GetDlgItem(IDCANCEL))->text(), cancel);
                EXPECT_EQ(qobject_cast<QPushButton*>(d.GetDlgItem(IDOK))->text(), "OK");
                EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(1055))->text(), "Delay, msec");
                d.OnCancel();
            });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(Dialogs, RussianValidationTexts)
{
    win32::SetResourceLanguage(win32::Language::Russian);
    CDelayDlg<UINT> dlg;
    bool open = false, selected = false;
    // Both runs use the same dialog object, and boxes collects the two messages in order. They
    // come out in Russian because of the resource language set above.
    RunDelay(dlg, "20000", open, selected);
    RunDelay(dlg, "-1", open, selected);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Введите целое число от 0 до 10000.",
                                               "Введите положительное целое число."}));
}

TEST_F(Dialogs, TemplateControlsAndTheUpDown)
{
    CDelayDlg<UINT> dlg;
    // 9999 lies inside the spin range, so the first up click reaches the 10000 maximum and the
    // second leaves it there.
    dlg.m_nDelay = 9999;
    CDialogHookScope hook(
        [&](CDialog& d)
        {
            EXPECT_EQ(d.windowTitle(), "Move Animation Delay");
            // The template's width, or what the caption needs in the title bar where that is more.
            EXPECT_EQ(d.width(), std::max(d.DluToPixelsX(118), AfxGetCaptionWidth(d.windowTitle())));
            EXPECT_EQ(d.height(), d.DluToPixelsY(62));
            EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(1055))->text(), "Delay, msec");
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_EDIT));
            EXPECT_EQ(edit->text(), "9999");
            // The up-down sits at the edit's right end and steps within its range from the typed value.
            CUpDownWidget* updown = dlg.m_spin.UpDown();
            ASSERT_TRUE(updown);
            EXPECT_EQ(updown->Buddy(), edit);
            // QRect::right is the last pixel inside the rectangle, so the up-down starts at the
            // first pixel after the edit.
            EXPECT_EQ(updown->geometry().left(), edit->geometry().right() + 1);
            updown->UpButton()->click();
            EXPECT_EQ(edit->text(), "10000");
            updown->UpButton()->click();
            EXPECT_EQ(edit->text(), "10000");
            edit->setText("5");
            // The two down clicks step from the typed 5, not from the earlier 10000, giving 3.
            updown->DownButton()->click();
            updown->DownButton()->click();
            EXPECT_EQ(edit->text(), "3");
            edit->setText("0");
            // The Down key in the edit also steps the up-down, and at the range minimum of 0 it
            // stays at 0.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(edit, &down);
            EXPECT_EQ(edit->text(), "0");
            // Typing takes digits only; pasting is judged by the validation.
            QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
            QApplication::sendEvent(edit, &minus);
            EXPECT_EQ(edit->text(), "0");
            // The slider took the value again after its range was set.
            EXPECT_EQ(dlg.m_slider.GetPos(), 96);
            EXPECT_EQ(dlg.m_slider.GetRangeMax(), 255);
            // OnOK runs the exchange, so m_nDelay takes the edit's final value of 0.
            d.OnOK();
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDelay, 0u);

    CDialog missing(IDD_MISSING);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(Dialogs, ListSelectionTitleAndARoutedButton)
{
    {
        CListDlg dlg;
        // The Cyrillic title checks that the UTF-8 text reaches the label unchanged.
        dlg.m_strTitle = "Расклад: Turtle";
        // Row 1 is the second row that OnInitDialog adds, and on OK its whole text is expected in
        // m_strTable.
        dlg.m_nSelection = 1;
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(IDC_TITLE))->text(), "Расклад: Turtle");
                d.OnOK();
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strTable, "2\tBoris\t02:10");
    }
    {
        CListDlg dlg; // no selection: the exchange gives the empty text
        dlg.m_strTable = "stale";
        CDialogHookScope hook([](CDialog& d) { d.OnOK(); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strTable, "");
    }
    {
        CListDlg dlg;
        CDialogHookScope hook([](CDialog& d) { qobject_cast<QPushButton*>(d.GetDlgItem(3))->click(); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.m_bCleared);
        // After the dialog has ended, GetDlgItem still reaches the button, whose text keeps the
        // template's ampersand.
        EXPECT_EQ(qobject_cast<QPushButton*>(dlg.GetDlgItem(3))->text(), "Clear &All");
    }
}

// A window without a parent belongs to the window the user is in: the main window, or the last window of
// the main window's own that the user was in (a modeless dialog shown, a modal dialog running) while it is
// still shown. Run under a window manager, which activates the windows.
TEST_F(Dialogs, WindowsWithoutAParentBelongToTheWindowTheUserIsIn)
{
    CWinApp app("Owners");
    EXPECT_EQ(AfxGetSafeOwner(), nullptr) << "no main window";
    // This widget is also a CWnd, so it can serve as m_pMainWnd and be the QWidget that
    // AfxGetSafeOwner returns.
    struct CFrame : QWidget, CWnd
    {
    } frame;
    frame.resize(400, 300);
    frame.show();
    // The test waits until the window is exposed before making it the main window and starting the
    // owner checks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    app.m_pMainWnd = &frame;
    EXPECT_EQ(AfxGetSafeOwner(), &frame);

    // A modeless dialog is the main window's from the start, and the user is in it once it is shown.
    CListDlg modeless;
    ASSERT_TRUE(modeless.Create(IDD_LIST));
    // The transient parent is already set when the dialog is created, before it is shown.
    EXPECT_EQ(modeless.windowHandle()->transientParent(), frame.windowHandle());
    EXPECT_EQ(AfxGetSafeOwner(), &frame) << "made, not yet shown";
    modeless.ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(AfxGetSafeOwner(), &modeless);
    ASSERT_TRUE(ProcessUntil([&] { return QGuiApplication::focusWindow() == modeless.windowHandle(); }));

    // A modal dialog opened now is the modeless one's; while it runs it is the user's window.
    QWidget* pOwnerWhileOpen = nullptr;
    {
        CDelayDlg<int> modal;
        CDialogHookScope hook(
            [&](CDialog& d)
            {
                EXPECT_EQ(d.windowHandle()->transientParent(), modeless.windowHandle());
                d.show();
                // The owner is captured inside the hook and checked for null after DoModal
                // returns, so a hook that never ran fails the test.
                pOwnerWhileOpen = AfxGetSafeOwner();
                EXPECT_EQ(pOwnerWhileOpen, &d);
                d.OnCancel();
                d.hide();
            });
        EXPECT_EQ(modal.DoModal(), IDCANCEL);
    }
    EXPECT_NE(pOwnerWhileOpen, nullptr);
    EXPECT_EQ(AfxGetSafeOwner(), &modeless) << "back in the window the modal dialog belonged to";
    // The window manager hands the focus back to it as well.
    ASSERT_TRUE(ProcessUntil([&] { return QGuiApplication::focusWindow() == modeless.windowHandle(); }));
    EXPECT_EQ(AfxGetSafeOwner(), &modeless);

    // The user activates the main window: a dialog opened from it is its own. (A connection of the test's
    // own: a reply waited for on the toolkit's would hold back the toolkit's events.)
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                   &xcb_disconnect);
    // Asks the window manager, over the test's own connection, to activate the frame. ProcessUntil
    // then waits until Qt reports the frame as the focus window.
    AskManagerToActivate(x.get(), static_cast<xcb_window_t>(frame.winId()));
    ASSERT_TRUE(ProcessUntil([&] { return QGuiApplication::focusWindow() == frame.windowHandle(); }));
    EXPECT_EQ(AfxGetSafeOwner(), &frame);
    {
        CDelayDlg<int> modal;
        CDialogHookScope hook([&](CDialog& d)
                              { EXPECT_EQ(d.windowHandle()->transientParent(), frame.windowHandle()); });
        modal.DoModal();
    }

    // A popup hidden since hands the user back to the window it belongs to.
    modeless.ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(AfxGetSafeOwner(), &modeless);
    modeless.ShowWindow(SW_HIDE);
    EXPECT_EQ(AfxGetSafeOwner(), &frame);
    // The frame is destroyed before app, so this clears the app's pointer to it first.
    app.m_pMainWnd = nullptr;
}
