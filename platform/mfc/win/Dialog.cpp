/*
 * Builds dialogs out of Qt widgets from dialog templates and moves values between controls and
 * variables. CreateFromTemplate turns each template item into a widget, converts dialog units to
 * pixels through base units measured from the font, and keeps the widgets by id for GetDlgItem.
 * The control wrappers bind to those widgets through Attach and check their type first. UpdateData
 * runs DoDataExchange with a CDataExchange, and the DDX_ and DDV_ functions read or write each
 * control. A failed check shows a message, puts the focus back on the control and throws
 * CUserException, which UpdateData catches. DoModal runs the dialog in a modal loop, or through a
 * hook when one is set, and Create with ShowWindow keeps a modeless one.
 */
#include "platform/mfc/win/Dialog.h"

#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/mfc/win/UpDown.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QWindow>

#include <cctype>
#include <charconv>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace
{
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

AfxDialogHook& DialogHook()
{
    // Created on first use. It is empty until AfxSetDialogHook sets it, and while empty DoModal
    // runs its own loop.
    static AfxDialogHook hook;
    return hook;
}

// "&&" shows one ampersand, "&x" shows x: a static's text without its mnemonic marks.
QString StripPrefix(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        // "Save &As" becomes "Save As" and "A && B" becomes "A & B". A lone '&' at the very end is
        // kept, because no character follows it.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// An edit that takes digits only from the keyboard; pasted text still gets in, as on the platform, and is
// judged by the validation.
class CDigitsOnlyFilter : public QObject
{
public:
    using QObject::QObject;
    // Printable non-digit keys are swallowed by returning true. Keys with no printable text, such
    // as Backspace or arrows, and any key pressed with Ctrl, Alt or Meta (so Ctrl+V) pass through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
        {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            const bool command =
                key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            if (!command && text.size() == 1 && text[0].isPrint() && !text[0].isDigit()) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Draws a list line's tab-separated fields at the list's tab stops.
class CTabStopDelegate : public QStyledItemDelegate
{
public:
    // m_nDefaultPx is the stride used once the text has passed the last stop in m_stopsPx.
    CTabStopDelegate(QObject* parent, int nDefaultPx) : QStyledItemDelegate(parent), m_nDefaultPx(nDefaultPx)
    {
    }
    std::vector<int> m_stopsPx;
    int m_nDefaultPx;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // The background and selection are drawn by the style with the text cleared. The fields
        // are then drawn by hand, so tabs never reach the style.
        initStyleOption(&opt, index);
        const QStringList fields = opt.text.split('\t');
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        painter->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                               : QPalette::Text));
        // Text starts 2 pixels in from the item's left edge.
        int x = opt.rect.left() + 2;
        for (qsizetype i = 0; i < fields.size(); ++i)
        {
            if (i > 0)
            {
                // The next stop right of where the text has got to.
                const int used = x - opt.rect.left();
                int stop = -1;
                for (int s : m_stopsPx)
                    if (s > used)
                    {
                        stop = s;
                        break;
                    }
                // Stops {40, 80} with a default of 50: a first field 30 pixels wide moves to 40. A
                // field that reaches 95 finds no stop left, so it moves to (95/50 + 1) * 50 = 100.
                if (stop < 0) stop = (used / m_nDefaultPx + 1) * m_nDefaultPx;
                x = opt.rect.left() + stop;
            }
            painter->drawText(QRect(x, opt.rect.top(), opt.rect.right() - x, opt.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
            // x follows the end of the text just drawn, so the next stop is the first one past it,
            // never one already covered.
            x += opt.fontMetrics.horizontalAdvance(fields[i]);
        }
        painter->restore();
    }
};

// Digits with an optional sign, surrounded by blanks; false on anything else or on overflow.
template <class T> bool ParseInteger(std::string_view text, bool allowMinus, T& out)
{
    // Only spaces and tabs count as blanks; a newline makes the text invalid.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    // One sign at most. '+' is always accepted, and '-' only when allowMinus is set, so "-0" fails
    // for an unsigned value.
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        if (negative && !allowMinus) return false;
        text.remove_prefix(1);
    }
    // Catches empty text, a lone sign and blanks inside the number such as "1 2".
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long long magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // More digits than long long can hold fail here with a range error, not by wrapping.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    const long long value = negative ? -magnitude : magnitude;
    // For int, "2147483648" parses as a long long but is above the maximum, so the call fails. out
    // is written only on success, so the caller's variable keeps its old value.
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(value);
    return true;
}

std::string FillRange(std::string text, const std::string& lo, const std::string& hi)
{
    // Only the first %1 and the first %2 are filled: "between %1 and %2" with "0" and "255" gives
    // "between 0 and 255".
    for (auto [mark, value] : {std::pair<const char*, const std::string*>{"%1", &lo}, {"%2", &hi}})
        if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, *value);
    return text;
}

void RangeFailure(CDataExchange* pDX, const std::string& lo, const std::string& hi)
{
    AfxMessageBox(
        FillRange(AfxGetValidationText(AfxValidationText::ParseIntRange, win32::GetResourceLanguage()), lo,
                  hi),
        MB_OK | MB_ICONEXCLAMATION);
    // Fail throws, so this function never returns normally.
    pDX->Fail();
}
} // namespace

