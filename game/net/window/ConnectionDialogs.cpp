#include "game/net/window/ConnectionDialogs.h"

#include "game/res/Resource.h"

#include "game/netpackets/Packets.h"
#include "platform/win32/StringTable.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QValidator>

CProgramDialog<CSetupConnectionDlg> g_dlgSetupConnection;
CProgramDialog<CJoinGameDlg> g_dlgJoinGame;
CProgramDialog<CClientOptionsDlg> g_dlgClientOptions;
CProgramDialog<CServerOptionsDlg> g_dlgServerOptions;

void AfxAddToolkitShutdown(void (*fn)())
{
    // The application object runs these first thing in its destructor.
    qAddPostRoutine(fn);
}

namespace
{
// Bytes a UTF-16 unit adds to the UTF-8 form (a surrogate pair is four bytes, two for each half).
int Utf8Bytes(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
}

class CUtf8LimitValidator : public QValidator
{
public:
    CUtf8LimitValidator(int nBytes, QObject* pParent) : QValidator(pParent), m_nBytes(nBytes) {}
    State validate(QString& input, int& pos) const override
    {
        int nExcess = -m_nBytes;
        for (QChar c : input)
            nExcess += Utf8Bytes(c);
        // What was just typed or pasted ends at the cursor: the excess comes out of it, last first.
        while (nExcess > 0 && pos > 0)
        {
            const int n =
                pos >= 2 && input[pos - 1].isLowSurrogate() && input[pos - 2].isHighSurrogate() ? 2 : 1;
            for (int i = 0; i < n; ++i)
                nExcess -= Utf8Bytes(input[pos - 1 - i]);
            input.remove(pos - n, n);
            pos -= n;
        }
        return nExcess <= 0 ? Acceptable : Invalid;
    }

private:
    int m_nBytes;
};
} // namespace

void LimitEditBytes(QWidget* pEdit, int nBytes)
{
    auto* edit = qobject_cast<QLineEdit*>(pEdit);
    if (!edit) return;
    edit->setMaxLength(32767); // the byte limit decides, not a count of characters
    if (auto* old = edit->validator(); old && old->parent() == edit) delete old;
    edit->setValidator(new CUtf8LimitValidator(nBytes, edit));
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
    // The name goes into a 64-byte field of the version reply with its NUL.
    LimitEditBytes(GetDlgItem(IDC_SESSION_NAME), NET_NAME_LENGTH - 1);
    m_strSessionName = std::string(CutUtf8(m_strSessionName, NET_NAME_LENGTH - 1));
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
    SetDlgItemText(IDC_JOIN_STATUS, win32::LoadResString(IDS_NET_JOIN_CHOOSE));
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
