// The joining side's session object: the host search and its table, the synchronous join, the sends and
// the statistics text.
#include "game/net/NetClient.h"

#include "game/net/NetShared.h"
#include "game/netpackets/Packets.h"
#include "platform/win32/Clock.h"

#include <cstdio>
#include <cstring>

CNetClient* g_pNetClient = nullptr;

// The game's application id: hosts are searched for and joined by it alone.
const GUID GAME_APPLICATION_GUID = {0xC8078137, 0xD0BD, 0x444A, {0x9C, 0xF3, 0x4C, 0xFB, 0x2A, 0x0B, 0x75, 0x9E}};

namespace
{
// Start of the rate window, shared by all CNetClient objects and guarded by g_rateLock; -1 means
// the first GetBytesPerSecond call has not happened yet.
float g_fLastRateTime = -1.0f;
std::mutex g_rateLock;

const GUID* ProviderGuid(int nProvider)
{
    // 0 selects TCP/IP and 1 selects IPX; any other value gives null, and EnumHosts then leaves
    // both addresses without a provider.
    return nProvider == 0 ? &CLSID_DP8SP_TCPIP : nProvider == 1 ? &CLSID_DP8SP_IPX : nullptr;
}
} // namespace

float NetAppTime() { return static_cast<float>(timeGetTime()) * 0.001f; }

// Non-guaranteed sends ask for no completion message. A priority other than 0 or 2 stays normal;
// for example (0, 0) gives NOCOMPLETE with PRIORITY_LOW.
DWORD NetSendFlags(int bGuaranteed, int nPriority)
{
    DWORD flags = bGuaranteed ? DPNSEND_GUARANTEED : DPNSEND_NOCOMPLETE;
    if (nPriority == 0) flags |= DPNSEND_PRIORITY_LOW;
    if (nPriority == 2) flags |= DPNSEND_PRIORITY_HIGH;
    return flags;
}

// Writes at most 800 bytes including the terminator, so pszBuffer must hold 800; longer text is
// cut. q is in high, normal, low order, as RefreshConnectionInfo fills it.
void FormatConnectionText(char* pszBuffer, const DPN_CONNECTION_INFO& c, const CSendQueueInfo q[3])
{
    const auto i = [](DWORD v) { return static_cast<int>(v); };
    std::snprintf(pszBuffer, 800,
                  "     Round Trip Latency MS=%dms\n"
                  "     Throughput BPS: Current=%d Peak=%d\n"
                  "     Messages Received=%d\n"
                  "     Sent: GB=%d GP=%d NGB=%d NGP=%d\n"
                  "     Received: GB=%d GP=%d NGB=%d NGP=%d\n"
                  "     Messages Transmitted: HP=%d NP=%d LP=%d\n"
                  "     Messages Timed Out: HP=%d NP=%d LP=%d\n"
                  "     Retried: GB=%d GP=%d\n"
                  "     Dropped: NGB=%d NGP=%d\n"
                  "     Send Queue Messages: HP=%d NP=%d LP=%d\n"
                  "     Send Queue Bytes: HP=%d NP=%d LP=%d\n",
                  i(c.dwRoundTripLatencyMS), i(c.dwThroughputBPS), i(c.dwPeakThroughputBPS), i(c.dwMessagesReceived),
                  i(c.dwBytesSentGuaranteed), i(c.dwPacketsSentGuaranteed), i(c.dwBytesSentNonGuaranteed),
                  i(c.dwPacketsSentNonGuaranteed), i(c.dwBytesReceivedGuaranteed), i(c.dwPacketsReceivedGuaranteed),
                  i(c.dwBytesReceivedNonGuaranteed), i(c.dwPacketsReceivedNonGuaranteed),
                  i(c.dwMessagesTransmittedHighPriority), i(c.dwMessagesTransmittedNormalPriority),
                  i(c.dwMessagesTransmittedLowPriority), i(c.dwMessagesTimedOutHighPriority),
                  i(c.dwMessagesTimedOutNormalPriority), i(c.dwMessagesTimedOutLowPriority), i(c.dwBytesRetried),
                  i(c.dwPacketsRetried), i(c.dwBytesDropped), i(c.dwPacketsDropped), i(q[0].dwMessages),
                  i(q[1].dwMessages), i(q[2].dwMessages), i(q[0].dwBytes), i(q[1].dwBytes), i(q[2].dwBytes));
}

CNetClient::CNetClient() = default;

CNetClient::~CNetClient() { Cleanup(); }