// ---- validation texts ----
std::string AfxGetValidationText(AfxValidationText which, win32::Language lang)
{
    // Any language but English gets the second text of each pair.
    const bool en = lang == win32::Language::English;
    switch (which)
    {
    case AfxValidationText::ParseInt:
        return en ? "Please enter an integer." : "Введите целое число.";
    case AfxValidationText::ParseUInt:
        return en ? "Please enter a positive integer." : "Введите положительное целое число.";
    case AfxValidationText::ParseIntRange:
        return en ? "Please enter an integer between %1 and %2." : "Введите целое число от %1 до %2.";
    case AfxValidationText::MaxChars:
        return en ? "Please enter no more than %1 characters." : "Введите не более %1 символов.";
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// ---- CDataExchange ----
QWidget* CDataExchange::PrepareCtrl(int nIDC)
{
    // The control is recorded even when GetDlgItem finds none. A later Fail then has nothing to
    // focus.
    QWidget* w = m_pDlgWnd->GetDlgItem(nIDC);
    m_pLastCtrl = w;
    m_bEditLastControl = false;
    return w;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC)
{
    QWidget* w = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, because PrepareCtrl clears the flag.
    m_bEditLastControl = true;
    return w;
}

void CDataExchange::Fail()
{
    // Focus moves back only while saving, and the text is selected only in a line edit prepared as
    // an edit control. The throw happens in every case, loading included.
    if (m_bSaveAndValidate && m_pLastCtrl)
    {
        m_pLastCtrl->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(m_pLastCtrl); edit && m_bEditLastControl) edit->selectAll();
    }
    throw CUserException{};
}

// ---- controls ----
bool CDlgControl::Attach(QWidget* pWidget)
{
    // A null widget is stored as well, and then reads as not bound.
    m_pWidget = pWidget;
    return pWidget != nullptr;
}

bool CSliderCtrl::Attach(QWidget* pWidget)
{
    // The type is checked first and && stops early, so a widget of the wrong type leaves the
    // earlier binding unchanged.
    return qobject_cast<QSlider*>(pWidget) && CDlgControl::Attach(pWidget);
}
QSlider* CSliderCtrl::Slider() const
{
    return qobject_cast<QSlider*>(m_pWidget);
}
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL)
{
    if (QSlider* s = Slider()) s->setRange(nMin, nMax);
}
int CSliderCtrl::GetRangeMax() const
{
    // Each getter gives 0 when nothing is bound, and each setter does nothing.
    return Slider() ? Slider()->maximum() : 0;
}
int CSliderCtrl::SetPageSize(int nSize)
{
    QSlider* s = Slider();
    if (!s) return 0;
    // Returns the old page step, as the caller may want to restore it.
    const int old = s->pageStep();
    s->setPageStep(nSize);
    return old;
}
void CSliderCtrl::SetTicFreq(int nFreq)
{
    if (QSlider* s = Slider()) s->setTickInterval(nFreq);
}
void CSliderCtrl::SetPos(int nPos)
{
    if (QSlider* s = Slider()) s->setValue(nPos);
}
int CSliderCtrl::GetPos() const
{
    return Slider() ? Slider()->value() : 0;
}

bool CSpinButtonCtrl::Attach(QWidget* pWidget)
{
    // The type is checked with dynamic_cast, like everything else this wrapper does with the
    // widget.
    return dynamic_cast<CUpDownWidget*>(pWidget) && CDlgControl::Attach(pWidget);
}
CUpDownWidget* CSpinButtonCtrl::UpDown() const
{
    return dynamic_cast<CUpDownWidget*>(m_pWidget);
}
void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    // The short range is widened to the 32-bit call, so both go the same way.
    SetRange32(nLower, nUpper);
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    if (CUpDownWidget* u = UpDown()) u->SetRange(nLower, nUpper);
}
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    // Unbound, both bounds read as 0.
    nLower = UpDown() ? UpDown()->Lower() : 0;
    nUpper = UpDown() ? UpDown()->Upper() : 0;
}
int CSpinButtonCtrl::SetPos(int nPos)
{
    return UpDown() ? UpDown()->SetPos(nPos) : 0;
}
int CSpinButtonCtrl::GetPos() const
{
    return UpDown() ? UpDown()->Pos() : 0;
}

