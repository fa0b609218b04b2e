#include "game/net/window/NetworkDlg.h"

#include "game/engine/Game.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetShared.h"
#include "game/net/window/ConnectionDialogs.h"
#include "game/res/Resource.h"
#include "platform/mfc/MsgBox.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>

#include <cstdio>
#include <cstring>

CNetworkDlg* g_pNetworkDlg = nullptr;

namespace
{
std::string LoadString(UINT nID)
{
    std::string s;
    win32::LoadResString(nID, s);
    return s;
}

// The credit every title of the window ends with, in the language of the resources.
std::string TitleCredit()
{
    return LoadString(IDS_NET_TITLE_CREDIT);
}

void DeleteSessionObjects()
{
    // The destructors close the session and wait for a running callback; none comes after.
    delete g_pGameServer;
    g_pGameServer = nullptr;
    delete g_pGameClient;
    g_pGameClient = nullptr;
}
} // namespace

CNetworkDlg::CNetworkDlg(QWidget* pParent) : CDialog(IDD_NETWORK, pParent)
{
    m_pTimerHost = new CWidgetTimerHost(this, this);
}

CNetworkDlg::~CNetworkDlg()
{
    OnDestroy();
}

BOOL CNetworkDlg::Create(QWidget* pParent)
{
    return CDialog::Create(IDD_NETWORK, pParent);
}

BOOL CNetworkDlg::ShowWindow(int nCmdShow)
{
    const BOOL wasVisible = CDialog::ShowWindow(nCmdShow);
    // A visible window gets no new show event: it asks again all the same while nothing was started.
    if (nCmdShow != SW_HIDE && wasVisible && !m_bStarted && !IsInSetup()) PostMessage(WM_START_NETWORK);
    return wasVisible;
}

void CNetworkDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_NET_PLAYERS, m_lstPlayers);
    DDX_Control(pDX, IDC_NET_CHAT_LIST, m_lstChat);
    DDX_Control(pDX, IDC_NET_LOG, m_lstLog);
    DDX_Check(pDX, IDC_NET_PACKET_INFO, m_bShowPacketInfo);
    DDX_Text(pDX, IDC_NET_CHAT_EDIT, m_strChat);
}

BOOL CNetworkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A chat line goes into the packet whole: the edit takes no more bytes than the packet holds.
    LimitEditBytes(GetDlgItem(IDC_NET_CHAT_EDIT), NET_MAX_CHAT_TEXT);
    if (!m_hIcon.isNull()) setWindowIcon(m_hIcon);
    SetTimer(IDT_NET_REFRESH, NET_REFRESH_PERIOD);
    return TRUE;
}

LRESULT CNetworkDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_START_NETWORK)
    {
        OnStartNetwork();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CNetworkDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow && !m_bStarted && !IsInSetup()) PostMessage(WM_START_NETWORK);
}