HRESULT CNetClient::Create()
{
    void* pv = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_DirectPlay8Client, nullptr, CLSCTX_ALL, IID_IDirectPlay8Client, &pv);
    if (FAILED(hr)) return hr;
    m_pClient = static_cast<IDirectPlay8Client*>(pv);
    // this is the context, which StaticMessageHandler casts back. If Initialize fails, m_pClient
    // stays set and Cleanup releases it.
    hr = m_pClient->Initialize(this, StaticMessageHandler, 0);
    if (FAILED(hr)) return hr;
    m_fLastInfoTime = NetAppTime();
    // Counts as disconnected until Connect succeeds.
    m_bDisconnected = 1;
    std::lock_guard<std::mutex> lock(m_lock);
    m_nHostCount = 0;
    return S_OK;
}

// Can run more than once; the destructor calls it too.
void CNetClient::Cleanup()
{
    // The search stops first, so no answer is being recorded while the table is released.
    CancelEnumHosts();
    if (m_pClient)
    {
        // Closed before Release so no callback is running when the reference is dropped.
        m_pClient->Close(0);
        m_pClient->Release();
        m_pClient = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    for (int i = 0; i < NET_MAX_HOSTS; ++i)
    {
        if (m_pHostAddress[i]) m_pHostAddress[i]->Release();
        if (m_pDeviceAddress[i]) m_pDeviceAddress[i]->Release();
        m_pHostAddress[i] = m_pDeviceAddress[i] = nullptr;
    }
    m_bDisconnected = 1;
    m_nHostCount = 0;
}

HRESULT CNetClient::EnumHosts(const char* pszHostName, int nProvider)
{
    if (!m_pClient) return E_FAIL;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Under the lock because responses are recorded from DirectPlay's threads. Old entries
        // remain but are hidden until overwritten.
        m_nHostCount = 0;
    }
    m_bHostNotFound = 0;
    // Any earlier search is cancelled before the new one starts.
    CancelEnumHosts();
    IDirectPlay8Address* pDevice = nullptr;
    IDirectPlay8Address* pHost = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_ALL, IID_IDirectPlay8Address,
                                  reinterpret_cast<void**>(&pDevice));
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_ALL, IID_IDirectPlay8Address,
                              reinterpret_cast<void**>(&pHost));
    if (SUCCEEDED(hr) && ProviderGuid(nProvider))
    {
        hr = pDevice->SetSP(ProviderGuid(nProvider));
        if (SUCCEEDED(hr)) hr = pHost->SetSP(ProviderGuid(nProvider));
    }
    // With no host name there is no hostname component, and the search covers the local network.
    if (SUCCEEDED(hr) && pszHostName && *pszHostName)
    {
        const std::wstring wide = Utf8ToWide(pszHostName);
        // The size is in bytes and includes the wide NUL: "host" is 5 wchar_t, or 10 bytes.
        hr = pHost->AddComponent(DPNA_KEY_HOSTNAME, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)),
                                 DPNA_DATATYPE_STRING);
    }
    if (SUCCEEDED(hr))
    {
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = sizeof desc;
        desc.guidApplication = GAME_APPLICATION_GUID;
        // No user data, an INFINITE enumeration count and an INFINITE timeout: the search keeps
        // going until CancelEnumHosts.
        hr = m_pClient->EnumHosts(&desc, pHost, pDevice, nullptr, 0, INFINITE, 0, INFINITE, nullptr,
                                  &m_hEnumOperation, 0);
    }
    // Our references go whatever the result.
    if (pHost) pHost->Release();
    if (pDevice) pDevice->Release();
    return hr;
}

void CNetClient::CancelEnumHosts()
{
    // With no handle or no client it only clears the handle.
    if (m_hEnumOperation && m_pClient) m_pClient->CancelAsyncOperation(m_hEnumOperation, 0);
    m_hEnumOperation = 0;
}

