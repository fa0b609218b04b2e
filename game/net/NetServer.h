#pragma once
// CNetServer: the hosting side's session object. It hosts the game's session, admits at most one player
// into its player slot and turns every further player away with reason 2, passes received packets,
// arriving and departing players and the end of the session to its owner, and sends game packets as opaque
// bytes to the slot's player or to everybody.
#include "game/netpackets/Packets.h"
#include "platform/dplay8/dplay8.h"

#include <mutex>

// A player slot of the host (the game client keeps the announced players in the same record).
struct CPlayerSlot
{
    DWORD bInUse = 0;
    DWORD dpnid = 0; // kept after the player leaves
    char szName[NET_NAME_LENGTH] = {};
};

// The owner of a CNetServer (the game server). OnPlayerAdded and OnPlayerRemoved run while the wrapper
// holds its lock: they may log and send but must not wait for anything that needs the lock.
class CNetServerHandler
{
public:
    virtual ~CNetServerHandler() = default;
    virtual int OnReceive(int nSlot, const BYTE* pData, DWORD dwSize) = 0;
    virtual int OnPlayerAdded(int nSlot) = 0;
    virtual int OnPlayerRemoved(int nSlot) = 0;
    virtual int OnConnectionLost(int nCode) = 0;
};

class CNetServerBase
{
public:
    virtual int SendToPlayer(int nSlot, const void* pData, DWORD dwSize, int bGuaranteed, int nPriority,
                             DWORD dwTimeOut) = 0;
    virtual int FormatConnectionInfo(DPNID dpnid, char* pszBuffer) = 0;
    virtual HRESULT RejectPlayer(int nSlot, DWORD dwReason) = 0;
    virtual int SendToFreeSlot(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority,
                               DWORD dwTimeOut) = 0;
    virtual int SendToAll(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut) = 0;

protected:
    ~CNetServerBase() = default;
};

// The host's own player's context; an admitted player's is its slot + 1.
constexpr std::uintptr_t HOST_PLAYER_CONTEXT = 0xFFFFFFFF;

class CNetServer final : public CNetServerBase
{
public:
    CNetServer();
    ~CNetServer();
    CNetServer(const CNetServer&) = delete;
    CNetServer& operator=(const CNetServer&) = delete;

    // nProvider 0 TCP/IP, 1 IPX (refused here: DPNERR_UNSUPPORTED).
    HRESULT Host(int nProvider);
    void Close();
    int SendToPlayer(int nSlot, const void* pData, DWORD dwSize, int bGuaranteed, int nPriority,
                     DWORD dwTimeOut) override;
    int FormatConnectionInfo(DPNID dpnid, char* pszBuffer) override;
    HRESULT RejectPlayer(int nSlot, DWORD dwReason) override;
    int SendToFreeSlot(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority,
                       DWORD dwTimeOut) override;
    int SendToAll(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut) override;

    static HRESULT StaticMessageHandler(void* pvUserContext, DWORD dwMessageId, void* pMsgBuffer);
    HRESULT OnMessage(DWORD dwMessageId, void* pMsgBuffer);
    int AllocateSlot(DPNID dpnid);
    int SlotFromContext(void* pvContext, DPNID dpnid);
    bool GetSlotPlayer(int nSlot, DPNID& dpnid);
    // A copy of the slot's name, empty when the slot number is invalid or the slot is free.
    bool GetSlotName(int nSlot, char (&szName)[NET_NAME_LENGTH]);
    void SetSlotName(int nSlot, const char* pszName);

    IDirectPlay8Server* m_pServer = nullptr;
    CNetServerHandler* m_pOwner = nullptr;
    std::recursive_mutex m_lock;
    CPlayerSlot m_slots[NET_MAX_PLAYERS];
};

extern CNetServer* g_pNetServer;