void CNetworkDlg::OnStartNetwork()
{
    // A second request queued behind one that already ran finds the session started or being set up.
    if (m_bStarted || IsInSetup() || m_bCleanedUp) return;
    QPointer<CNetworkDlg> alive(this);
    // The window may go while a dialog of the set-up runs (DestroyNetworkWindow): then nothing of it is
    // touched again.
    struct Depth
    {
        QPointer<CNetworkDlg>& p;
        explicit Depth(QPointer<CNetworkDlg>& r) : p(r) { ++p->m_nSetupDepth; }
        ~Depth()
        {
            if (p) --p->m_nSetupDepth;
        }
    } depth(alive);

    CSetupConnectionDlg& setup = *g_dlgSetupConnection;
    const int answer = setup.DoModal();
    // The window may have been told to go while the dialog ran.
    if (!alive || m_bCleanedUp || answer != IDOK) return;

    if (!setup.m_strSessionName.empty()) SetSessionName(setup.m_strSessionName);
    const int nProvider = setup.m_nProtocol == 0 ? 0 : 1;
    AppendLogLine(nProvider == 0 ? "Protocol: TCP/IP" : "Protocol: IPX");
    DeleteSessionObjects();
    ++m_nSession;

    if (setup.m_nSessionType == 0)
    {
        m_bHost = 1;
        SetTitle(IDS_NET_TITLE_HOST, 0, GetSessionName());
        AppendLogLine("Starting Host...");
        if (QWidget* options = GetDlgItem(IDC_NET_OPTIONS)) options->setEnabled(false);
        CWaitCursor wait;
        g_pGameServer = new CGameServer(this);
        // A host that could not start has said why in the log; the next showing asks again.
        m_bStarted = SUCCEEDED(g_pGameServer->Start(nProvider)) ? 1 : 0;
        return;
    }

    m_bHost = 0;
    g_strPlayerName = setup.m_strSessionName;
    SetTitle(IDS_NET_TITLE_CLIENT, 0, setup.m_strSessionName);
    AppendLogLine("Starting Client...");
    HRESULT hr = S_OK;
    {
        CWaitCursor wait;
        g_pGameClient = new CGameClient(this);
        const char* pszHost = nullptr;
        if (!setup.m_strHostIP.empty() && nProvider == 0)
        {
            AppendLogLineF("Enumerating Sessions at IP=%s...", setup.m_strHostIP.c_str());
            pszHost = setup.m_strHostIP.c_str();
        }
        else
            AppendLogLine("Enumerating Sessions");
        hr = g_pGameClient->Start(pszHost, nProvider);
    }
    if (FAILED(hr)) return;

    CJoinGameDlg& join = *g_dlgJoinGame;
    SetTimer(IDT_JOIN_LIST, NET_REFRESH_PERIOD);
    const int joinAnswer = join.DoModal();
    if (!alive) return;
    KillTimer(IDT_JOIN_LIST);
    if (m_bCleanedUp || !g_pGameClient) return;
    if (joinAnswer != IDOK || join.m_nSelected == -1)
    {
        // Nothing is joined: the search ends with its dialog, and gives up its socket.
        g_pGameClient->StopSearch();
        return;
    }
    if (FAILED(g_pGameClient->Join(join.m_nSelected)))
        AppendLogLine("Join session FAILED");
    else
        m_bStarted = 1;
}

void CNetworkDlg::SetTitle(UINT nFormatId, int nPlayerId, const std::string& strName)
{
    const std::string format = LoadString(nFormatId);
    const std::string credit = TitleCredit();
    char buf[1024];
    if (nFormatId == IDS_NET_TITLE_CLIENT_ID)
        std::snprintf(buf, sizeof buf, format.c_str(), nPlayerId, strName.c_str(), credit.c_str());
    else
        std::snprintf(buf, sizeof buf, format.c_str(), strName.c_str(), credit.c_str());
    SetWindowText(buf);
}

void CNetworkDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case IDT_JOIN_LIST:
        if (g_pGameClient) RefillJoinList();
        break;
    case IDT_NET_REFRESH:
        DrainLog();
        DrainChat();
        if (g_bPlayersDirty.load()) RefreshPlayers();
        if (!m_bHost && !m_bTitleSet && g_pGameClient && g_pGameClient->m_bAccepted.load() == 1)
        {
            SetTitle(IDS_NET_TITLE_CLIENT_ID, g_pGameClient->m_wPlayerId.load(),
                     g_dlgSetupConnection->m_strSessionName);
            m_bTitleSet = 1;
        }
        break;
    case IDT_CONNECTION_INFO:
        if (!m_bHost && g_pGameClient && g_pGameClient->m_pClient)
        {
            char info[1024] = {};
            g_pGameClient->m_pClient->FormatConnectionInfo(info);
            AppendLogLine(info);
        }
        break;
    default:
        break;
    }
}

