#pragma once
// Modal dialogs built from the dialog templates, with the framework's data exchange and validation.
//
// A dialog derives from CDialog, names its template and exchanges its public members with the controls
// in DoDataExchange; the caller sets the members, runs DoModal and reads them back after IDOK. On OK a
// value that does not parse or lies outside its range shows the framework's message, focuses the control
// and keeps the dialog open. Tests run dialogs through a hook instead of a modal loop (CDialogHookScope).
#include "platform/mfc/ResTypes.h"
#include "platform/mfc/Wnd.h"

#include <QDialog>
#include <QFont>

#include <functional>
#include <map>
#include <string>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class CDialog;
class CUpDownWidget;

// Thrown by CDataExchange::Fail; UpdateData catches it.
struct CUserException
{
};

class CDataExchange
{
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }

    BOOL m_bSaveAndValidate; // TRUE: controls to members, with validation; FALSE: members to controls
    CDialog* m_pDlgWnd;

    QWidget* PrepareCtrl(int nIDC);
    QWidget* PrepareEditCtrl(int nIDC);
    // Focuses the last prepared control (selecting an edit's text) and abandons the exchange.
    [[noreturn]] void Fail();
    QWidget* LastControl() const { return m_pLastCtrl; }

private:
    QWidget* m_pLastCtrl = nullptr;
    bool m_bEditLastControl = false;
};

// The framework's validation texts, in the current resource language.
enum class AfxValidationText
{
    ParseInt,      // "Please enter an integer."
    ParseUInt,     // "Please enter a positive integer."
    ParseIntRange, // "Please enter an integer between %1 and %2."
    MaxChars,      // "Please enter no more than %1 characters."
};
std::string AfxGetValidationText(AfxValidationText which, win32::Language lang);

// The font of a template's dialog (the desktop's sans-serif face in the template's size) and its dialog
// base units, as the platform computes them: the average width of the 52 Latin letters, rounded, and the
// font's height. A dialog unit is a quarter of the first across and an eighth of the second down.
QFont AfxGetDialogFont(const DialogTemplate& t);
QSize AfxGetDialogBaseUnits(const QFont& font);
// The width a title bar needs to show caption whole: the text in the desktop's bold font, centred on the
// bar as a window manager centres it, with room on either side for the window's icon at one end and its
// three buttons at the other (a window manager may show a minimise and a maximise box even on a dialog of
// fixed size). The buttons are as wide as the title bar is high: the window manager's, as its frame
// extents around a window already framed show, else the font's. A dialog is never narrower than its
// caption needs.
int AfxGetCaptionWidth(const QString& caption);
// The height of the window manager's title bar, from the frame extents of a top-level window it has
// framed (without the frame's edge); 0 before any, or without a window manager.
int AfxGetTitleBarHeight();

// A control bound to a dialog member by DDX_Control.
class CDlgControl
{
public:
    virtual ~CDlgControl() = default;
    QWidget* GetWidget() const { return m_pWidget; }
    bool IsBound() const { return m_pWidget != nullptr; }
    virtual bool Attach(QWidget* pWidget); // false when the widget is not of the control's kind

protected:
    QWidget* m_pWidget = nullptr;
};

class CSliderCtrl : public CDlgControl
{
public:
    bool Attach(QWidget* pWidget) override;
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    int GetRangeMax() const;
    int SetPageSize(int nSize); // returns the previous page size
    void SetTicFreq(int nFreq);
    void SetPos(int nPos); // clamped into the range
    int GetPos() const;
    QSlider* Slider() const;
};

class CSpinButtonCtrl : public CDlgControl
{
public:
    bool Attach(QWidget* pWidget) override;
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos); // returns the previous position
    int GetPos() const;
    CUpDownWidget* UpDown() const;
};

class CListBox : public CDlgControl
{
public:
    bool Attach(QWidget* pWidget) override;
    int AddString(std::string_view text); // the new line's index
    int GetCount() const;
    int GetCurSel() const;      // -1 when nothing is selected
    int SetCurSel(int nSelect); // -1 clears; an index out of range selects nothing and returns -1
    std::string GetText(int nIndex) const;
    void ResetContent();
    int
    SetTopIndex(int nIndex); // scrolls the line to the top as far as the list allows; -1 when out of range
    // Tab stops in dialog template units (a quarter of the dialog's average character width).
    BOOL SetTabStops(int nTabStops, const int* rgTabStops);
    QListWidget* List() const;
};

// Notification headers a control sends its dialog (OnNotify).
struct NMHDR
{
    void* hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

#define LVN_ITEMCHANGED (0u - 101u)
#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIF_STATE 0x0008u

struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
};

