#pragma once
// The peer-to-peer session service the game's network play is written against, on POSIX sockets: a
// client/server session over TCP on one port, hosts found by UDP queries (broadcast, or directed to a host
// name), player ids and player contexts, guaranteed sends kept in order per priority, a client destroyed
// with a reason that reaches it as its terminate data.
//
// Threads: each client or server object has one worker thread of its own; every message handler call of an
// object runs there, one at a time, in arrival order. Send, SendTo and DestroyClient only queue work and
// never call the handler; they take no lock that the worker holds while it reads, parses or writes, so a
// busy session never holds up the thread that sends. Close waits for a running handler call and no call starts after it returns;
// Close must not be called from inside the handler.
//
// Only what the game calls is offered. Interfaces are reference counted: Release deletes at zero.
#include "platform/win32/Types.h"

#include <cstddef>

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

using DPNID = DWORD;
using DPNHANDLE = DWORD;
using ULONG = std::uint32_t;
using PFNDPNMESSAGEHANDLER = HRESULT (*)(void* pvUserContext, DWORD dwMessageType, void* pMessage);

extern const CLSID CLSID_DirectPlay8Client;
extern const CLSID CLSID_DirectPlay8Server;
extern const CLSID CLSID_DirectPlay8Address;
extern const IID IID_IDirectPlay8Client;
extern const IID IID_IDirectPlay8Server;
extern const IID IID_IDirectPlay8Address;
// Service providers. IPX has no implementation on this system: hosting or searching with it fails with
// DPNERR_UNSUPPORTED and is never carried over TCP instead.
extern const GUID CLSID_DP8SP_TCPIP;
extern const GUID CLSID_DP8SP_IPX;

enum : DWORD
{
    CLSCTX_ALL = 0x17,
    INFINITE = 0xFFFFFFFF,
};

// Send flags.
enum : DWORD
{
    DPNSEND_NOCOMPLETE = 0x0002,
    DPNSEND_GUARANTEED = 0x0008,
    DPNSEND_PRIORITY_LOW = 0x1000,
    DPNSEND_PRIORITY_HIGH = 0x2000,
};
enum : DWORD
{
    DPNGETSENDQUEUEINFO_PRIORITY_NORMAL = 0x0001,
    DPNGETSENDQUEUEINFO_PRIORITY_HIGH = 0x0002,
    DPNGETSENDQUEUEINFO_PRIORITY_LOW = 0x0004,
    DPNCONNECT_SYNC = 0x80000000,
    DPNSESSION_CLIENT_SERVER = 0x0001,
    DPNA_DATATYPE_STRING = 0x0001,
};
constexpr DPNID DPNID_ALL_PLAYERS_GROUP = 0;
// The largest message a session carries, the game's longest packet (a chat line of 1023 bytes); a larger
// send is refused, and a peer that announces a larger frame loses its link before any of it is kept.
constexpr DWORD DPLAY8_MAX_MESSAGE_SIZE = 1038;
// Bytes that may wait for one peer; a peer that falls further behind is dropped (its destroy message
// carries DPNDESTROYPLAYERREASON_SENDQUEUEFULL) and what waited for it is freed.
constexpr DWORD DPLAY8_MAX_SEND_QUEUE = 256 * 1024;
// Address component: the host to search (a name or a dotted address).
#define DPNA_KEY_HOSTNAME L"hostname"

// Messages given to the handler.
enum : DWORD
{
    DPN_MSGID_CREATE_PLAYER = 0xFFFF0007,
    DPN_MSGID_DESTROY_PLAYER = 0xFFFF0009,
    DPN_MSGID_ENUM_HOSTS_RESPONSE = 0xFFFF000C,
    DPN_MSGID_RECEIVE = 0xFFFF0011,
    DPN_MSGID_TERMINATE_SESSION = 0xFFFF0016,
    DPN_MSGID_ASYNC_OP_COMPLETE = 0xFFFF0001,
};