void CNetworkDlg::RefillJoinList()
{
    char names[NET_MAX_HOSTS][NET_HOST_NAME_LENGTH];
    const int n = g_pGameClient->GetFoundHosts(names);
    CJoinGameDlg& join = *g_dlgJoinGame;
    if (n > 0)
    {
        // Deleting the rows drops the selection without telling the dialog; the chosen row number is
        // selected again, which the dialog hears as a new choice of that row.
        const int nSelected = join.m_nSelected;
        join.m_list.DeleteAllItems();
        for (int i = 0; i < n; ++i)
            join.m_list.InsertItem(
                i, PeerText(std::string_view(names[i], strnlen(names[i], NET_HOST_NAME_LENGTH))));
        if (nSelected != -1 && nSelected < n)
            join.m_list.SetItemState(nSelected, LVIS_SELECTED, LVIS_SELECTED);
        else if (nSelected != -1)
        {
            // The chosen row is gone with a shorter list: nothing is chosen any more.
            join.m_nSelected = -1;
            if (QWidget* ok = join.GetDlgItem(IDOK)) ok->setEnabled(false);
        }
    }
    else
    {
        join.m_nSelected = -1;
        if (QWidget* ok = join.GetDlgItem(IDOK)) ok->setEnabled(false);
    }
    // The line above the list says why it is empty: still searching, or a host name that names nobody.
    std::string status = LoadString(IDS_NET_JOIN_CHOOSE);
    if (n <= 0 && g_pGameClient->IsHostNotFound())
    {
        char buf[256];
        std::snprintf(buf, sizeof buf, LoadString(IDS_NET_JOIN_NO_HOST).c_str(),
                      PeerText(g_dlgSetupConnection->m_strHostIP).c_str());
        status = buf;
    }
    else if (n <= 0)
        status = LoadString(IDS_NET_JOIN_SEARCHING);
    join.SetDlgItemText(IDC_JOIN_STATUS, status);
}

