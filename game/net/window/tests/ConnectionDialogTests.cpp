// The connection dialogs: what each opening shows, what OK and Cancel keep, the host address limit, the
// join list's selection and Join button, the test-traffic validation, and that every text of the
// network templates fits its control in both languages.
#include "NetWindowTestEnv.h"

#include "game/net/window/ConnectionDialogs.h"
#include "game/res/Resource.h"
#include "platform/mfc/MsgBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new NetWindowEnvironment);

namespace
{
using win32::Language;

// Each test runs once per resource language, and SetUp switches to it before the body makes any
// dialog. Every message box is recorded in boxes and answered with IDOK at once, so a validation
// message never waits for a user, and a test can count and read what was said.
struct ConnectionDialogs : ::testing::TestWithParam<Language>
{
    std::vector<std::string> boxes;
    CMessageBoxHookScope boxHook{[this](std::string_view text, std::string_view, UINT) {
        boxes.emplace_back(text);
        return IDOK;
    }};
    void SetUp() override { win32::SetResourceLanguage(GetParam()); }
};

// Reads the checked state of a radio button or check box found by its control id.
bool Checked(CDialog& d, int id)
{
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->isChecked();
}
// The line edit behind a control id; null when that control is not a QLineEdit.
QLineEdit* Edit(CDialog& d, int id)
{
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}
// Clicks the button as a user would, so the dialog's own handlers run: a radio changes its group,
// and OK or Cancel ends the modal loop.
void Click(CDialog& d, int id)
{
    qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->click();
}
} // namespace

// One dialog object is opened three times. Opening 1 types an address and name, picks join and
// IPX, and presses OK, giving type 1 and protocol 1. Opening 2 starts back on host and TCP/IP,
// types other text and presses Cancel: the strings stay from opening 1 and both choices read 0.
// Opening 3 types nothing, keeps host and TCP/IP, and presses OK, giving 0 and 0. The strings
// still hold opening 1's text.
TEST_P(ConnectionDialogs, SetupOffersHostingEachTimeAndKeepsAddressAndName)
{
    CSetupConnectionDlg dlg;
    struct Opening
    {
        const char* typedIP;       // null: leave the field
        const char* typedName;
        int choose[2];             // session radio, protocol radio to click
        int button;                // IDOK or IDCANCEL
        const char* shownIP;       // what the opening showed
        const char* shownName;
    };
    const Opening openings[] = {
        {"192.168.0.7", "Evening match", {IDC_SESSION_JOIN, IDC_PROTOCOL_IPX}, IDOK, "", "Test Session"},
        {"10.0.0.1", "Other", {IDC_SESSION_JOIN, IDC_PROTOCOL_TCPIP}, IDCANCEL, "192.168.0.7", "Evening match"},
        {nullptr, nullptr, {IDC_SESSION_HOST, IDC_PROTOCOL_TCPIP}, IDOK, "192.168.0.7", "Evening match"},
    };
    int expectType = -1, expectProtocol = -1;
    for (const Opening& o : openings)
    {
        SCOPED_TRACE(o.typedIP ? o.typedIP : "(unchanged)");
        // The hook runs inside DoModal once the dialog is up. It checks what the opening shows,
        // then drives the controls and ends the dialog with o.button, which DoModal returns.
        CDialogHookScope hook([&](CDialog& d) {
            // Every opening starts on "host" and "TCP/IP".
            EXPECT_TRUE(Checked(d, IDC_SESSION_HOST));
            EXPECT_FALSE(Checked(d, IDC_SESSION_JOIN));
            EXPECT_TRUE(Checked(d, IDC_PROTOCOL_TCPIP));
            EXPECT_FALSE(Checked(d, IDC_PROTOCOL_IPX));
            EXPECT_EQ(Edit(d, IDC_HOST_IP)->text().toStdString(), o.shownIP);
            EXPECT_EQ(Edit(d, IDC_SESSION_NAME)->text().toStdString(), o.shownName);
            if (o.typedIP) Edit(d, IDC_HOST_IP)->setText(o.typedIP);
            if (o.typedName) Edit(d, IDC_SESSION_NAME)->setText(o.typedName);
            Click(d, o.choose[0]);
            Click(d, o.choose[1]);
            // The two groups are independent: choosing a protocol keeps the session type.
            EXPECT_TRUE(Checked(d, o.choose[0]));
            Click(d, o.button);
        });
        EXPECT_EQ(dlg.DoModal(), o.button);
        if (o.button == IDOK)
        {
            // Maps the radio to the member's value: join is 1 and host 0; IPX is 1 and TCP/IP 0.
            expectType = o.choose[0] == IDC_SESSION_JOIN ? 1 : 0;
            expectProtocol = o.choose[1] == IDC_PROTOCOL_IPX ? 1 : 0;
        }
        else
            expectType = expectProtocol = 0; // what the opening set before Quit discarded the rest
        EXPECT_EQ(dlg.m_nSessionType, expectType);
        EXPECT_EQ(dlg.m_nProtocol, expectProtocol);
    }
    EXPECT_EQ(dlg.m_strHostIP, "192.168.0.7");
    EXPECT_EQ(dlg.m_strSessionName, "Evening match");
    // No opening brought a validation message.
    EXPECT_TRUE(boxes.empty());
}

