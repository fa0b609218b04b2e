#pragma once
// CNetworkDlg: the modeless network window. The first time it is shown it asks through the connection
// dialogs whether to host or to join and starts the game server or the game client; from then on it shows
// the technical log, the chat and the players, sends the user's chat, and is the game's only link to the
// network: the game sends its records through SendGamePacket, and the records the peer sends reach the
// game through it, on the user-interface thread and in the order they arrived. It owns the game server or
// client and ends the session when it goes.
#include "game/net/NetworkWindow.h"
#include "game/res/Resource.h"
#include "platform/mfc/win/Dialog.h"

#include <QIcon>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

constexpr UINT NET_REFRESH_PERIOD = 500; // the period of IDT_JOIN_LIST and IDT_NET_REFRESH, in ms
// Rows the log and the chat lists keep, the newest; older rows go, so a flood from a peer can neither grow
// the window nor slow each refresh.
constexpr int NET_LOG_ROWS = 2000;
constexpr int NET_CHAT_ROWS = 1000;

class CWidgetTimerHost;

class CNetworkDlg : public CDialog, public INetworkWindow
{
public:
    explicit CNetworkDlg(QWidget* pParent = nullptr);
    ~CNetworkDlg() override;

    // Makes the hidden window from its template and runs OnInitDialog; FALSE without the template.
    BOOL Create(QWidget* pParent = nullptr);
    // Shows or hides the window. Showing an unstarted window asks for the connection again, whether or
    // not it was visible.
    BOOL ShowWindow(int nCmdShow);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;

    void OnStartNetwork();
    void OnSend();
    void OnPacketInfo();
    void OnOptions();
    void RefreshPlayers();
    // Ends the session and releases the window's records; runs once, from the destructor at the latest.
    void OnDestroy();

    // The game's records for the peer: to every player when hosting, to the host when joined. The number
    // the server or the client returns; 0 when neither exists.
    int SendGamePacket(const void* pData, std::size_t nSize);

    // From the protocol, on a transport thread: each is copied and carried out on the user-interface
    // thread, in the order of the calls.
    void ApplyGameState(const BYTE* pData, std::size_t nSize) override;
    void ApplyMoveAction(const BYTE* pData, std::size_t nSize) override;
    void SendGameStateToOpponent() override;
    // On a transport thread: the session ended. On the user-interface thread the game leaves network play,
    // the user is told, and the window goes back to asking for a connection.
    void OnSessionEnded() override;

    // Whether the set-up dialogs are running (a nested modal loop is on the stack).
    bool IsInSetup() const { return m_nSetupDepth > 0; }
    bool IsCleanedUp() const { return m_bCleanedUp; }

    int m_nLogLines = 0;
    int m_bHost = 0;
    int m_bStarted = 0;
    int m_bTitleSet = 0;
    CListBox m_lstPlayers;
    CListBox m_lstChat;
    CListCtrl m_lstLog;
    int m_bShowPacketInfo = 1;
    std::string m_strChat;
    QIcon m_hIcon;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    enum class RecordKind
    {
        GameState,
        MoveAction,
        SendState,
    };
    // Runs on the user-interface thread; a record of an earlier session is dropped.
    void CarryOut(RecordKind kind, const std::vector<BYTE>& data, int nSession);
    void EndSession(int nSession);
    void DrainLog();
    void DrainChat();
    void RefillJoinList();
    void SetTitle(UINT nFormatId, int nPlayerId, const std::string& strName);

    CWidgetTimerHost* m_pTimerHost = nullptr;
    int m_nSetupDepth = 0;
    bool m_bCleanedUp = false;
    // Counts the sessions this window set up and ended; what the transport hands over is stamped with it.
    std::atomic<int> m_nSession{0};
};

// The open network window, or null. Set by its creator, cleared by the window's clean-up.
extern CNetworkDlg* g_pNetworkDlg;

// Ends the window's session now and lets the window go: at once, or, while its set-up dialogs run, once
// they have been cancelled and the set-up has returned. Clears g_pNetworkDlg.
void DestroyNetworkWindow(CNetworkDlg* pDlg);