void CNetworkDlg::DrainLog()
{
    const std::string text = TakeLogText();
    if (text.empty()) return;
    // Every piece between line breaks is a row, the one after the last break too; of a drain longer than
    // the list keeps, only the pieces that would stay are inserted.
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    for (;;)
    {
        const std::size_t nl = text.find('\n', at);
        pieces.push_back(std::string_view(text).substr(at, nl == std::string::npos ? nl : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    const std::size_t first = pieces.size() > NET_LOG_ROWS ? pieces.size() - NET_LOG_ROWS : 0;
    for (std::size_t i = first; i < pieces.size(); ++i)
    {
        m_lstLog.InsertItem(m_nLogLines, pieces[i]);
        ++m_nLogLines;
    }
    if (QListWidget* list = m_lstLog.List())
        while (m_nLogLines > NET_LOG_ROWS)
        {
            delete list->takeItem(0);
            --m_nLogLines;
        }
}

void CNetworkDlg::DrainChat()
{
    const std::vector<std::string> lines = TakeChatLines();
    if (lines.empty() || !m_lstChat.IsBound()) return;
    const std::size_t first = lines.size() > NET_CHAT_ROWS ? lines.size() - NET_CHAT_ROWS : 0;
    for (std::size_t i = first; i < lines.size(); ++i)
        m_lstChat.AddString(lines[i]);
    if (QListWidget* list = m_lstChat.List())
        while (list->count() > NET_CHAT_ROWS)
            delete list->takeItem(0);
    m_lstChat.SetTopIndex(m_lstChat.GetCount() - 1);
}

void CNetworkDlg::RefreshPlayers()
{
    // Cleared first: a change that arrives meanwhile is shown by the next refresh.
    g_bPlayersDirty = 0;
    m_lstPlayers.ResetContent();
    if (m_bHost)
    {
        char szName[NET_NAME_LENGTH] = {};
        if (g_pGameServer && g_pGameServer->GetPlayerName(0, szName))
            m_lstPlayers.AddString(PeerText(std::string_view(szName, strnlen(szName, sizeof szName))));
    }
    else if (g_pGameClient)
    {
        const CPlayerSlot player = g_pGameClient->GetPlayer(0);
        if (player.bInUse)
            m_lstPlayers.AddString(
                PeerText(std::string_view(player.szName, strnlen(player.szName, sizeof player.szName))));
    }
}

void CNetworkDlg::OnSend()
{
    if (!UpdateData(TRUE)) return;
    if (m_bHost && g_pGameServer)
        g_pGameServer->SendChat(std::string(m_strChat));
    else if (!m_bHost && g_pGameClient)
        g_pGameClient->SendChat(std::string(m_strChat));
}

void CNetworkDlg::OnPacketInfo()
{
    if (!UpdateData(TRUE)) return;
    const unsigned nLevel = m_bShowPacketInfo ? 2 : 1;
    if (m_bHost && g_pGameServer)
        g_pGameServer->m_nLogLevel.store(nLevel);
    else if (!m_bHost && g_pGameClient)
        g_pGameClient->m_nLogLevel.store(nLevel);
}

void CNetworkDlg::OnOptions()
{
    // The button is disabled in the template and nothing enables it.
    if (m_bHost || !g_pGameClient) return;
    CClientOptionsDlg& dlg = *g_dlgClientOptions;
    const CTestTrafficOptions& o = g_pGameClient->m_testOptions;
    dlg.m_dwFrequency = static_cast<DWORD>(o.nFrequency);
    dlg.m_dwProbability = static_cast<DWORD>(o.nProbability);
    dlg.m_dwMinSize = static_cast<DWORD>(o.nMinSize);
    dlg.m_dwMaxSize = static_cast<DWORD>(o.nMaxSize);
    dlg.m_bGuaranteed = o.bGuaranteed;
    QPointer<CNetworkDlg> alive(this);
    if (dlg.DoModal() != IDOK || !alive || !g_pGameClient) return;
    CTestTrafficOptions changed;
    changed.nFrequency = static_cast<std::int32_t>(dlg.m_dwFrequency);
    changed.nProbability = static_cast<std::int32_t>(dlg.m_dwProbability);
    changed.nMinSize = static_cast<std::int32_t>(dlg.m_dwMinSize);
    changed.nMaxSize = static_cast<std::int32_t>(dlg.m_dwMaxSize);
    changed.bGuaranteed = dlg.m_bGuaranteed;
    g_pGameClient->SetOptions(changed);
    g_pGameClient->StartTestTraffic();
}

int CNetworkDlg::SendGamePacket(const void* pData, std::size_t nSize)
{
    if (!pData || nSize == 0 || m_bCleanedUp) return 0;
    if (m_bHost && g_pGameServer) return g_pGameServer->Send(pData, static_cast<DWORD>(nSize), 1, 1, 0);
    if (!m_bHost && g_pGameClient)
    {
        // The client stamps its sequence and time into the header: it gets a copy of its own.
        std::vector<BYTE> copy(static_cast<const BYTE*>(pData), static_cast<const BYTE*>(pData) + nSize);
        return g_pGameClient->Send(copy.data(), static_cast<DWORD>(copy.size()), 1, 1, 0);
    }
    return 0;
}

void CNetworkDlg::ApplyGameState(const BYTE* pData, std::size_t nSize)
{
    std::vector<BYTE> copy(pData, pData + nSize);
    QMetaObject::invokeMethod(
        this,
        [this, copy = std::move(copy), n = m_nSession.load()] { CarryOut(RecordKind::GameState, copy, n); },
        Qt::QueuedConnection);
}

void CNetworkDlg::ApplyMoveAction(const BYTE* pData, std::size_t nSize)
{
    std::vector<BYTE> copy(pData, pData + nSize);
    QMetaObject::invokeMethod(
        this,
        [this, copy = std::move(copy), n = m_nSession.load()] { CarryOut(RecordKind::MoveAction, copy, n); },
        Qt::QueuedConnection);
}

void CNetworkDlg::SendGameStateToOpponent()
{
    AppendLogLine("Sending Game State Update to opponent...");
    QMetaObject::invokeMethod(
        this, [this, n = m_nSession.load()] { CarryOut(RecordKind::SendState, {}, n); },
        Qt::QueuedConnection);
}

void CNetworkDlg::OnSessionEnded()
{
    QMetaObject::invokeMethod(
        this, [this, n = m_nSession.load()] { EndSession(n); }, Qt::QueuedConnection);
}

void CNetworkDlg::EndSession(int nSession)
{
    // A second report of the same end, or one from a session this window has already replaced.
    if (m_bCleanedUp || nSession != m_nSession.load() || !m_bStarted) return;
    ++m_nSession; // what the closing session still reports is of an earlier one now
    AppendLogLine("Session ended");
    DeleteSessionObjects();
    m_bStarted = 0;
    m_bTitleSet = 0;
    g_bPlayersDirty = 1;
    // The game goes on locally from the same position, as after Disconnect; the window stays and asks for
    // a new connection the next time it is shown.
    CGame* pGame = g_pGame;
    if (!pGame || !pGame->m_bNetworkGame) return;
    pGame->OnNetworkEnd();
    AfxMessageBox(LoadString(IDS_NET_SESSION_ENDED), MB_OK | MB_ICONEXCLAMATION);
}

void CNetworkDlg::CarryOut(RecordKind kind, const std::vector<BYTE>& data, int nSession)
{
    // A record that arrives after its session ended has no game to go to.
    CGame* pGame = g_pGame;
    if (m_bCleanedUp || !pGame || nSession != m_nSession.load()) return;
    const char* pszError = nullptr;
    switch (kind)
    {
    case RecordKind::SendState:
        // The host's client is accepted: from here on the game is a network game.
        if (m_bHost && g_pGameServer) pGame->EnterNetworkPlay(TRUE);
        return;
    case RecordKind::GameState:
    {
        if (m_bHost || !g_pGameClient) return;
        // The host's first state makes this end's game a network game.
        const bool bWasNetworkGame = pGame->m_bNetworkGame;
        if (!bWasNetworkGame) pGame->EnterNetworkPlay(FALSE);
        if (!pGame->ReceiveGameState(data.data(), data.size(), &pszError))
        {
            AppendLogLineF("Game State Update refused: %s", pszError ? pszError : "malformed");
            if (!bWasNetworkGame) pGame->OnNetworkEnd();
        }
        return;
    }
    case RecordKind::MoveAction:
        if (!pGame->ReceiveMoveAction(data.data(), data.size(), &pszError))
            AppendLogLineF("Player Move refused: %s", pszError ? pszError : "malformed");
        return;
    }
}

void CNetworkDlg::OnDestroy()
{
    if (m_bCleanedUp) return;
    m_bCleanedUp = true;
    DeleteSessionObjects();
    KillTimer(IDT_NET_REFRESH);
    KillTimer(IDT_JOIN_LIST);
    TakeChatLines();
    if (g_pNetworkDlg == this) g_pNetworkDlg = nullptr;
}

const AFX_MSGMAP* CNetworkDlg::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        ON_COMMAND(IDC_NET_OPTIONS, &CNetworkDlg::OnOptions),
        ON_COMMAND(IDC_NET_PACKET_INFO, &CNetworkDlg::OnPacketInfo),
        ON_COMMAND(IDC_NET_SEND, &CNetworkDlg::OnSend),
    };
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, entries};
    return &map;
}

void DestroyNetworkWindow(CNetworkDlg* pDlg)
{
    if (!pDlg) return;
    const bool inSetup = pDlg->IsInSetup();
    pDlg->OnDestroy();
    pDlg->hide();
    if (!inSetup)
    {
        delete pDlg;
        return;
    }
    // The set-up's modal dialogs are on the stack: end them, and let the window go once the set-up has
    // returned to the loop it was called from.
    g_dlgJoinGame->EndDialog(IDCANCEL);
    g_dlgSetupConnection->EndDialog(IDCANCEL);
    pDlg->deleteLater();
}
