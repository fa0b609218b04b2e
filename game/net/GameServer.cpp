// The hosting side of the game protocol: the version handshake, the players, the chat relay, the moves
// handed to the network window and the game packets for the opponent.
#include "game/net/GameServer.h"

#include "game/net/NetShared.h"
#include "game/netpackets/Packets.h"

#include <algorithm>
#include <cstring>

CGameServer* g_pGameServer = nullptr;

namespace
{
int CountCharacters(std::string_view text)
{
    int n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
} // namespace

CGameServer::CGameServer(INetworkWindow* pWindow) : m_pWindow(pWindow) {}

CGameServer::~CGameServer() { Stop(); }

// Stop runs first, so a second Start tears down the earlier session and joins the earlier deadline
// thread before new ones are made; at most one CNetServer and one watcher belong to this object.
HRESULT CGameServer::Start(int nProvider)
{
    Stop();
    CNetServer* pServer = new CNetServer;
    // Both links are in place before Host is called, so they exist from the moment hosting begins.
    g_pNetServer = pServer;
    pServer->m_pOwner = this;
    m_pServer = pServer;
    const HRESULT hr = pServer->Host(nProvider);
    if (FAILED(hr))
    {
        // Never hosted over another protocol instead: the user chose this one.
        if (hr == DPNERR_UNSUPPORTED)
            AppendLogLine("IPX is not available on this system; choose TCP/IP.");
        else
            AppendLogLineF("Host FAILED to start: port %u is in use or cannot be opened",
                           static_cast<unsigned>(DPlay8GetPort()));
        // Deletes the half-built server and clears g_pNetServer; the watcher has not started yet,
        // so only the server part of Stop has work to do.
        Stop();
        return E_FAIL;
    }
    {
        std::lock_guard<std::mutex> lock(m_deadlineLock);
        // Cleared under the lock; a Stop before this Start left it true, and the new watcher would
        // otherwise leave its loop at once.
        m_bStopWatch = false;
    }
    m_deadlineWatch = std::thread([this] { WatchReplyDeadlines(); });
    AppendLogLine("Host started.\nWaiting for opponent to connect...");
    // 0 is S_OK; the watcher now runs until Stop.
    return 0;
}

// The watcher is stopped and joined before the server is deleted, because it calls GetSlotPlayer
// and RejectPlayer on m_pServer. A second call finds no joinable thread and a null server and does
// nothing.
void CGameServer::Stop()
{
    if (m_deadlineWatch.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_deadlineLock);
            // The watcher checks the flag each time round its loop, and notify_all wakes it from
            // wait_until so it does not sleep out its wait.
            m_bStopWatch = true;
            for (bool& b : m_bAwaitingReply)
                b = false;
        }
        m_deadlineChanged.notify_all();
        m_deadlineWatch.join();
    }
    CNetServer* pServer = m_pServer;
    if (!pServer) return;
    pServer->Close(); // waits for a running callback; none comes after
    m_pServer = nullptr;
    if (g_pNetServer == pServer) g_pNetServer = nullptr;
    delete pServer;
    // A later Start begins with no slot counted as accepted or as having had a game state.
    for (int nSlot = 0; nSlot < NET_MAX_PLAYERS; ++nSlot)
        m_bAcceptedSlot[nSlot] = m_bStateSentSlot[nSlot] = 0;
}

int CGameServer::OnReceive(int nSlot, const BYTE* pData, DWORD dwSize)
{
    // The only return is at the end, so every break in the switch reaches the decrement.
    ++m_nReceivesInFlight;
    // If PeekPacketType does not set the type, 0xFFFF goes to the default case, unless it equals a
    // handled type.
    WORD wType = 0xFFFF;
    PeekPacketType(pData, dwSize, wType);
    switch (wType)
    {
    case PACKET_VERSION_REPLY:
    {
        // Any reply disarms the deadline, even one that fails to decode; that one then has its
        // sender turned away at once.
        ArmReplyDeadline(nSlot, false);
        CVersionReplyPacket reply;
        if (DecodePacket(pData, dwSize, reply))
            OnVersionReply(nSlot, reply);
        else
            RejectPlayer(nSlot, pData, dwSize);
        break;
    }
    case PACKET_CHAT:
        // Chat and move packets that are too short are dropped without turning the player away,
        // unlike packets of unknown type.
        if (dwSize < CHAT_MIN_SIZE) break;
        if (!IsPlayerAccepted(nSlot))
            AppendLogLineF("Chat from Player %d before its version was accepted: dropped", nSlot);
        else
            RelayChat(nSlot, pData, dwSize);
        break;
    case PACKET_MOVE_ACTION:
        if (dwSize < MOVE_ACTION_SIZE) break;
        if (!IsPlayerAccepted(nSlot))
        {
            AppendLogLineF("Move from Player %d before its version was accepted: dropped", nSlot);
            break;
        }
        AppendLogLine("Received Player Move from client");
        // The move goes raw, with its size, to the window; with no window it is dropped.
        if (m_pWindow) m_pWindow->ApplyMoveAction(pData, dwSize);
        break;
    default:
        // Any other type turns the player away, including the types that only flow from host to
        // client.
        RejectPlayer(nSlot, pData, dwSize);
        break;
    }
    --m_nReceivesInFlight;
    return 0;
}