void CNetClient::OnEnumHostsResponse(const DPN_APPLICATION_DESC* pDesc, IDirectPlay8Address* pSender,
                                     IDirectPlay8Address* pDevice)
{
    if (!m_pClient || !pDesc) return;
    std::lock_guard<std::mutex> lock(m_lock);
    // A full table takes no answers, not even refreshes of hosts it already lists.
    if (m_nHostCount >= NET_MAX_HOSTS) return;
    int i = 0;
    // Hosts are matched by instance id; a repeat answer overwrites its entry in place, and a new
    // host gets index m_nHostCount.
    while (i < m_nHostCount && m_hostDesc[i].guidInstance != pDesc->guidInstance)
        ++i;
    // Only the instance id of the description is used later; the name is kept as the table's text, and
    // no pointer into the answer outlives it.
    m_hostDesc[i] = *pDesc;
    m_hostDesc[i].pwszSessionName = nullptr;
    m_hostDesc[i].pwszPassword = nullptr;
    m_hostDesc[i].pvReservedData = m_hostDesc[i].pvApplicationReservedData = nullptr;
    for (auto [ppSlot, pNew] : {std::pair{&m_pHostAddress[i], pSender}, std::pair{&m_pDeviceAddress[i], pDevice}})
    {
        if (*ppSlot) (*ppSlot)->Release();
        *ppSlot = nullptr;
        // QueryInterface gives the table references of its own, which outlive the callback.
        if (pNew) pNew->QueryInterface(IID_IDirectPlay8Address, reinterpret_cast<void**>(ppSlot));
    }
    // The session name is converted with a 4096 limit; an absent or empty name becomes "Untitled".
    const std::string name = pDesc->pwszSessionName ? WideToUtf8(pDesc->pwszSessionName, 4096) : std::string();
    CopyTextField(m_szHostName[i], NET_HOST_NAME_LENGTH, name.empty() ? std::string("Untitled") : name);
    // The count grows only for a new host, after its entry is complete.
    if (i == m_nHostCount) ++m_nHostCount;
}

HRESULT CNetClient::Connect(int nIndex)
{
    if (!m_pClient) return E_FAIL;
    GUID instance;
    IDirectPlay8Address* pHost = nullptr;
    IDirectPlay8Address* pDevice = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // An index outside the listed hosts gives E_FAIL.
        if (nIndex < 0 || nIndex >= m_nHostCount) return E_FAIL;
        instance = m_hostDesc[nIndex].guidInstance;
        // References of our own: an answer arriving during the connect may replace the table's.
        if (m_pHostAddress[nIndex]) m_pHostAddress[nIndex]->QueryInterface(IID_IDirectPlay8Address, reinterpret_cast<void**>(&pHost));
        if (m_pDeviceAddress[nIndex])
            m_pDeviceAddress[nIndex]->QueryInterface(IID_IDirectPlay8Address, reinterpret_cast<void**>(&pDevice));
    }
    DPN_APPLICATION_DESC desc{};
    desc.dwSize = sizeof desc;
    desc.guidApplication = GAME_APPLICATION_GUID;
    desc.guidInstance = instance;
    desc.pwszSessionName = g_wszSessionName;
    const HRESULT hr =
        m_pClient->Connect(&desc, pHost, pDevice, nullptr, nullptr, nullptr, 0, nullptr, nullptr, DPNCONNECT_SYNC);
    if (pHost) pHost->Release();
    if (pDevice) pDevice->Release();
    if (SUCCEEDED(hr))
    {
        m_bDisconnected = 0;
        // It only queries when more than 0.5 s have passed since Create's timestamp.
        RefreshConnectionInfo();
        m_fLastInfoTime = NetAppTime();
        return hr;
    }
    if (hr == DPNERR_HOSTREJECTEDCONNECTION) AppendLogLine("Connection refused by server");
    return hr;
}

int CNetClient::Send(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut)
{
    if (!m_pClient) return 0;
    // Counted before the send, whether or not it succeeds; DirectPlay's result is ignored, and 0
    // is always returned.
    m_nByteCount += dwSize;
    DPN_BUFFER_DESC buffer{dwSize, static_cast<BYTE*>(const_cast<void*>(pData))};
    DPNHANDLE handle = 0;
    m_pClient->Send(&buffer, 1, dwTimeOut, nullptr, &handle, NetSendFlags(bGuaranteed, nPriority));
    return 0;
}

int CNetClient::GetBytesPerSecond()
{
    std::lock_guard<std::mutex> lock(g_rateLock);
    const float t = NetAppTime();
    if (g_fLastRateTime < 0.0f) g_fLastRateTime = t;
    if (t - g_fLastRateTime > 1.0f)
    {
        // Averages the bytes sent and received since the window began: 3000 bytes over 1.5 s gives
        // 2000. Within a second of the last update the old value is returned.
        m_fBytesPerSecond = static_cast<float>(m_nByteCount.exchange(0)) / (t - g_fLastRateTime);
        g_fLastRateTime = t;
    }
    return static_cast<int>(m_fBytesPerSecond);
}

