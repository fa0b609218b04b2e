#pragma once
// CNetClient: the joining side's session object. It searches for hosts of the game and keeps a table of
// those found, joins one synchronously, sends game packets as opaque bytes and passes every received packet
// and the end of the session to its owner. The transport calls it on its worker thread; the user-interface
// thread calls the rest.
#include "platform/dplay8/dplay8.h"

#include <atomic>
#include <mutex>

constexpr int NET_MAX_HOSTS = 256;
// The game's application id: hosts are searched for and joined by it alone.
extern const GUID GAME_APPLICATION_GUID;
constexpr int NET_HOST_NAME_LENGTH = 64;

// The owner of a CNetClient (the game client).
class CNetClientHandler
{
public:
    virtual ~CNetClientHandler() = default;
    virtual int OnReceive(DPNID dpnidSender, const BYTE* pData, DWORD dwSize) = 0;
    virtual int OnConnectionLost(int nTerminateCode) = 0;
};

struct CSendQueueInfo
{
    DWORD dwMessages = 0;
    DWORD dwBytes = 0;
};

class CNetClient final
{
public:
    CNetClient();
    ~CNetClient();
    CNetClient(const CNetClient&) = delete;
    CNetClient& operator=(const CNetClient&) = delete;

    HRESULT Create();
    void Cleanup();
    // Starts an endless search: pszHostName null or empty searches the local network; nProvider 0 TCP/IP,
    // 1 IPX (refused here: DPNERR_UNSUPPORTED).
    HRESULT EnumHosts(const char* pszHostName, int nProvider);
    // Ends the running search, if any, and closes its socket; the hosts found stay listed.
    void CancelEnumHosts();
    HRESULT Connect(int nIndex);
    virtual int Send(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut);
    virtual int GetBytesPerSecond();
    virtual int GetRoundTripLatency();
    virtual int IsDisconnected() { return m_bDisconnected.load(); }
    virtual int GetTerminateCode() { return m_nTerminateCode.load(); }
    // The eleven-line statistics text; the buffer holds at least 800 bytes.
    virtual int FormatConnectionInfo(char* pszBuffer);
    // Copies the whole name table (NET_MAX_HOSTS names of 64 bytes); nothing for a null buffer.
    void CopyHostNames(char (*pNames)[NET_HOST_NAME_LENGTH]);
    int GetHostCount();
    HRESULT RefreshConnectionInfo();

    static HRESULT StaticMessageHandler(void* pvUserContext, DWORD dwMessageId, void* pMsgBuffer);
    HRESULT OnMessage(DWORD dwMessageId, void* pMsgBuffer);
    void OnEnumHostsResponse(const DPN_APPLICATION_DESC* pDesc, IDirectPlay8Address* pSender,
                             IDirectPlay8Address* pDevice);

    IDirectPlay8Client* m_pClient = nullptr;
    CNetClientHandler* m_pOwner = nullptr;
    std::atomic<int> m_bDisconnected{1};
    std::atomic<int> m_nTerminateCode{0};
    std::atomic<DWORD> m_nByteCount{0};
    float m_fBytesPerSecond = 0.0f;
    float m_fLastInfoTime = 0.0f;
    DPN_CONNECTION_INFO m_connectionInfo{};
    CSendQueueInfo m_sendQueue[3]; // high, normal, low

    std::mutex m_lock; // guards the found-host table below
    int m_nHostCount = 0;
    DPN_APPLICATION_DESC m_hostDesc[NET_MAX_HOSTS] = {};
    IDirectPlay8Address* m_pHostAddress[NET_MAX_HOSTS] = {};
    IDirectPlay8Address* m_pDeviceAddress[NET_MAX_HOSTS] = {};
    char m_szHostName[NET_MAX_HOSTS][NET_HOST_NAME_LENGTH] = {};
    DPNHANDLE m_hEnumOperation = 0;
    // The host name given to the search cannot be resolved: nothing will ever be found.
    std::atomic<int> m_bHostNotFound{0};
};

// The send flags for a delivery and a priority (0 low, 1 normal, 2 high).
DWORD NetSendFlags(int bGuaranteed, int nPriority);
// The statistics text both wrappers write.
void FormatConnectionText(char* pszBuffer, const DPN_CONNECTION_INFO& info, const CSendQueueInfo queue[3]);
// Application time in seconds.
float NetAppTime();

extern CNetClient* g_pNetClient;