TEST_P(ConnectionDialogs, HostAddressTakesFifteenCharacters)
{
    CSetupConnectionDlg dlg;
    CDialogHookScope hook([&](CDialog& d) {
        QLineEdit* ip = Edit(d, IDC_HOST_IP);
        ip->clear();
        // keyClicks sends real key events, so the edit's length limit applies: of the 16
        // characters, the final '9' is dropped and 15 remain.
        QTest::keyClicks(ip, "255.255.255.2559"); // 16 characters typed
        EXPECT_EQ(ip->text().toStdString(), "255.255.255.255");
        Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strHostIP, "255.255.255.255");

    // A longer value that reaches the edit anyway is refused with the framework's message.
    CDialogHookScope refuse([&](CDialog& d) {
        // Lifting the edit's own limit lets 16 digits reach the field. OK is then refused by the
        // dialog's data check: a single box naming 15, and the dialog stays open until Cancel.
        Edit(d, IDC_HOST_IP)->setMaxLength(32767);
        Edit(d, IDC_HOST_IP)->setText("1234567890123456");
        Click(d, IDOK);
        EXPECT_FALSE(d.IsEnded());
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("15"), std::string::npos);
}

TEST_P(ConnectionDialogs, JoinListSelectionFollowsTheRowAndOpensAfresh)
{
    CJoinGameDlg dlg;
    // Stands in for the window's list timer: it clears the rows, inserts the names, and selects
    // again by the remembered row number, not by the name.
    auto refill = [&](std::initializer_list<const char*> names) {
        // What the network window's timer does with the sessions found so far.
        dlg.m_list.DeleteAllItems();
        int i = 0;
        for (const char* n : names)
            dlg.m_list.InsertItem(i++, n);
        if (dlg.m_nSelected != -1) dlg.m_list.SetItemState(dlg.m_nSelected, LVIS_SELECTED, LVIS_SELECTED);
    };
    // Opening 0 ends with Join and opening 1 with Cancel. Both leave m_nSelected at 2, the row
    // current at the click. Still, each opening starts empty with nothing chosen.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        CDialogHookScope hook([&](CDialog& d) {
            QWidget* join = d.GetDlgItem(IDOK);
            // Each opening starts empty, nothing chosen, Join disabled: no stale row from before.
            EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
            EXPECT_EQ(dlg.m_nSelected, -1);
            EXPECT_FALSE(join->isEnabled());
            refill({"Alpha", "Beta", "Gamma"});
            EXPECT_EQ(dlg.m_nSelected, -1);
            EXPECT_FALSE(join->isEnabled());
            QListWidget* list = dlg.m_list.List();
            // Setting the current row selects it, which updates m_nSelected and enables Join.
            list->setCurrentRow(1);
            EXPECT_EQ(dlg.m_nSelected, 1);
            EXPECT_TRUE(join->isEnabled());
            // Refills keep the row number chosen, even when the order of the sessions changed.
            refill({"Gamma", "Alpha", "Beta"});
            EXPECT_EQ(dlg.m_nSelected, 1);
            EXPECT_TRUE(list->item(1)->isSelected());
            EXPECT_TRUE(join->isEnabled());
            // Clearing the selection sets m_nSelected back to -1 and disables Join.
            list->clearSelection();
            EXPECT_EQ(dlg.m_nSelected, -1);
            EXPECT_FALSE(join->isEnabled());
            list->setCurrentRow(2);
            Click(d, opening == 0 ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), opening == 0 ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.m_nSelected, 2);
    }
}