int CGameServer::OnPlayerAdded(int nSlot)
{
    // The count and the log lines include a slot outside 0..NET_MAX_PLAYERS-1; only the per-slot
    // flags are skipped for it.
    const int n = ++m_nPlayersConnected;
    if (m_nLogLevel)
    {
        AppendLogLineF("Adding player #%d", nSlot);
        AppendLogLineF("Players connected = %d", n);
    }
    if (nSlot >= 0 && nSlot < NET_MAX_PLAYERS) m_bAcceptedSlot[nSlot] = m_bStateSentSlot[nSlot] = 0;
    // Armed before the request goes out, so a reply that comes back quickly disarms a deadline
    // that is already set and cannot be overwritten by a later arm.
    ArmReplyDeadline(nSlot, true);
    BYTE request[VERSION_REQUEST_SIZE];
    EncodePacket(CPacketHeader{PACKET_VERSION_REQUEST}, request);
    return SendToPlayer(nSlot, request, sizeof request, 1, 1, 0);
}

int CGameServer::OnPlayerRemoved(int nSlot)
{
    // Read before the flags are cleared below; it decides whether a match ended.
    const bool bOpponent = IsPlayerAccepted(nSlot);
    const int n = --m_nPlayersConnected;
    if (m_nLogLevel)
    {
        AppendLogLineF("Removing player #%d", nSlot);
        AppendLogLineF("Players connected = %d", n);
    }
    if (nSlot >= 0 && nSlot < NET_MAX_PLAYERS) m_bAcceptedSlot[nSlot] = m_bStateSentSlot[nSlot] = 0;
    // Disarmed so the watcher does not act on a slot that is already free.
    ArmReplyDeadline(nSlot, false);
    CPlayerInfoPacket info;
    // bPresent 0 tells the remaining players that the slot is empty.
    info.bPresent = 0;
    info.dwSlot = static_cast<DWORD>(nSlot);
    BYTE data[PLAYER_INFO_SIZE];
    EncodePacket(info, data);
    const int result = SendToAll(data, sizeof data, 1, 1, 0);
    g_bPlayersDirty = 1;
    // The opponent left: the match is over (a player turned away never had one).
    if (bOpponent && m_pWindow) m_pWindow->OnSessionEnded();
    return result;
}

int CGameServer::OnConnectionLost(int)
{
    AppendLogLine("ERROR! Session was lost");
    // The match ends for any terminate code.
    if (m_pWindow) m_pWindow->OnSessionEnded();
    return 0;
}