// Results.
#define DPN_OK S_OK
#define DPNSUCCESS_PENDING ((HRESULT)0x0015800E)
#define DPNERR_ALREADYINITIALIZED ((HRESULT)0x80158050)
#define DPNERR_CONNECTIONLOST ((HRESULT)0x801500C0)
#define DPNERR_HOSTREJECTEDCONNECTION ((HRESULT)0x80158260)
#define DPNERR_INVALIDDEVICEADDRESS ((HRESULT)0x801502A0)
#define DPNERR_INVALIDHANDLE ((HRESULT)0x80158300)
#define DPNERR_INVALIDHOSTADDRESS ((HRESULT)0x80158320)
#define DPNERR_INVALIDINSTANCE ((HRESULT)0x80158380)
#define DPNERR_INVALIDPARAM E_INVALIDARG
#define DPNERR_INVALIDPLAYER ((HRESULT)0x80158400)
#define DPNERR_NOCONNECTION ((HRESULT)0x80158430)
#define DPNERR_NORESPONSE ((HRESULT)0x80158470)
#define DPNERR_NOTHOST ((HRESULT)0x801584A0)
#define DPNERR_UNINITIALIZED ((HRESULT)0x80158620)
#define DPNERR_UNSUPPORTED E_NOTIMPL
#define DPNERR_USERCANCEL ((HRESULT)0x80158630)
#define DPNERR_ABORTED ((HRESULT)0x80158030)

struct DPN_APPLICATION_DESC
{
    DWORD dwSize;
    DWORD dwFlags;
    GUID guidInstance;
    GUID guidApplication;
    DWORD dwMaxPlayers;
    DWORD dwCurrentPlayers;
    wchar_t* pwszSessionName;
    wchar_t* pwszPassword;
    void* pvReservedData;
    DWORD dwReservedDataSize;
    void* pvApplicationReservedData;
    DWORD dwApplicationReservedDataSize;
};

struct DPN_BUFFER_DESC
{
    DWORD dwBufferSize;
    BYTE* pBufferData;
};

struct DPN_CONNECTION_INFO
{
    DWORD dwSize;
    DWORD dwRoundTripLatencyMS;
    DWORD dwThroughputBPS;
    DWORD dwPeakThroughputBPS;
    DWORD dwBytesSentGuaranteed;
    DWORD dwPacketsSentGuaranteed;
    DWORD dwBytesSentNonGuaranteed;
    DWORD dwPacketsSentNonGuaranteed;
    DWORD dwBytesRetried;
    DWORD dwPacketsRetried;
    DWORD dwBytesDropped;
    DWORD dwPacketsDropped;
    DWORD dwMessagesTransmittedHighPriority;
    DWORD dwMessagesTimedOutHighPriority;
    DWORD dwMessagesTransmittedNormalPriority;
    DWORD dwMessagesTimedOutNormalPriority;
    DWORD dwMessagesTransmittedLowPriority;
    DWORD dwMessagesTimedOutLowPriority;
    DWORD dwBytesReceivedGuaranteed;
    DWORD dwPacketsReceivedGuaranteed;
    DWORD dwBytesReceivedNonGuaranteed;
    DWORD dwPacketsReceivedNonGuaranteed;
    DWORD dwMessagesReceived;
};

class IDirectPlay8Address;

struct DPNMSG_ENUM_HOSTS_RESPONSE
{
    DWORD dwSize;
    const DPN_APPLICATION_DESC* pApplicationDescription;
    IDirectPlay8Address* pAddressSender;
    IDirectPlay8Address* pAddressDevice;
    void* pvResponseData;
    DWORD dwResponseDataSize;
    void* pvUserContext;
    DWORD dwRoundTripLatencyMS;
};

struct DPNMSG_RECEIVE
{
    DWORD dwSize;
    DPNID dpnidSender;
    void* pvPlayerContext;
    BYTE* pReceiveData;
    DWORD dwReceiveDataSize;
    DPNHANDLE hBufferHandle;
};

// The handler may set pvPlayerContext; it comes back with every later message about the player.
struct DPNMSG_CREATE_PLAYER
{
    DWORD dwSize;
    DPNID dpnidPlayer;
    void* pvPlayerContext;
};

// Why a player left (DPNMSG_DESTROY_PLAYER::dwReason).
enum : DWORD
{
    DPNDESTROYPLAYERREASON_CONNECTIONLOST = 0x0002,
    DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER = 0x0004,
    // This system's own: more than DPLAY8_MAX_SEND_QUEUE bytes waited for a peer that did not read.
    DPNDESTROYPLAYERREASON_SENDQUEUEFULL = 0x8001,
};

struct DPNMSG_DESTROY_PLAYER
{
    DWORD dwSize;
    DPNID dpnidPlayer;
    void* pvPlayerContext;
    DWORD dwReason;
};

// An asynchronous operation ended by itself: a host search whose host name cannot be resolved ends with
// DPNERR_INVALIDHOSTADDRESS (a search that runs is never reported; a cancelled one is not either).
struct DPNMSG_ASYNC_OP_COMPLETE
{
    DWORD dwSize;
    DPNHANDLE hAsyncOp;
    void* pvUserContext;
    HRESULT hResultCode;
};