TEST_P(ConnectionDialogs, TestTrafficOptionsAreValidatedInOrder)
{
    if (GetParam() != Language::English) GTEST_SKIP() << "the dialog exists in the English set only";
    struct Case
    {
        const char *freq, *max, *min, *prob;
        bool accepted;
        const char* message;
    };
    // Each field is checked in turn and the first bad one gives the only message. Frequency 0 is
    // outside 1–1000. Then a size of 10001 is outside 0–10000. In the fourth case the minimum of
    // 9999 passes, so the probability of 101, outside 1–100, is named. An empty frequency gets the
    // message for text that is no number at all.
    const Case cases[] = {
        {"50", "50", "10", "10", true, ""},
        {"0", "50", "10", "10", false, "Please enter an integer between 1 and 1000."},
        {"1000", "10001", "10", "10", false, "Please enter an integer between 0 and 10000."},
        {"1000", "5", "9999", "101", false, "Please enter an integer between 1 and 100."},
        {"", "5", "5", "5", false, "Please enter a positive integer."},
        {"1", "0", "10000", "100", true, ""}, // the smallest size is not compared with the largest
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.freq);
        boxes.clear();
        // A fresh dialog for each case, so no value typed in an earlier case is kept.
        CClientOptionsDlg dlg;
        CDialogHookScope hook([&](CDialog& d) {
            Edit(d, IDC_SEND_FREQUENCY)->setText(c.freq);
            Edit(d, IDC_MAX_SIZE)->setText(c.max);
            Edit(d, IDC_MIN_SIZE)->setText(c.min);
            Edit(d, IDC_SEND_PROBABILITY)->setText(c.prob);
            // The one click checks the box, which starts unchecked; accepted cases expect
            // m_bGuaranteed to be 1.
            Click(d, IDC_GUARANTEED);
            Click(d, IDOK);
            // A refused OK leaves the dialog open, and Cancel then ends it. This is why every
            // refused case returns IDCANCEL.
            if (!d.IsEnded()) Click(d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL);
        if (c.accepted)
        {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dlg.m_dwFrequency, std::stoul(c.freq));
            EXPECT_EQ(dlg.m_dwMaxSize, std::stoul(c.max));
            EXPECT_EQ(dlg.m_dwMinSize, std::stoul(c.min));
            EXPECT_EQ(dlg.m_dwProbability, std::stoul(c.prob));
            EXPECT_EQ(dlg.m_bGuaranteed, 1);
        }
        else
        {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.message);
        }
    }
}

// Every caption and control text of the network templates is readable: single-line controls hold their
// text, statics hold it in the lines they have.
TEST_P(ConnectionDialogs, TextsFitTheirControls)
{
    // Each network template of the language is built hidden, and each item with text is checked
    // against the control made from it.
    for (const DialogTemplate& t : NetworkDialogs(GetParam()))
    {
        SCOPED_TRACE(t.id);
        CDialog dlg(t.id);
        ASSERT_TRUE(dlg.CreateFromTemplate());
        for (const DlgItem& item : t.items)
        {
            if (!item.text || !*item.text) continue;
            SCOPED_TRACE(item.text);
            QWidget* w = nullptr;
            // The control is found by its geometry: the item's dialog-unit rectangle converted to
            // pixels. When several match, the last one wins.
            for (QWidget* c : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (c->geometry() == QRect(dlg.DluToPixelsX(item.x), dlg.DluToPixelsY(item.y),
                                           dlg.DluToPixelsX(item.cx), dlg.DluToPixelsY(item.cy)))
                    w = c;
            ASSERT_TRUE(w);
            // The control lies wholly inside the dialog's client area.
            EXPECT_TRUE(QRect(QPoint(0, 0), dlg.size()).contains(w->geometry()));
            const QFontMetrics fm(w->font());
            const QString text = QString::fromUtf8(item.text);
            if (qobject_cast<QLabel*>(w))
            {
                // A label may wrap its words at the control's width. The wrapped text must fit
                // both ways, with 2 pixels of slack in height.
                const QRect need = fm.boundingRect(QRect(0, 0, w->width(), 10000), Qt::TextWordWrap, text);
                EXPECT_LE(need.width(), w->width());
                EXPECT_LE(need.height(), w->height() + 2);
            }
            else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
            {
                // For radios and check boxes, the size hint counts the indicator as well as the
                // text.
                EXPECT_LE(w->sizeHint().width(), w->width());
            }
            else if (qobject_cast<QPushButton*>(w))
            {
                // Push buttons need the text's advance plus 6 pixels of margin. Edits and other
                // controls get only the inside check above.
                EXPECT_LE(fm.horizontalAdvance(text) + 6, w->width());
            }
        }
    }
}

// Runs every test of the suite for both languages and names the instances "English" and "Russian".
INSTANTIATE_TEST_SUITE_P(BothLanguages, ConnectionDialogs,
                         ::testing::Values(Language::English, Language::Russian),
                         [](const auto& info) { return info.param == Language::English ? "English" : "Russian"; });