void CGameServer::OnVersionReply(int nSlot, const CVersionReplyPacket& reply)
{
    if (m_nLogLevel) AppendLogLineF("Received Version packet from Player %d", nSlot);
    // The range check comes before any per-slot array is indexed.
    if (nSlot < 0 || nSlot >= NET_MAX_PLAYERS) return;
    if (m_bAcceptedSlot[nSlot])
    {
        // The handshake is answered once; a repeated reply would restart the game under the players.
        AppendLogLineF("Second Version packet from Player %d ignored", nSlot);
        return;
    }
    if (!IsSupportedVersion(reply.dwVersion))
    {
        if (m_nLogLevel) AppendLogLine("Rejecting client");
        RejectPlayer(nSlot, nullptr, 0);
        return;
    }
    // Marked before the answer and the state go out, so the Send that SendGameStateToOpponent
    // makes at the end already counts this slot.
    m_bAcceptedSlot[nSlot] = 1;

    CVersionAnswerPacket answer;
    answer.bAccepted = 1;
    // The player id is the slot number; for slot 1 the answer carries dwPlayerId 1.
    answer.dwPlayerId = static_cast<DWORD>(nSlot);
    BYTE answerData[VERSION_ANSWER_SIZE];
    EncodePacket(answer, answerData);
    SendToPlayer(nSlot, answerData, sizeof answerData, 1, 1, 0);

    // The name is stored before the announcement, so GetPlayerName and the relay's chat lines find
    // it.
    if (m_pServer) m_pServer->SetSlotName(nSlot, reply.szName);
    g_bPlayersDirty = 1;
    CPlayerInfoPacket info;
    info.bPresent = 1;
    info.dwSlot = static_cast<DWORD>(nSlot);
    CopyTextField(info.szName, sizeof info.szName, reply.szName);
    BYTE infoData[PLAYER_INFO_SIZE];
    EncodePacket(info, infoData);
    SendToAll(infoData, sizeof infoData, 1, 1, 0);

    char firstName[NET_NAME_LENGTH];
    // A newcomer missed slot 0's earlier broadcast, so slot 0's name goes to it alone; slot 0
    // itself already learned its own name from the broadcast above.
    if (nSlot != 0 && GetPlayerName(0, firstName))
    {
        CPlayerInfoPacket first;
        first.bPresent = 1;
        first.dwSlot = 0;
        CopyTextField(first.szName, sizeof first.szName, firstName);
        EncodePacket(first, infoData);
        SendToPlayer(nSlot, infoData, sizeof infoData, 1, 1, 0);
    }

    // Last, so the state reaches every accepted slot including this one and sets its
    // m_bStateSentSlot, which lets later moves through Send.
    if (m_pWindow) m_pWindow->SendGameStateToOpponent();
}

void CGameServer::ArmReplyDeadline(int nSlot, bool bArm)
{
    if (nSlot < 0 || nSlot >= NET_MAX_PLAYERS) return;
    DPNID dpnid = 0;
    // Arming needs the DPNID now in the slot; without a server or a player in the slot nothing is
    // armed. Disarming stores 0.
    if (bArm && (!m_pServer || !m_pServer->GetSlotPlayer(nSlot, dpnid))) return;
    {
        std::lock_guard<std::mutex> lock(m_deadlineLock);
        m_bAwaitingReply[nSlot] = bArm;
        m_awaitingPlayer[nSlot] = dpnid;
        // Set on disarm too, where it is not read. Armed at time t, the slot expires at t plus
        // 5000 ms.
        m_replyDeadline[nSlot] =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(VERSION_REPLY_DEADLINE_MS);
    }
    // Wakes the watcher so it works out its wait again; otherwise it may sleep up to an hour.
    m_deadlineChanged.notify_all();
}

void CGameServer::WatchReplyDeadlines()
{
    // The lock is held while scanning and waiting and is only let go around the server calls.
    std::unique_lock<std::mutex> lock(m_deadlineLock);
    while (!m_bStopWatch)
    {
        const auto now = std::chrono::steady_clock::now();
        // With nothing armed the watcher wakes hourly, or sooner on notify.
        auto next = now + std::chrono::hours(1);
        for (int nSlot = 0; nSlot < NET_MAX_PLAYERS; ++nSlot)
        {
            if (!m_bAwaitingReply[nSlot]) continue;
            if (m_replyDeadline[nSlot] > now)
            {
                next = std::min(next, m_replyDeadline[nSlot]);
                continue;
            }
            // Disarmed before the lock is let go, so the slot is acted on only once.
            m_bAwaitingReply[nSlot] = false;
            const DPNID dpnid = m_awaitingPlayer[nSlot];
            // Let go so that ArmReplyDeadline, which takes this lock from the receive and player
            // callbacks, is not blocked while the server calls run.
            lock.unlock();
            // Only the player the request went to: one that took the slot since has a deadline of its own.
            DPNID current = 0;
            if (m_pServer && m_pServer->GetSlotPlayer(nSlot, current) && current == dpnid && !IsPlayerAccepted(nSlot))
            {
                AppendLogLineF("Player %d sent no version reply within %d s: dropped", nSlot,
                               VERSION_REPLY_DEADLINE_MS / 1000);
                m_pServer->RejectPlayer(nSlot, DISCONNECT_REJECTED);
            }
            lock.lock();
            next = now; // a deadline armed while the lock was let go is looked at before any wait
        }
        // wait_until returns at once for a time already past, and on notify or spuriously; the
        // loop then checks the stop flag and scans again.
        m_deadlineChanged.wait_until(lock, next);
    }
}

