// The hosting side's session object: hosting, the one player slot, the sends and the statistics text.
#include "game/net/NetServer.h"

#include "game/net/NetClient.h"
#include "game/net/NetShared.h"

#include <cstdint>
#include <cstring>

CNetServer* g_pNetServer = nullptr;

// The session service carries every packet the game sends.
static_assert(CHAT_MAX_SIZE <= DPLAY8_MAX_MESSAGE_SIZE && GAME_STATE_SIZE <= DPLAY8_MAX_MESSAGE_SIZE);

namespace
{
// Slot 0 maps to context 1, so an admitted player's context is never null; SlotFromContext
// subtracts the 1 again.
void* SlotContext(int nSlot) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(nSlot) + 1); }
} // namespace

CNetServer::CNetServer() = default;

CNetServer::~CNetServer() { Close(); }

HRESULT CNetServer::Host(int nProvider)
{
    void* pv = nullptr;
    // m_pServer is kept even when a later step fails, so Close still closes and releases it.
    HRESULT hr = CoCreateInstance(CLSID_DirectPlay8Server, nullptr, CLSCTX_ALL, IID_IDirectPlay8Server, &pv);
    if (FAILED(hr)) return hr;
    m_pServer = static_cast<IDirectPlay8Server*>(pv);
    IDirectPlay8Address* pAddress = nullptr;
    hr = CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_ALL, IID_IDirectPlay8Address,
                          reinterpret_cast<void**>(&pAddress));
    if (FAILED(hr)) return hr;
    // Any other provider number leaves hr at the success of the address creation, so hosting goes
    // on with no provider set on the address.
    if (nProvider == 0)
        hr = pAddress->SetSP(&CLSID_DP8SP_TCPIP);
    else if (nProvider == 1)
        hr = pAddress->SetSP(&CLSID_DP8SP_IPX);
    if (SUCCEEDED(hr)) hr = m_pServer->Initialize(this, StaticMessageHandler, 0);
    if (SUCCEEDED(hr))
    {
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DPNSESSION_CLIENT_SERVER;
        desc.guidApplication = GAME_APPLICATION_GUID;
        desc.pwszSessionName = g_wszSessionName;
        // SlotFromContext maps HOST_PLAYER_CONTEXT to -1, since 0xFFFFFFFF - 1 lies past the slot
        // numbers, so the host's own player never matches a slot.
        hr = m_pServer->Host(&desc, &pAddress, 1, nullptr, nullptr, reinterpret_cast<void*>(HOST_PLAYER_CONTEXT), 0);
    }
    pAddress->Release();
    return hr;
}

void CNetServer::Close()
{
    if (!m_pServer) return;
    m_pServer->Close(0);
    m_pServer->Release();
    m_pServer = nullptr;
}

int CNetServer::SendToPlayer(int nSlot, const void* pData, DWORD dwSize, int bGuaranteed, int nPriority,
                             DWORD dwTimeOut)
{
    DPNID dpnid = 0;
    // An invalid or free slot sends nothing; 0 is returned either way, and the send's result and
    // handle are not passed back.
    if (!m_pServer || !GetSlotPlayer(nSlot, dpnid)) return 0;
    DPN_BUFFER_DESC buffer{dwSize, static_cast<BYTE*>(const_cast<void*>(pData))};
    DPNHANDLE handle = 0;
    m_pServer->SendTo(dpnid, &buffer, 1, dwTimeOut, nullptr, &handle, NetSendFlags(bGuaranteed, nPriority));
    return 0;
}

int CNetServer::SendToAll(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut)
{
    if (!m_pServer) return 0;
    DPN_BUFFER_DESC buffer{dwSize, static_cast<BYTE*>(const_cast<void*>(pData))};
    DPNHANDLE handle = 0;
    m_pServer->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, dwTimeOut, nullptr, &handle,
                      NetSendFlags(bGuaranteed, nPriority));
    return 0;
}