int CNetClient::GetRoundTripLatency()
{
    RefreshConnectionInfo();
    // The value may be up to 0.5 s old.
    return static_cast<int>(m_connectionInfo.dwRoundTripLatencyMS);
}

HRESULT CNetClient::RefreshConnectionInfo()
{
    if (!m_pClient) return E_FAIL;
    const float t = NetAppTime();
    // At most one query per 0.5 s; a skipped refresh returns 0 and keeps the old figures.
    if (t - m_fLastInfoTime <= 0.5f) return 0;
    m_connectionInfo = DPN_CONNECTION_INFO{};
    // The struct is zeroed with dwSize set, as GetConnectionInfo expects.
    m_connectionInfo.dwSize = sizeof m_connectionInfo;
    m_pClient->GetConnectionInfo(&m_connectionInfo, 0);
    const DWORD flags[3] = {DPNGETSENDQUEUEINFO_PRIORITY_HIGH, DPNGETSENDQUEUEINFO_PRIORITY_NORMAL,
                            DPNGETSENDQUEUEINFO_PRIORITY_LOW};
    for (int p = 0; p < 3; ++p)
        m_pClient->GetSendQueueInfo(&m_sendQueue[p].dwMessages, &m_sendQueue[p].dwBytes, flags[p]);
    m_fLastInfoTime = t;
    return 0;
}

int CNetClient::FormatConnectionInfo(char* pszBuffer)
{
    if (!pszBuffer) return 0;
    RefreshConnectionInfo();
    FormatConnectionText(pszBuffer, m_connectionInfo, m_sendQueue);
    return 0;
}

void CNetClient::CopyHostNames(char (*pNames)[NET_HOST_NAME_LENGTH])
{
    if (!pNames) return;
    std::lock_guard<std::mutex> lock(m_lock);
    // Copies all NET_MAX_HOSTS entries, so pNames must hold that many; rows past the host count
    // can hold names from an earlier search.
    std::memcpy(pNames, m_szHostName, sizeof m_szHostName);
}

int CNetClient::GetHostCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nHostCount;
}

HRESULT CNetClient::StaticMessageHandler(void* pvUserContext, DWORD dwMessageId, void* pMsgBuffer)
{
    return static_cast<CNetClient*>(pvUserContext)->OnMessage(dwMessageId, pMsgBuffer);
}

HRESULT CNetClient::OnMessage(DWORD dwMessageId, void* pMsgBuffer)
{
    // Runs on DirectPlay's threads and always returns S_OK.
    switch (dwMessageId)
    {
    case DPN_MSGID_ENUM_HOSTS_RESPONSE:
    {
        auto* pMsg = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(pMsgBuffer);
        OnEnumHostsResponse(pMsg->pApplicationDescription, pMsg->pAddressSender, pMsg->pAddressDevice);
        break;
    }
    case DPN_MSGID_RECEIVE:
    {
        auto* pMsg = static_cast<DPNMSG_RECEIVE*>(pMsgBuffer);
        // Received bytes count toward the same rate as sent ones.
        m_nByteCount += pMsg->dwReceiveDataSize;
        // Returning S_OK leaves the buffer with DirectPlay, so the owner must copy anything it
        // keeps.
        if (m_pOwner) m_pOwner->OnReceive(pMsg->dpnidSender, pMsg->pReceiveData, pMsg->dwReceiveDataSize);
        break;
    }
    case DPN_MSGID_ASYNC_OP_COMPLETE:
    {
        auto* pMsg = static_cast<DPNMSG_ASYNC_OP_COMPLETE*>(pMsgBuffer);
        // Only an address that cannot be resolved is reported; other failures of async operations
        // pass silently.
        if (pMsg->hResultCode == DPNERR_INVALIDHOSTADDRESS)
        {
            m_bHostNotFound = 1;
            AppendLogLine("Host address cannot be resolved");
        }
        break;
    }
    case DPN_MSGID_TERMINATE_SESSION:
    {
        auto* pMsg = static_cast<DPNMSG_TERMINATE_SESSION*>(pMsgBuffer);
        int code = 0;
        // The code is the first 4 bytes of the terminate data; missing or shorter data gives 0.
        if (pMsg->pvTerminateData && pMsg->dwTerminateDataSize >= 4)
            std::memcpy(&code, pMsg->pvTerminateData, 4); // little-endian like the packets
        m_nTerminateCode = code;
        if (m_pOwner) m_pOwner->OnConnectionLost(code);
        // Set after the owner has been told of the loss.
        m_bDisconnected = 1;
        break;
    }
    default:
        break;
    }
    return S_OK;
}
