#include "game/net/window/ConnectionDialogs.h"

#include "game/res/Resource.h"

#include <QCoreApplication>

CProgramDialog<CSetupConnectionDlg> g_dlgSetupConnection;
CProgramDialog<CJoinGameDlg> g_dlgJoinGame;
CProgramDialog<CClientOptionsDlg> g_dlgClientOptions;
CProgramDialog<CServerOptionsDlg> g_dlgServerOptions;

void AfxAddToolkitShutdown(void (*fn)())
{
    // The application object runs these first thing in its destructor.
    qAddPostRoutine(fn);
}

// ---- connection set-up ----
CSetupConnectionDlg::CSetupConnectionDlg(QWidget* pParent) : CDialog(IDD_SETUP_CONNECTION, pParent) {}
CSetupConnectionDlg::~CSetupConnectionDlg() = default;

void CSetupConnectionDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SESSION_HOST, m_nSessionType);
    DDX_Radio(pDX, IDC_PROTOCOL_TCPIP, m_nProtocol);
    DDX_Text(pDX, IDC_HOST_IP, m_strHostIP);
    DDV_MaxChars(pDX, m_strHostIP, 15);
    DDX_Text(pDX, IDC_SESSION_NAME, m_strSessionName);
}

BOOL CSetupConnectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Every opening offers hosting over TCP/IP; the address and the name stay as the user left them.
    m_nSessionType = 0;
    m_nProtocol = 0;
    UpdateData(FALSE);
    return TRUE;
}

// ---- join list ----
CJoinGameDlg::CJoinGameDlg(QWidget* pParent) : CDialog(IDD_JOIN_GAME, pParent) {}
CJoinGameDlg::~CJoinGameDlg() = default;

void CJoinGameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_JOIN_LIST, m_list);
}

BOOL CJoinGameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The window of this dialog outlives one opening: it starts again empty, with nothing chosen, so a
    // row chosen in an earlier search is not chosen again for a different list.
    m_nSelected = -1;
    m_list.DeleteAllItems();
    if (QWidget* join = GetDlgItem(IDOK)) join->setEnabled(false);
    return TRUE;
}

BOOL CJoinGameDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR && pNMHDR->idFrom == IDC_JOIN_LIST && pNMHDR->code == LVN_ITEMCHANGED)
    {
        OnItemChanged(pNMHDR, pResult);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CJoinGameDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pNMLV = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    QWidget* join = GetDlgItem(IDOK);
    const bool wasSelected = (pNMLV->uOldState & LVIS_SELECTED) != 0;
    const bool isSelected = (pNMLV->uNewState & LVIS_SELECTED) != 0;
    if (wasSelected && !isSelected)
    {
        m_nSelected = -1;
        if (join) join->setEnabled(false);
    }
    if (!wasSelected && isSelected)
    {
        m_nSelected = pNMLV->iItem;
        if (join) join->setEnabled(m_nSelected >= 0 && m_nSelected < m_list.GetItemCount());
    }
    *pResult = 0;
}

// ---- test-traffic options ----
CClientOptionsDlg::CClientOptionsDlg(QWidget* pParent) : CDialog(IDD_CLIENT_OPTIONS, pParent) {}
CClientOptionsDlg::~CClientOptionsDlg() = default;

void CClientOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SEND_FREQUENCY, m_dwFrequency);
    DDV_MinMaxUInt(pDX, m_dwFrequency, 1, 1000);
    DDX_Check(pDX, IDC_GUARANTEED, m_bGuaranteed);
    DDX_Text(pDX, IDC_MAX_SIZE, m_dwMaxSize);
    DDV_MinMaxUInt(pDX, m_dwMaxSize, 0, 10000);
    DDX_Text(pDX, IDC_MIN_SIZE, m_dwMinSize);
    DDV_MinMaxUInt(pDX, m_dwMinSize, 0, 10000);
    DDX_Text(pDX, IDC_SEND_PROBABILITY, m_dwProbability);
    DDV_MinMaxUInt(pDX, m_dwProbability, 1, 100);
}

BOOL CClientOptionsDlg::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

// ---- server options ----
CServerOptionsDlg::CServerOptionsDlg(QWidget* pParent) : CDialog(IDD_SERVER_OPTIONS, pParent) {}
CServerOptionsDlg::~CServerOptionsDlg() = default;