int CNetServer::SendToFreeSlot(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Sends only while slot 0 is free, to the dpnid it last held, which stays in the record after
    // the player leaves; the lock keeps that dpnid steady while it is read.
    if (!m_pServer || m_slots[0].bInUse) return 0;
    DPN_BUFFER_DESC buffer{dwSize, static_cast<BYTE*>(const_cast<void*>(pData))};
    DPNHANDLE handle = 0;
    m_pServer->SendTo(m_slots[0].dpnid, &buffer, 1, dwTimeOut, nullptr, &handle, NetSendFlags(bGuaranteed, nPriority));
    return 0;
}

HRESULT CNetServer::RejectPlayer(int nSlot, DWORD dwReason)
{
    DPNID dpnid = 0;
    if (!m_pServer || !GetSlotPlayer(nSlot, dpnid)) return 0;
    BYTE reason[4];
    // The reason goes out as four bytes, lowest first: a dwReason of 2 becomes {2, 0, 0, 0}, the
    // same layout CREATE_PLAYER uses when the host is full.
    for (int i = 0; i < 4; ++i)
        reason[i] = static_cast<BYTE>(dwReason >> (8 * i));
    return m_pServer->DestroyClient(dpnid, reason, sizeof reason, 0);
}

int CNetServer::FormatConnectionInfo(DPNID dpnid, char* pszBuffer)
{
    if (!pszBuffer) return 0;
    DPN_CONNECTION_INFO info{};
    info.dwSize = sizeof info;
    // An unknown dpnid or a closed server writes a one-line notice instead of the statistics.
    if (!m_pServer || FAILED(m_pServer->GetConnectionInfo(dpnid, &info, 0)))
    {
        std::strcpy(pszBuffer, "DPNID not found.\n");
        return 0;
    }
    CSendQueueInfo queue[3];
    // Filled high, normal, low, the order FormatConnectionText takes its three queue entries in.
    const DWORD flags[3] = {DPNGETSENDQUEUEINFO_PRIORITY_HIGH, DPNGETSENDQUEUEINFO_PRIORITY_NORMAL,
                            DPNGETSENDQUEUEINFO_PRIORITY_LOW};
    for (int p = 0; p < 3; ++p)
        m_pServer->GetSendQueueInfo(dpnid, &queue[p].dwMessages, &queue[p].dwBytes, flags[p]);
    FormatConnectionText(pszBuffer, info, queue);
    return 0;
}

HRESULT CNetServer::StaticMessageHandler(void* pvUserContext, DWORD dwMessageId, void* pMsgBuffer)
{
    // Host passed this object to Initialize as the user context, so each callback reaches the same
    // instance.
    return static_cast<CNetServer*>(pvUserContext)->OnMessage(dwMessageId, pMsgBuffer);
}