// A list view in list mode: text items in one column.
class CListCtrl : public CDlgControl
{
public:
    bool Attach(QWidget* pWidget) override;
    int GetItemCount() const;
    BOOL DeleteAllItems(); // the selection goes without notifications, as the items are deleted
    int InsertItem(int nItem, std::string_view text); // the new item's index, -1 on failure
    std::string GetItemText(int nItem, int nSubItem = 0) const;
    // Sets the bits of nMask to nState; LVIS_SELECTED is the state that matters here.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK = FALSE);
    QListWidget* List() const;
};

class CDialog : public QDialog, public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, QWidget* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the window, runs OnInitDialog and the modal loop; IDOK or IDCANCEL (or EndDialog's value). A
    // dialog without a parent belongs to the window the user is in (AfxGetSafeOwner).
    // Returns -1 when the template does not exist.
    virtual int DoModal();
    virtual BOOL OnInitDialog(); // members to controls; TRUE
    virtual void OnOK();         // controls to members; ends with IDOK only when that succeeded
    virtual void OnCancel();     // ends with IDCANCEL
    virtual void DoDataExchange(CDataExchange* pDX) {}
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Ends a modal dialog with nResult; a modeless one is only hidden.
    void EndDialog(int nResult);

    // A modeless dialog: builds the window (hidden) from the template and runs OnInitDialog. FALSE when
    // the template does not exist. The window belongs to pParentWnd's window, without one to the main
    // window (AfxGetMainWnd), but is no child of it: its creator deletes it.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd = nullptr);
    // SW_HIDE hides the window, anything else shows it (raised, in front), where it was when it was last
    // hidden. Returns whether it was visible.
    BOOL ShowWindow(int nCmdShow);
    void setVisible(bool bVisible) override;
    // The window is being shown or hidden (after the change); nStatus is 0 for a direct show or hide.
    virtual void OnShowWindow(BOOL bShow, UINT nStatus) {}
    // A control's notification (list views: LVN_ITEMCHANGED with an NMLISTVIEW). TRUE when handled.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return FALSE; }

    // Builds the controls from the template of the current resource language (once). False when there
    // is no template.
    bool CreateFromTemplate();
    UINT GetTemplateId() const { return m_nIDTemplate; }
    const DialogTemplate* GetTemplate() const { return m_pTemplate; }
    bool IsEnded() const { return m_bEnded; }
    int GetEndResult() const { return m_nResult; }

    QWidget* GetDlgItem(int nID) const; // null when there is no such control
    void SetDlgItemText(int nID, std::string_view text);
    std::string GetDlgItemText(int nID) const;
    void SetWindowText(std::string_view text);

    // Pixels of a length in dialog units.
    int DluToPixelsX(int dlu) const;
    int DluToPixelsY(int dlu) const;
    int GetBaseUnitX() const { return m_nBaseX; } // the dialog's average character width in pixels

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

protected:
    void reject() override; // Escape and the close box act as Cancel
    void accept() override; // Enter on a default button acts as OK
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    UINT m_nIDTemplate;
    const DialogTemplate* m_pTemplate = nullptr;
    std::map<UINT, QWidget*> m_items;
    int m_nBaseX = 6;
    int m_nBaseY = 13;
    bool m_bEnded = false;
    bool m_bInModalLoop = false;
    bool m_bModeless = false;
    bool m_bWasShown = false;
    QPoint m_ptHiddenAt; // where the window stood when it was last hidden
    int m_nResult = IDCANCEL;
};

// While set, DoModal does not run a modal loop: after OnInitDialog it calls the hook, which may set
// controls and call OnOK, OnCancel or EndDialog; DoModal then returns the dialog's result (IDCANCEL when
// the hook ended nothing).
using AfxDialogHook = std::function<void(CDialog&)>;
AfxDialogHook AfxSetDialogHook(AfxDialogHook hook);

class CDialogHookScope
{
public:
    explicit CDialogHookScope(AfxDialogHook hook) : m_prev(AfxSetDialogHook(std::move(hook))) {}
    ~CDialogHookScope() { AfxSetDialogHook(std::move(m_prev)); }
    CDialogHookScope(const CDialogHookScope&) = delete;
    CDialogHookScope& operator=(const CDialogHookScope&) = delete;

private:
    AfxDialogHook m_prev;
};

// ---- data exchange and validation ----
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// Opening: selects the first line that begins with value (letter case ignored), if any. OK: the selected
// line's text, or the empty text.
void DDX_LBString(CDataExchange* pDX, int nIDC, std::string& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CDlgControl& control);
// The radio group that starts at nIDC (the buttons up to the next control with WS_GROUP): the index of
// the checked button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// A check box: 0 clear, 1 checked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Opening: the last edit takes no more than nChars characters. OK: a longer text is refused with the
// framework's message.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);
