#include "game/shell/OptionDialogs.h"

#include "game/res/Resource.h"

#include <QListWidget>
#include <QSlider>

namespace
{
constexpr int kDelayMin = 0;
constexpr int kDelayMax = 10000;

// The platform's dialog base unit of the system font. The record list's tab stops are computed from it
// and then read in the dialog's own units, which places the time column just inside the list's right
// edge for the dialog's font.
constexpr int kSystemBaseUnitX = 8;
} // namespace

// ---- brightness ----
CBrightnessDlg::CBrightnessDlg(QWidget* pParentWnd) : CBmpDialog(IDD_BRIGHTNESS, pParentWnd) {}
CBrightnessDlg::~CBrightnessDlg() = default;

void CBrightnessDlg::DoDataExchange(CDataExchange* pDX)
{
    CBmpDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BRIGHTNESS_SLIDER, m_slider);
    DDX_Slider(pDX, IDC_BRIGHTNESS_SLIDER, m_nBrightness);
}

BOOL CBrightnessDlg::OnInitDialog()
{
    CBmpDialog::OnInitDialog();
    // The base exchange put the value into the trackbar while its range was still the default one, so
    // the position is set again once the range covers 0..255.
    m_slider.SetRange(0, 255, FALSE);
    m_slider.SetPageSize(15);
    m_slider.SetTicFreq(15);
    m_slider.SetPos(m_nBrightness);
    if (QWidget* w = m_slider.GetWidget()) w->update();
    return TRUE;
}

const AFX_MSGMAP* CBrightnessDlg::GetThisMessageMap()
{
    static const AFX_MSGMAP map{&CBmpDialog::GetThisMessageMap, {}};
    return &map;
}

// ---- move delay ----
CMoveDelayDlg::CMoveDelayDlg(QWidget* pParentWnd) : CDialog(IDD_MOVE_DELAY, pParentWnd) {}
CMoveDelayDlg::~CMoveDelayDlg() = default;

void CMoveDelayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DELAY_SPIN, m_spin);
    DDX_Text(pDX, IDC_DELAY_EDIT, m_nDelay);
    DDV_MinMaxUInt(pDX, m_nDelay, kDelayMin, kDelayMax);
}

BOOL CMoveDelayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spin.SetRange(kDelayMin, kDelayMax);
    m_spin.SetPos(static_cast<WORD>(m_nDelay));
    return TRUE;
}

const AFX_MSGMAP* CMoveDelayDlg::GetThisMessageMap()
{
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, {}};
    return &map;
}

// ---- dieroll delay ----
CRollDelayDlg::CRollDelayDlg(QWidget* pParentWnd) : CDialog(IDD_ROLL_DELAY, pParentWnd) {}
CRollDelayDlg::~CRollDelayDlg() = default;

void CRollDelayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DELAY_SPIN, m_spin);
    DDX_Text(pDX, IDC_DELAY_EDIT, m_nDelay);
    DDV_MinMaxInt(pDX, m_nDelay, kDelayMin, kDelayMax);
}

BOOL CRollDelayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spin.SetRange(kDelayMin, kDelayMax);
    m_spin.SetPos(static_cast<WORD>(m_nDelay));
    return TRUE;
}

const AFX_MSGMAP* CRollDelayDlg::GetThisMessageMap()
{
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, {}};
    return &map;
}

// ---- record table ----
CRecordTableDlg::CRecordTableDlg(QWidget* pParentWnd) : CBmpDialog(IDD_RECORD_TABLE, pParentWnd) {}
CRecordTableDlg::~CRecordTableDlg() = default;

void CRecordTableDlg::DoDataExchange(CDataExchange* pDX)
{
    CBmpDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORD_LIST, m_list);
    DDX_Text(pDX, IDC_RECORD_TITLE, m_strTitle);
    DDX_LBString(pDX, IDC_RECORD_LIST, m_strTable);
}

BOOL CRecordTableDlg::OnInitDialog()
{
    CBmpDialog::OnInitDialog();

    // One list line per "\n"-separated piece; a last piece without its "\n" is a line too.
    const std::string table = m_strTable;
    size_t start = 0;
    while (start < table.size())
    {
        size_t end = table.find('\n', start);
        if (end == std::string::npos) end = table.size();
        m_list.AddString(std::string_view(table).substr(start, end - start));
        start = end + 1;
    }

    // Place, tab, name, tab, time: names start at the first stop, times at the second, near the right.
    int clientWidth = 0;
    if (QListWidget* list = m_list.List()) clientWidth = list->viewport()->width();
    const int stops[2] = {2 * kSystemBaseUnitX, clientWidth - 14 * kSystemBaseUnitX};
    m_list.SetTabStops(2, stops);

    m_list.SetCurSel(m_nSelection);
    return TRUE;
}

void CRecordTableDlg::OnClearAll()
{
    // Offered to the main window's route, where nothing answers it: the records stay.
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_CLEAR_RECORDS, 0);
    EndDialog(IDCANCEL);
}

const AFX_MSGMAP* CRecordTableDlg::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {ON_COMMAND(IDC_CLEAR_ALL, &CRecordTableDlg::OnClearAll)};
    static const AFX_MSGMAP map{&CBmpDialog::GetThisMessageMap, entries};
    return &map;
}

BOOL RunDelayDialog(UINT nIDTemplate, int& nDelay)
{
    if (nIDTemplate == IDD_MOVE_DELAY)
    {
        CMoveDelayDlg dlg;
        dlg.m_nDelay = static_cast<UINT>(nDelay);
        if (dlg.DoModal() != IDOK) return FALSE;
        nDelay = static_cast<int>(dlg.m_nDelay);
        return TRUE;
    }
    if (nIDTemplate == IDD_ROLL_DELAY)
    {
        CRollDelayDlg dlg;
        dlg.m_nDelay = nDelay;
        if (dlg.DoModal() != IDOK) return FALSE;
        nDelay = dlg.m_nDelay;
        return TRUE;
    }
    return FALSE;
}