void CGameServer::RelayChat(int nSlot, const BYTE* pData, DWORD dwSize)
{
    // Rebuilt, not forwarded: the author is the slot, the text ends at its NUL, the packet's end or 1023
    // bytes, and the length is counted again. An honest client's packet comes out byte for byte the same.
    CChatPacket chat;
    // A chat packet that cannot be decoded is dropped without a relay or a chat line.
    if (!DecodePacket(pData, dwSize, chat)) return;
    const std::string text = PeerText(chat.strText);
    if (m_nLogLevel) AppendLogLineF("Received chat message from Player %d: '%s'", nSlot, text.c_str());
    chat.header.wType = PACKET_CHAT_RELAY;
    // The author is set from the slot, whatever id the client put there.
    chat.wSenderId = static_cast<WORD>(nSlot);
    BYTE relay[CHAT_MAX_SIZE];
    const std::size_t n = EncodePacket(chat, relay);
    // SendToAll includes the author, whose client shows its line when this relay comes back.
    SendToAll(relay, static_cast<DWORD>(n), 1, 0, 0);

    char name[NET_NAME_LENGTH];
    if (GetPlayerName(nSlot, name))
        AppendChatLineF("%s: %s", PeerText(name).c_str(), text.c_str());
    else
        AppendChatLineF("Player %d: %s", nSlot, text.c_str());
}

// The packet arguments are ignored; the reason is always DISCONNECT_REJECTED.
void CGameServer::RejectPlayer(int nSlot, const void*, DWORD)
{
    if (m_pServer) m_pServer->RejectPlayer(nSlot, DISCONNECT_REJECTED);
}

int CGameServer::SendToPlayer(int nSlot, const void* pData, DWORD dwSize, int bGuaranteed, int nPriority,
                              DWORD dwTimeOut)
{
    // With no server nothing is sent and 0 is returned.
    return m_pServer ? m_pServer->SendToPlayer(nSlot, pData, dwSize, bGuaranteed, nPriority, dwTimeOut) : 0;
}

int CGameServer::SendToAll(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut)
{
    return m_pServer ? m_pServer->SendToAll(pData, dwSize, bGuaranteed, nPriority, dwTimeOut) : 0;
}

// With slot 1 accepted but no state sent yet, a move reaches no one and 0 is returned; once a
// game-state packet passes, slot 1 is flagged and later moves go to it.
int CGameServer::Send(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut)
{
    WORD wType = 0xFFFF;
    PeekPacketType(static_cast<const BYTE*>(pData), dwSize, wType);
    int n = 0;
    for (int nSlot = 0; nSlot < NET_MAX_PLAYERS; ++nSlot)
    {
        if (!IsPlayerAccepted(nSlot) || !m_pServer) continue;
        if (wType == PACKET_GAME_STATE)
            m_bStateSentSlot[nSlot] = 1;
        else if (!m_bStateSentSlot[nSlot])
            continue;
        SendToPlayer(nSlot, pData, dwSize, bGuaranteed, nPriority, dwTimeOut);
        ++n;
    }
    return n;
}

bool CGameServer::GetPlayerName(int nSlot, char (&szName)[NET_NAME_LENGTH])
{
    return m_pServer && m_pServer->GetSlotName(nSlot, szName);
}

void CGameServer::SendChat(std::string_view text)
{
    // npos when there is no NUL, so the whole text is kept; otherwise the text ends at the first
    // NUL.
    const std::size_t nul = text.find('\0');
    CChatPacket chat;
    chat.header.wType = PACKET_CHAT_RELAY;
    chat.wSenderId = HOST_SENDER_ID;
    chat.strText = std::string(CutUtf8(text.substr(0, nul), NET_MAX_CHAT_TEXT));
    // Text that is empty after cutting sends nothing and logs nothing.
    if (chat.strText.empty()) return;
    BYTE data[CHAT_MAX_SIZE];
    const std::size_t n = EncodePacket(chat, data);
    SendToAll(data, static_cast<DWORD>(n), 1, 0, 0);
    // Counts characters, not bytes: "aé" is the bytes 0x61 0xC3 0xA9, and only 0xA9 has top bits
    // 10, so the count is 2.
    if (m_nLogLevel) AppendLogLineF("Chat msg sent, %d symbols long", CountCharacters(chat.strText));
    // The host's own line is shown here, because no relay comes back to the host.
    AppendChatLineF("SERVER: %s", PeerText(chat.strText).c_str());
}

bool CGameServer::IsPlayerAccepted(int nSlot) const
{
    // Any slot number outside 0..NET_MAX_PLAYERS-1 gives false.
    return nSlot >= 0 && nSlot < NET_MAX_PLAYERS && m_bAcceptedSlot[nSlot].load() != 0;
}