HRESULT CNetServer::OnMessage(DWORD dwMessageId, void* pMsgBuffer)
{
    switch (dwMessageId)
    {
    case DPN_MSGID_CREATE_PLAYER:
    {
        auto* pMsg = static_cast<DPNMSG_CREATE_PLAYER*>(pMsgBuffer);
        // The host's own player arrives carrying HOST_PLAYER_CONTEXT from Host and is given no
        // slot.
        if (pMsg->pvPlayerContext) break; // the host's own player
        std::unique_lock<std::recursive_mutex> lock(m_lock);
        AppendLogLineF("Connecting new player dpnID = 0x%08x", pMsg->dpnidPlayer);
        const int nSlot = AllocateSlot(pMsg->dpnidPlayer);
        if (nSlot >= 0)
        {
            // The context set here comes back with each later message from this player; the owner
            // is told while the lock is still held.
            pMsg->pvPlayerContext = SlotContext(nSlot);
            if (m_pOwner) m_pOwner->OnPlayerAdded(nSlot);
            break;
        }
        // The slot table is not needed past here, so the lock is let go before logging and the
        // rejection call.
        lock.unlock();
        AppendLogLineF("Too many players! Rejecting new player dpnID = 0x%08x", pMsg->dpnidPlayer);
        if (m_pServer)
        {
            // Packed like RejectPlayer's reason; with no context set, this player's later
            // DESTROY_PLAYER maps to no slot, so the owner never hears of it.
            const BYTE reason[4] = {static_cast<BYTE>(DISCONNECT_HOST_FULL), 0, 0, 0};
            m_pServer->DestroyClient(pMsg->dpnidPlayer, reason, sizeof reason, 0);
        }
        break;
    }
    case DPN_MSGID_DESTROY_PLAYER:
    {
        auto* pMsg = static_cast<DPNMSG_DESTROY_PLAYER*>(pMsgBuffer);
        if (pMsg->dwReason == DPNDESTROYPLAYERREASON_SENDQUEUEFULL)
            AppendLogLineF("Player dpnID = 0x%08x fell too far behind (%u bytes waiting): dropped", pMsg->dpnidPlayer,
                           static_cast<unsigned>(DPLAY8_MAX_SEND_QUEUE));
        AppendLogLineF("Destroying player dpnID = 0x%08x", pMsg->dpnidPlayer);
        // Context and dpnid must both match the slot, so a message for a slot since given to
        // another player does not free it.
        const int nSlot = SlotFromContext(pMsg->pvPlayerContext, pMsg->dpnidPlayer);
        if (nSlot >= 0)
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            // Only bInUse is cleared; dpnid and szName stay in the record.
            m_slots[nSlot].bInUse = 0;
            if (m_pOwner) m_pOwner->OnPlayerRemoved(nSlot);
        }
        break;
    }
    case DPN_MSGID_RECEIVE:
    {
        auto* pMsg = static_cast<DPNMSG_RECEIVE*>(pMsgBuffer);
        // Packets from a player without a live slot, the host's own player included, are dropped.
        const int nSlot = SlotFromContext(pMsg->pvPlayerContext, pMsg->dpnidSender);
        if (nSlot >= 0 && m_pOwner) m_pOwner->OnReceive(nSlot, pMsg->pReceiveData, pMsg->dwReceiveDataSize);
        break;
    }
    case DPN_MSGID_TERMINATE_SESSION:
        // The owner always gets code 0 here; the end reason is not passed on.
        if (m_pOwner) m_pOwner->OnConnectionLost(0);
        break;
    default:
        break;
    }
    return S_OK;
}

int CNetServer::AllocateSlot(DPNID dpnid)
{
    // m_lock is recursive, so this works both alone and from CREATE_PLAYER, which already holds
    // it; the first free slot wins, and -1 comes back when all are taken.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (int i = 0; i < NET_MAX_PLAYERS; ++i)
        if (!m_slots[i].bInUse)
        {
            m_slots[i].dpnid = dpnid;
            m_slots[i].bInUse = 1;
            return i;
        }
    return -1;
}

int CNetServer::SlotFromContext(void* pvContext, DPNID dpnid)
{
    // A null context gives -1 and is refused by the range check, as the host's context is.
    const std::intptr_t s = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(pvContext)) - 1;
    if (s < 0 || s >= NET_MAX_PLAYERS) return -1;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_slots[s].bInUse || m_slots[s].dpnid != dpnid) return -1;
    return static_cast<int>(s);
}

bool CNetServer::GetSlotPlayer(int nSlot, DPNID& dpnid)
{
    if (nSlot < 0 || nSlot >= NET_MAX_PLAYERS) return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_slots[nSlot].bInUse) return false;
    dpnid = m_slots[nSlot].dpnid;
    return true;
}

bool CNetServer::GetSlotName(int nSlot, char (&szName)[NET_NAME_LENGTH])
{
    if (nSlot < 0 || nSlot >= NET_MAX_PLAYERS) return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_slots[nSlot].bInUse) return false;
    // The whole array is copied, bytes after the terminating NUL included.
    std::memcpy(szName, m_slots[nSlot].szName, sizeof szName);
    return true;
}

void CNetServer::SetSlotName(int nSlot, const char* pszName)
{
    if (nSlot < 0 || nSlot >= NET_MAX_PLAYERS) return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The slot does not need to be in use; a null name stores an empty one.
    CopyTextField(m_slots[nSlot].szName, NET_NAME_LENGTH, pszName ? pszName : "");
}