bool CListBox::Attach(QWidget* pWidget)
{
    return qobject_cast<QListWidget*>(pWidget) && CDlgControl::Attach(pWidget);
}
QListWidget* CListBox::List() const
{
    return qobject_cast<QListWidget*>(m_pWidget);
}
int CListBox::AddString(std::string_view text)
{
    QListWidget* l = List();
    if (!l) return -1;
    auto* item = new QListWidgetItem(Q(text));
    l->addItem(item); // a sorted list puts it in its place
    // The row is read after adding, so in a sorted list it is the sorted position. Unbound gives
    // -1.
    return l->row(item);
}
int CListBox::GetCount() const
{
    return List() ? List()->count() : 0;
}
int CListBox::GetCurSel() const
{
    QListWidget* l = List();
    if (!l || l->selectedItems().isEmpty()) return -1;
    // The first selected item decides. No selection gives -1.
    return l->row(l->selectedItems().front());
}
int CListBox::SetCurSel(int nSelect)
{
    QListWidget* l = List();
    if (!l) return -1;
    // Clearing comes first, so SetCurSel(-1) or an index too large leaves nothing selected and
    // returns -1.
    l->clearSelection();
    if (nSelect < 0 || nSelect >= l->count()) return -1;
    l->setCurrentRow(nSelect);
    l->item(nSelect)->setSelected(true);
    return nSelect;
}
std::string CListBox::GetText(int nIndex) const
{
    QListWidget* l = List();
    if (!l || nIndex < 0 || nIndex >= l->count()) return {};
    // toStdString gives UTF-8, the same encoding Q reads.
    return l->item(nIndex)->text().toStdString();
}
void CListBox::ResetContent()
{
    if (QListWidget* l = List()) l->clear();
}
int CListBox::SetTopIndex(int nIndex)
{
    QListWidget* l = List();
    if (!l || nIndex < 0 || nIndex >= l->count()) return -1;
    l->scrollToItem(l->item(nIndex), QAbstractItemView::PositionAtTop);
    // 0 on success, -1 for an unbound list or a bad index.
    return 0;
}

bool CListCtrl::Attach(QWidget* pWidget)
{
    return qobject_cast<QListWidget*>(pWidget) && CDlgControl::Attach(pWidget);
}
QListWidget* CListCtrl::List() const
{
    return qobject_cast<QListWidget*>(m_pWidget);
}
int CListCtrl::GetItemCount() const
{
    return List() ? List()->count() : 0;
}
BOOL CListCtrl::DeleteAllItems()
{
    QListWidget* l = List();
    if (!l) return FALSE;
    // While the list clears, its selection signals are blocked, so the LVN_ITEMCHANGED handler
    // made in CreateFromTemplate is not called for items being removed.
    const QSignalBlocker quiet(l->selectionModel());
    l->clear();
    return TRUE;
}
int CListCtrl::InsertItem(int nItem, std::string_view text)
{
    QListWidget* l = List();
    if (!l || nItem < 0) return -1;
    // An index past the end is clamped: InsertItem(10, ...) on 3 items inserts at 3 and returns 3.
    const int at = std::min(nItem, l->count());
    l->insertItem(at, Q(text));
    return at;
}
// There is only one column, so the subitem is ignored.
std::string CListCtrl::GetItemText(int nItem, int) const
{
    QListWidget* l = List();
    if (!l || nItem < 0 || nItem >= l->count()) return {};
    return l->item(nItem)->text().toStdString();
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    QListWidget* l = List();
    if (!l || nItem < 0 || nItem >= l->count()) return FALSE;
    // Selection changes only when the mask has LVIS_SELECTED. Focus can be given but never taken
    // away, and NoUpdate moves the current item without touching the selection.
    if (nMask & LVIS_SELECTED) l->item(nItem)->setSelected((nState & LVIS_SELECTED) != 0);
    if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED))
        l->selectionModel()->setCurrentIndex(l->model()->index(nItem, 0), QItemSelectionModel::NoUpdate);
    return TRUE;
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    QListWidget* l = List();
    if (!l || nItem < 0 || nItem >= l->count()) return 0;
    // Only the states the mask asks for come back.
    UINT state = l->item(nItem)->isSelected() ? LVIS_SELECTED : 0;
    if (l->currentRow() == nItem) state |= LVIS_FOCUSED;
    return state & nMask;
}
BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    QListWidget* l = List();
    if (!l || nItem < 0 || nItem >= l->count()) return FALSE;
    l->scrollToItem(l->item(nItem));
    return TRUE;
}
BOOL CListBox::SetTabStops(int nTabStops, const int* rgTabStops)
{
    QListWidget* l = List();
    auto* delegate = l ? dynamic_cast<CTabStopDelegate*>(l->itemDelegate()) : nullptr;
    // Needs the delegate that LBS_USETABSTOPS installs. A negative count, or a null array with a
    // positive count, is refused.
    if (!delegate || nTabStops < 0 || (nTabStops > 0 && !rgTabStops)) return FALSE;
    auto* dlg = dynamic_cast<CDialog*>(l->window());
    const int baseX = dlg ? dlg->GetBaseUnitX() : 6;
    delegate->m_stopsPx.clear();
    for (int i = 0; i < nTabStops; ++i)
        delegate->m_stopsPx.push_back(rgTabStops[i] * baseX / 4);
    // Zero stops clears the list, so the delegate falls back to its default stride.
    if (nTabStops == 1) // one stop: stops at every multiple of it
        for (int k = 2; k < 64; ++k)
            delegate->m_stopsPx.push_back(k * delegate->m_stopsPx[0]);
    l->viewport()->update();
    return TRUE;
}