// Exactly one per session: the host dropped this client (pvTerminateData holds what it passed), or the
// connection ended (no data).
struct DPNMSG_TERMINATE_SESSION
{
    DWORD dwSize;
    HRESULT hResultCode;
    void* pvTerminateData;
    DWORD dwTerminateDataSize;
};

class IDirectPlay8Address
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT QueryInterface(const IID& riid, void** ppv) = 0;
    virtual HRESULT SetSP(const GUID* pguidSP) = 0;
    virtual HRESULT GetSP(GUID* pguidSP) = 0;
    // Only DPNA_KEY_HOSTNAME as DPNA_DATATYPE_STRING (a NUL-terminated wide string, size in bytes with it).
    virtual HRESULT AddComponent(const wchar_t* pwszName, const void* pvData, DWORD dwDataSize, DWORD dwType) = 0;

protected:
    virtual ~IDirectPlay8Address() = default;
};

class IDirectPlay8Client
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD dwFlags) = 0;
    // Asynchronous: DPN_MSGID_ENUM_HOSTS_RESPONSE for every answer until cancelled or the time-out ends.
    // Returns DPNSUCCESS_PENDING and the handle.
    virtual HRESULT EnumHosts(const DPN_APPLICATION_DESC* pApplicationDesc, IDirectPlay8Address* pAddrHost,
                              IDirectPlay8Address* pDeviceInfo, void* pUserEnumData, DWORD dwUserEnumDataSize,
                              DWORD dwEnumCount, DWORD dwRetryInterval, DWORD dwTimeOut, void* pvUserContext,
                              DPNHANDLE* pAsyncHandle, DWORD dwFlags) = 0;
    // Ends a search: when it returns, no answer of it is being given to the handler or comes later, and
    // its socket is closed. Outside the handler it waits for a running handler call to end.
    virtual HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags) = 0;
    // Only DPNCONNECT_SYNC: returns once the host accepted or refused.
    virtual HRESULT Connect(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* pHostAddr,
                            IDirectPlay8Address* pDeviceInfo, const void* pdnSecurity, const void* pdnCredentials,
                            const void* pvUserConnectData, DWORD dwUserConnectDataSize, void* pvAsyncContext,
                            DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT Send(const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc, DWORD dwTimeOut,
                         void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT GetConnectionInfo(DPN_CONNECTION_INFO* pdpConnectionInfo, DWORD dwFlags) = 0;
    virtual HRESULT GetSendQueueInfo(DWORD* pdwNumMsgs, DWORD* pdwNumBytes, DWORD dwFlags) = 0;
    virtual HRESULT Close(DWORD dwFlags) = 0;

protected:
    virtual ~IDirectPlay8Client() = default;
};

class IDirectPlay8Server
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD dwFlags) = 0;
    // The host's own player is announced with DPN_MSGID_CREATE_PLAYER carrying pvPlayerContext.
    virtual HRESULT Host(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address** prgpDeviceInfo,
                         DWORD cDeviceInfo, const void* pdnSecurity, const void* pdnCredentials,
                         void* pvPlayerContext, DWORD dwFlags) = 0;
    virtual HRESULT SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc,
                           DWORD dwTimeOut, void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT DestroyClient(DPNID dpnidClient, const void* pvDestroyData, DWORD dwDestroyDataSize,
                                  DWORD dwFlags) = 0;
    virtual HRESULT GetConnectionInfo(DPNID dpnid, DPN_CONNECTION_INFO* pdpConnectionInfo, DWORD dwFlags) = 0;
    virtual HRESULT GetSendQueueInfo(DPNID dpnid, DWORD* pdwNumMsgs, DWORD* pdwNumBytes, DWORD dwFlags) = 0;
    virtual HRESULT Close(DWORD dwFlags) = 0;

protected:
    virtual ~IDirectPlay8Server() = default;
};

// Creates one of the three objects by class id; the interface id must match it.
HRESULT CoCreateInstance(const CLSID& rclsid, void* pUnkOuter, DWORD dwClsContext, const IID& riid, void** ppv);

// Transport settings of this system (the port is a parameter so tests never collide, and the address a
// blank host name searches is one so tests stay on the loopback network). A server hosts its TCP session and
// answers searches on the port; 0 makes each host take a free port, which DPlay8GetHostPort reports.
void DPlay8SetPort(WORD wPort);
WORD DPlay8GetPort();
void DPlay8SetBroadcastAddress(const char* pszAddress); // dotted IPv4, default "255.255.255.255"
// The port a hosting server listens on, 0 when it does not host.
WORD DPlay8GetHostPort(IDirectPlay8Server* pServer);