// ---- dialog units ----
QFont AfxGetDialogFont(const DialogTemplate& t)
{
    QFont font = QApplication::font();
    // The template's point size wins when it is positive; otherwise the application font is used
    // unchanged.
    if (t.pointSize > 0) font.setPointSize(t.pointSize);
    return font;
}

QSize AfxGetDialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // 52 letters divided by 26 is twice the average width, and (n + 1) / 2 rounds its half. 364
    // pixels gives 14, then 7. Both units are at least 1, so later divisions by them are safe.
    return QSize(std::max(1, (letters / 26 + 1) / 2), std::max(1, fm.height()));
}

int AfxGetTitleBarHeight()
{
    // The top extent less the frame's edge (the bottom one): a maximised window has no edge, a normal one
    // has, and the bar is the same.
    int height = 0;
    // The tallest bar among visible top-level windows. With none, or none with a native window,
    // the result is 0.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (const QWindow* pWindow = w->windowHandle())
            {
                const QMargins m = pWindow->frameMargins();
                // Margins of 30 at the top and 4 at the bottom give 26.
                height = std::max(height, m.top() - m.bottom());
            }
    return height;
}

int AfxGetCaptionWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // The caption stands in the middle of the whole bar, with the icon at one end and three buttons at the
    // other, each about a title bar high: half of it has room between the middle and the buttons.
    const int button = std::max(fm.height(), AfxGetTitleBarHeight());
    // A caption 100 pixels wide with 24-pixel buttons needs 100 + 2 * 3 * 24 = 244.
    return fm.horizontalAdvance(caption) + 2 * 3 * button;
}

// ---- CDialog ----
CDialog::CDialog(UINT nIDTemplate, QWidget* pParentWnd) : QDialog(pParentWnd), m_nIDTemplate(nIDTemplate) {}

CDialog::~CDialog() = default;

int CDialog::DluToPixelsX(int dlu) const
{
    // One base width is 4 horizontal units, rounded: base 7 and 10 units give (70 + 2) / 4 = 18.
    return (dlu * m_nBaseX + 2) / 4;
}
int CDialog::DluToPixelsY(int dlu) const
{
    // One base height is 8 vertical units: base 16 and 14 units give (224 + 4) / 8 = 28.
    return (dlu * m_nBaseY + 4) / 8;
}

bool CDialog::CreateFromTemplate()
{
    // A dialog already built is not built again, so Create followed by a later DoModal reuses the
    // same widgets.
    if (m_pTemplate) return true;
    m_pTemplate = AfxFindDialogTemplate(m_nIDTemplate);
    // An unknown template makes Create return FALSE and DoModal return -1.
    if (!m_pTemplate) return false;
    const DialogTemplate& t = *m_pTemplate;

    const QFont font = AfxGetDialogFont(t);
    setFont(font);
    const QSize base = AfxGetDialogBaseUnits(font);
    // The base units must be set before any conversion, because every size below depends on them.
    m_nBaseX = base.width();
    m_nBaseY = base.height();

    if (t.caption) setWindowTitle(Q(t.caption));
    // The width never drops below what the caption needs, so the title is not cut short.
    setFixedSize(std::max(DluToPixelsX(t.cx), t.caption ? AfxGetCaptionWidth(Q(t.caption)) : 0),
                 DluToPixelsY(t.cy));

    // previous and radioGroup carry state from one item to the next: radio grouping and up-down
    // buddies both depend on the control before.
    QWidget* previous = nullptr;
    QButtonGroup* radioGroup = nullptr;
    for (const DlgItem& item : t.items)
    {
        const QRect r(DluToPixelsX(item.x), DluToPixelsY(item.y), DluToPixelsX(item.cx),
                      DluToPixelsY(item.cy));
        // An item without text gets an empty string.
        const QString text = Q(item.text ? item.text : "");
        QWidget* w = nullptr;
        switch (item.kind)
        {
        case DlgCtl::Static:
        {
            // SS_NOPREFIX shows '&' as written; otherwise the marks are stripped, as the label
            // shows plain text.
            auto* label = new QLabel((item.style & SS_NOPREFIX) ? text : StripPrefix(text), this);
            label->setTextFormat(Qt::PlainText);
            Qt::Alignment align = (item.style & SS_CENTER)  ? Qt::AlignHCenter
                                  : (item.style & SS_RIGHT) ? Qt::AlignRight
                                                            : Qt::AlignLeft;
            // SS_CENTERIMAGE centres the text vertically and also turns off wrapping, so it stays
            // on one line.
            align |= (item.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
            label->setAlignment(align);
            label->setWordWrap(!(item.style & SS_CENTERIMAGE));
            if (item.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w = label;
            break;
        }
        case DlgCtl::PushButton:
        case DlgCtl::DefPushButton:
        {
            // OK and Cancel as the templates name them are the toolkit's standard buttons: they speak
            // the resource set's language, as its message boxes and file dialogs do.
            const bool standard =
                (item.id == IDOK && text == "OK") || (item.id == IDCANCEL && text == "Cancel");
            auto* button = new QPushButton(standard ? Q(AfxStandardButtonText(item.text)) : text, this);
            // With auto-default off, only a DefPushButton answers Enter by default.
            button->setAutoDefault(false);
            button->setDefault(item.kind == DlgCtl::DefPushButton);
            const UINT id = item.id;
            // The click goes through WindowProc with lParam 1, so the message map routes IDOK and
            // IDCANCEL to OnOK and OnCancel.
            connect(button, &QPushButton::clicked, this,
                    [this, id] { WindowProc(WM_COMMAND, MAKELONG(id, 0), 1); });
            w = button;
            break;
        }
        case DlgCtl::Edit:
        {
            auto* edit = new QLineEdit(text, this);
            // The filter is parented to the edit, so it is deleted with it.
            if (item.style & ES_NUMBER) edit->installEventFilter(new CDigitsOnlyFilter(edit));
            w = edit;
            break;
        }
        case DlgCtl::RadioButton:
        {
            auto* radio = new QRadioButton(text, this);
            // Radio, radio, edit, radio gives two groups, {1, 2} and {4}: a non-radio in between
            // also starts a new group.
            if ((item.style & WS_GROUP) || !radioGroup || !qobject_cast<QRadioButton*>(previous))
                radioGroup = new QButtonGroup(this); // only the buttons of one group exclude each other
            radioGroup->addButton(radio);
            w = radio;
            break;
        }
        case DlgCtl::CheckBox:
        {
            auto* check = new QCheckBox(text, this);
            const UINT id = item.id;
            // Check boxes report clicks to the dialog as commands, the same way push buttons do.
            connect(check, &QCheckBox::clicked, this,
                    [this, id] { WindowProc(WM_COMMAND, MAKELONG(id, 0), 1); });
            w = check;
            break;
        }
        case DlgCtl::GroupBox:
        {
            auto* group = new QGroupBox(text, this);
            // lower puts the frame behind the controls it surrounds.
            group->lower(); // a frame behind the controls it surrounds
            w = group;
            break;
        }
        case DlgCtl::ListView:
        {
            auto* list = new QListWidget(this);
            list->setSelectionMode((item.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                                : QAbstractItemView::ExtendedSelection);
            list->setUniformItemSizes(true);
            // Each item whose selected state changes is reported, lost ones first, as the platform's
            // list view notifies its dialog.
            const UINT id = item.id;
            connect(
                list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, id, list](const QItemSelection& selected, const QItemSelection& deselected)
                {
                    // One NMLISTVIEW is sent for each row in the range, and OnNotify runs before
                    // the next is built. Moving the selection from row 2 to row 5 reports row 2
                    // going from selected to none, then row 5 from none to selected.
                    auto notify = [&](const QItemSelection& range, UINT oldState, UINT newState)
                    {
                        for (const QModelIndex& index : range.indexes())
                        {
                            NMLISTVIEW nm{
                                {list, id, LVN_ITEMCHANGED}, index.row(), 0, newState, oldState, LVIF_STATE};
                            LRESULT result = 0;
                            OnNotify(id, reinterpret_cast<LPARAM>(&nm), &result);
                        }
                    };
                    notify(deselected, LVIS_SELECTED, 0);
                    notify(selected, 0, LVIS_SELECTED);
                });
            w = list;
            break;
        }
        case DlgCtl::ListBox:
        {
            auto* list = new QListWidget(this);
            // With sorting on, AddString's returned row is the sorted position.
            if (item.style & LBS_SORT) list->setSortingEnabled(true);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            // Without WS_VSCROLL the list never shows a scroll bar.
            list->setVerticalScrollBarPolicy((item.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
            if (item.style & LBS_USETABSTOPS)
                list->setItemDelegate(new CTabStopDelegate(list, std::max(1, 32 * m_nBaseX / 4)));
            w = list;
            break;
        }
        case DlgCtl::Trackbar:
        {
            auto* slider = new QSlider(Qt::Horizontal, this);
            slider->setRange(0, 100); // the platform's default range
            slider->setPageStep(20);
            if (item.style & TBS_AUTOTICKS)
            {
                slider->setTickPosition((item.style & TBS_TOP) ? QSlider::TicksAbove : QSlider::TicksBelow);
                // With an interval of 1, every value gets a tick.
                slider->setTickInterval(1);
            }
            w = slider;
            break;
        }
        case DlgCtl::UpDown:
        {
            auto* updown = new CUpDownWidget(this);
            // An auto buddy exists only when the control just before is a line edit.
            auto* buddy = (item.style & UDS_AUTOBUDDY) ? qobject_cast<QLineEdit*>(previous) : nullptr;
            if (buddy)
            {
                updown->SetBuddy(buddy, (item.style & UDS_SETBUDDYINT) != 0,
                                 (item.style & UDS_ARROWKEYS) != 0);
                if (item.style & UDS_ALIGNRIGHT)
                {
                    // Sits inside the buddy's right end, which gives up that much of its width.
                    const QRect b = buddy->geometry();
                    // The up-down takes at most half the buddy's width. With a buddy at x 10 and
                    // 100 wide and an up-down 20 wide, the buddy shrinks to 80 and the up-down
                    // sits at x 90.
                    const int width = std::min(r.width(), b.width() / 2);
                    buddy->setGeometry(b.adjusted(0, 0, -width, 0));
                    updown->setGeometry(b.right() - width + 1, b.top(), width, b.height());
                }
            }
            // Without a right-aligned buddy, the template's own rectangle is used.
            if (!buddy || !(item.style & UDS_ALIGNRIGHT)) updown->setGeometry(r);
            w = updown;
            break;
        }
        }
        // Up-downs have already been placed above; any other widget gets the template rectangle
        // here.
        if (item.kind != DlgCtl::UpDown) w->setGeometry(r);
        if (item.style & WS_DISABLED) w->setEnabled(false);
        // Edits and lists always take focus. Other controls take it only with WS_TABSTOP;
        // otherwise they keep their own policy.
        w->setFocusPolicy((item.style & WS_TABSTOP) || item.kind == DlgCtl::Edit ||
                                  item.kind == DlgCtl::ListBox || item.kind == DlgCtl::ListView
                              ? Qt::StrongFocus
                              : w->focusPolicy());
        m_items.emplace(item.id, w); // the first control of an id answers to it
        previous = w;
    }
    return true;
}

QWidget* CDialog::GetDlgItem(int nID) const
{
    // Null before the dialog is built or for an unknown id.
    auto it = m_items.find(static_cast<UINT>(nID));
    return it == m_items.end() ? nullptr : it->second;
}

void CDialog::SetDlgItemText(int nID, std::string_view text)
{
    QWidget* w = GetDlgItem(nID);
    // Only labels, line edits and buttons take text; lists, sliders and other controls ignore the
    // call.
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(Q(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(Q(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(Q(text));
}

std::string CDialog::GetDlgItemText(int nID) const
{
    QWidget* w = GetDlgItem(nID);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
    // Other controls, or no control at all, read as empty text.
    return {};
}

void CDialog::SetWindowText(std::string_view text)
{
    setWindowTitle(Q(text));
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        // After a failure the remaining exchange calls are skipped, because Fail's throw leaves
        // DoDataExchange at once.
        DoDataExchange(&dx);
    }
    catch (const CUserException&)
    {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // FALSE moves the variables into the controls.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When validation fails, the dialog stays open with the focus on the field at fault.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult)
{
    m_bEnded = true;
    m_nResult = nResult;
    // Inside the modal loop, done ends exec, and a modeless dialog hides. Called before any loop,
    // from OnInitDialog or a hook, it only records the result, which DoModal checks afterwards.
    if (m_bInModalLoop)
        QDialog::done(nResult);
    else if (m_bModeless)
        hide();
}

BOOL CDialog::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    if (!CreateFromTemplate()) return FALSE;
    // The dialog is marked modeless before OnInitDialog, so an EndDialog called there hides it.
    // Create does not show the window; ShowWindow does.
    m_bModeless = true;
    // A modeless dialog belongs to the window it was created for, without one to the application's main
    // window: it stays in front of that window, also after a click on it, and goes with it.
    if (QWidget* pOwner = pParentWnd ? pParentWnd : dynamic_cast<QWidget*>(AfxGetMainWnd()))
        AfxSetOwner(this, pOwner);
    OnInitDialog();
    return TRUE;
}

BOOL CDialog::ShowWindow(int nCmdShow)
{
    const BOOL wasVisible = isVisible();
    if (nCmdShow == SW_HIDE)
    {
        hide();
        // Like the platform call, it returns whether the window was visible before.
        return wasVisible;
    }
    if (isMinimized()) showNormal();
    // Shown again, the window comes back where it was (where the user put it). The window manager moves a
    // hidden window to where its frame stood when it lets it go, and the toolkit passes on no place equal
    // to the one it knows: the place is given twice, the first time one pixel off, so that it reaches the
    // window before the manager frames it again.
    const bool bBack = !wasVisible && m_bWasShown && windowHandle();
    // m_ptHiddenAt was recorded by setVisible when the window was hidden.
    const QRect place(m_ptHiddenAt, size());
    auto putBack = [&]
    {
        windowHandle()->setGeometry(place.translated(1, 0));
        windowHandle()->setGeometry(place);
    };
    if (bBack)
    {
        putBack();
        setAttribute(Qt::WA_Moved); // not centred on the owner again
    }
    show();
    // Once more to the manager, which may have framed the window at a place it still had from letting it go.
    if (bBack) putBack();
    raise();
    activateWindow();
    // Recording this dialog as the last active popup makes it the owner a later modal dialog
    // without a parent gets.
    AfxSetLastActivePopup(this);
    return wasVisible;
}

void CDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // From the first show on, a later ShowWindow can put the window back where it was hidden.
    m_bWasShown = true;
    OnShowWindow(TRUE, 0);
}

void CDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    OnShowWindow(FALSE, 0);
}

void CDialog::setVisible(bool bVisible)
{
    // The place a window is hidden from, while the window manager still frames it there.
    if (!bVisible && isVisible()) m_ptHiddenAt = geometry().topLeft();
    QDialog::setVisible(bVisible);
}

void CDialog::reject()
{
    // Escape and the close box come here through reject, and Enter through accept. So OnOK always
    // validates, and a failed check keeps the dialog open.
    OnCancel();
}
void CDialog::accept()
{
    OnOK();
}

int CDialog::DoModal()
{
    if (!CreateFromTemplate()) return -1;
    // A modal dialog keeps its size: a title and a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Without a parent the dialog belongs to the window the user is in, as on the platform: the main window
    // or its last active popup (a dialog the network window opens is the network window's). The window
    // manager keeps it over that window and treats it as its dialog, not as a window of its own.
    QPointer<QWidget> pOwner = parentWidget() ? parentWidget()->window() : AfxGetSafeOwner();
    // No owner is set when the dialog has a parent, or when the safe owner is this dialog itself.
    if (!parentWidget() && pOwner && pOwner != this) AfxSetOwner(this, pOwner);
    // While its loop runs the user is in the dialog; afterwards in the window it belongs to again.
    AfxSetLastActivePopup(this);
    // The destructor runs on every way out of DoModal, early returns and the hook included. The
    // QPointer skips an owner already destroyed.
    struct BackToOwner
    {
        QPointer<QWidget>& pOwner;
        ~BackToOwner()
        {
            if (pOwner) AfxSetLastActivePopup(pOwner);
        }
    } backToOwner{pOwner};
    // A dialog run again starts over, and its result is IDCANCEL unless EndDialog says otherwise.
    m_bEnded = false;
    m_nResult = IDCANCEL;
    if (OnInitDialog())
    {
        // The first control that takes the focus gets it, as the platform gives it.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->focusPolicy() & Qt::TabFocus)
            {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    // EndDialog called from OnInitDialog returns its result without the dialog ever being shown.
    if (m_bEnded) return m_nResult;
    if (DialogHook())
    {
        // The hook runs instead of the loop. If it ends the dialog, that result is returned;
        // otherwise IDCANCEL.
        DialogHook()(*this);
        return m_bEnded ? m_nResult : IDCANCEL;
    }
    // While this flag is set, EndDialog ends exec through done.
    m_bInModalLoop = true;
    exec();
    m_bInModalLoop = false;
    // The result is the one EndDialog stored; exec's own return value is not used.
    return m_nResult;
}

const AFX_MSGMAP* CDialog::GetThisMessageMap()
{
    // OK and Cancel commands from the buttons reach OnOK and OnCancel. Anything else goes on to
    // CCmdTarget's map.
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND(IDOK, &CDialog::OnOK),
        ON_COMMAND(IDCANCEL, &CDialog::OnCancel),
    };
    static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

AfxDialogHook AfxSetDialogHook(AfxDialogHook hook)
{
    // Returns the old hook, so the caller can put it back.
    return std::exchange(DialogHook(), std::move(hook));
}

// ---- data exchange ----
void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    // Prepared as an edit, so a failure selects the text in the field.
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, std::to_string(value));
        return;
    }
    // A sign is accepted. When parsing fails, the message names an integer and value keeps its old
    // contents.
    if (!ParseInteger(pDX->m_pDlgWnd->GetDlgItemText(nIDC), true, value))
    {
        AfxMessageBox(AfxGetValidationText(AfxValidationText::ParseInt, win32::GetResourceLanguage()),
                      MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, std::to_string(value));
        return;
    }
    // A minus sign fails here, while "+5" passes.
    if (!ParseInteger(pDX->m_pDlgWnd->GetDlgItemText(nIDC), false, value))
    {
        AfxMessageBox(AfxGetValidationText(AfxValidationText::ParseUInt, win32::GetResourceLanguage()),
                      MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value)
{
    QWidget* w = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    // Only a line edit is prepared as an edit, so a later failure selects text only where there is
    // text to select.
    if (qobject_cast<QLineEdit*>(w))
        pDX->PrepareEditCtrl(nIDC);
    else
        pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Checked only while saving, against the value the preceding DDX just read, whose control is
    // the one Fail focuses. With a range of 0 to 255, a value of 300 shows "0" and "255" in the
    // message.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFailure(pDX, std::to_string(minVal), std::to_string(maxVal));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFailure(pDX, std::to_string(minVal), std::to_string(maxVal));
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    auto* slider = qobject_cast<QSlider*>(pDX->PrepareCtrl(nIDC));
    // A missing control, or one that is not a slider, leaves both sides unchanged.
    if (!slider) return;
    if (pDX->m_bSaveAndValidate)
        value = slider->value();
    else
        slider->setValue(value);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, std::string& value)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(nIDC));
    if (!list) return;
    CListBox box;
    // A temporary wrapper, used only to reuse CListBox's selection and text calls.
    box.Attach(list);
    if (pDX->m_bSaveAndValidate)
    {
        const int sel = box.GetCurSel();
        // No selection saves an empty string.
        value = sel >= 0 ? box.GetText(sel) : std::string();
        return;
    }
    // Loading selects the first item that starts with value, ignoring case. An empty value matches
    // the first item, and no match leaves the selection as it was.
    const QString prefix = Q(value);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(prefix, Qt::CaseInsensitive))
        {
            box.SetCurSel(i);
            return;
        }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CDlgControl& control)
{
    // A control binds once; later exchanges, such as a second UpdateData, leave it as it is.
    if (control.IsBound()) return;
    control.Attach(pDX->PrepareCtrl(nIDC));
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->PrepareCtrl(nIDC);
    const DialogTemplate* t = pDX->m_pDlgWnd->GetTemplate();
    if (!t) return;
    // The group's buttons in template order: from nIDC up to the next control that starts a group.
    std::vector<QRadioButton*> buttons;
    bool inGroup = false;
    for (const DlgItem& item : t->items)
    {
        // The buttons are taken from nIDC onward until a control with WS_GROUP or a non-radio.
        // With ids 10, 11, 12 and then 13 marked WS_GROUP, nIDC 10 gives 10, 11, 12. The first
        // item's own WS_GROUP does not stop the scan, because inGroup is still false.
        if (!inGroup && item.id != static_cast<UINT>(nIDC)) continue;
        if (inGroup && ((item.style & WS_GROUP) || item.kind != DlgCtl::RadioButton)) break;
        inGroup = true;
        if (auto* radio = qobject_cast<QRadioButton*>(pDX->m_pDlgWnd->GetDlgItem(static_cast<int>(item.id))))
            buttons.push_back(radio);
    }
    if (pDX->m_bSaveAndValidate)
    {
        // -1 when none is checked. If several are checked, the last one wins.
        value = -1;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) value = static_cast<int>(i);
        return;
    }
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        QButtonGroup* group = buttons[i]->group();
        const bool exclusive = group && group->exclusive();
        if (group) group->setExclusive(false); // an exclusive group would refuse to clear its last mark
        // A value outside the group clears every button.
        buttons[i]->setChecked(static_cast<int>(i) == value);
        if (group) group->setExclusive(exclusive);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    auto* check = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(nIDC));
    if (!check) return;
    if (pDX->m_bSaveAndValidate)
        value = check->isChecked() ? 1 : 0;
    else
        check->setChecked(value != 0);
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars)
{
    const QString text = Q(value);
    if (!pDX->m_bSaveAndValidate)
    {
        // On loading, the limit is put on the line edit itself, which must be the last control
        // prepared.
        if (auto* edit = qobject_cast<QLineEdit*>(pDX->LastControl())) edit->setMaxLength(nChars);
        return;
    }
    // The length is counted in QString units, not bytes: five Cyrillic letters are ten UTF-8 bytes
    // but count as 5.
    if (text.size() > nChars)
    {
        std::string message = AfxGetValidationText(AfxValidationText::MaxChars, win32::GetResourceLanguage());
        // Only the first %1 is filled in.
        if (size_t at = message.find("%1"); at != std::string::npos)
            message.replace(at, 2, std::to_string(nChars));
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
