// The joining side of the game protocol: the version handshake, the players the host announces, chat, the
// stamped sends and the hand-over of game states and moves to the network window.
#include "game/net/GameClient.h"

#include "game/net/NetShared.h"
#include "game/netpackets/Packets.h"
#include "platform/win32/Clock.h"

#include <chrono>
#include <cstring>

CGameClient* g_pGameClient = nullptr;
std::atomic<int> g_nTestTicks{0};

namespace
{
// A byte is counted unless it has the form 10xxxxxx, so each UTF-8 sequence counts once. Example:
// a six-letter Cyrillic word of 12 bytes counts as 6.
int CountCharacters(std::string_view text)
{
    int n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
} // namespace

CGameClient::CGameClient(INetworkWindow* pWindow) : m_pWindow(pWindow) {}

// Stopping the session first and then joining the test thread means neither a network callback nor
// a test tick can run after destruction.
CGameClient::~CGameClient()
{
    Stop();
    StopTestTraffic();
}

// Any earlier session is torn down first. The sequence numbering restarts at 0 for each new
// session.
HRESULT CGameClient::Start(const char* pszHostName, int nProvider)
{
    Stop();
    m_dwSequence = 0;
    m_pWrapper = new CNetClient;
    g_pNetClient = m_pWrapper;
    if (FAILED(m_pWrapper->Create()))
    {
        m_pWrapper->Cleanup();
        return E_FAIL;
    }
    // m_pClient is set only after Create succeeds, so Send, Join and the host queries stay inert
    // otherwise.
    m_pClient = m_pWrapper;
    m_pClient->m_pOwner = this;
    const HRESULT hr = m_pClient->EnumHosts(pszHostName ? pszHostName : "", nProvider);
    // An unsupported provider is reported and returned. Every other result of EnumHosts leads to a
    // return of 0.
    if (hr == DPNERR_UNSUPPORTED)
    {
        // Never searched over another protocol instead: the user chose this one.
        AppendLogLine("IPX is not available on this system; choose TCP/IP.");
        return hr;
    }
    return 0;
}

void CGameClient::Stop()
{
    // The accepted flag is cleared so that SendChat refuses to send while there is no session.
    m_bAccepted = 0;
    // Deleting the wrapper closes the session and waits for a running callback; none comes after.
    delete m_pWrapper;
    // The global pointer is cleared only while it still refers to this wrapper.
    if (g_pNetClient == m_pWrapper) g_pNetClient = nullptr;
    m_pWrapper = nullptr;
    m_pClient = nullptr;
}

void CGameClient::StopSearch()
{
    if (m_pClient) m_pClient->CancelEnumHosts();
}

// Names are copied only when hosts were found. pNames must hold at least as many entries as the
// returned count.
int CGameClient::GetFoundHosts(char (*pNames)[NET_HOST_NAME_LENGTH])
{
    if (!m_pClient) return 0;
    const int n = m_pClient->GetHostCount();
    if (n > 0) m_pClient->CopyHostNames(pNames);
    return n;
}

HRESULT CGameClient::Join(int nIndex)
{
    if (!m_pClient) return E_FAIL;
    return m_pClient->Connect(nIndex);
}

// Packets shorter than a header are rejected with 0. The atomic counter gives each send its own
// increasing number. The header is stamped in the caller's buffer, and the test options can make
// an unguaranteed send guaranteed.
int CGameClient::Send(void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut)
{
    if (!m_pClient || !pData || dwSize < PACKET_HEADER_SIZE) return 0;
    const DWORD dwSequence = m_dwSequence.fetch_add(1);
    StampPacketHeader(static_cast<BYTE*>(pData), dwSequence, timeGetTime());
    if (!bGuaranteed) bGuaranteed = m_testOptions.bGuaranteed;
    return m_pClient->Send(pData, dwSize, bGuaranteed, nPriority, dwTimeOut);
}

void CGameClient::SendChat(std::string_view text)
{
    // Chat goes out only after the host has accepted this end's version.
    if (m_bAccepted.load() != 1 || text.empty()) return;
    CChatPacket packet;
    packet.header.wType = PACKET_CHAT;
    packet.wSenderId = m_wPlayerId.load();
    // The text is cut at the first NUL, or kept whole when there is none. It is then cut to the
    // chat limit by CutUtf8. If nothing is left, nothing is sent.
    const std::size_t nul = text.find('\0');
    packet.strText = std::string(CutUtf8(text.substr(0, nul), NET_MAX_CHAT_TEXT));
    if (packet.strText.empty()) return;
    BYTE data[CHAT_MAX_SIZE];
    const std::size_t n = EncodePacket(packet, data);
    Send(data, static_cast<DWORD>(n), 1, 0, 0);
    if (m_nLogLevel) AppendLogLineF("Chat msg sent, %d symbols long", CountCharacters(packet.strText));
}

int CGameClient::OnReceive(DPNID dpnidSender, const BYTE* pData, DWORD dwSize)
{
    WORD wType = 0xFFFF;
    PeekPacketType(pData, dwSize, wType);
    switch (wType)
    {
    // A version packet of the wrong size marks this end as out of date. Other packet types that
    // are too short are simply dropped.
    case PACKET_VERSION_REQUEST:
        if (dwSize == VERSION_REQUEST_SIZE)
            OnVersionRequest();
        else
            OnOutOfDate();
        break;
    case PACKET_VERSION_ANSWER:
        if (dwSize == VERSION_ANSWER_SIZE)
            OnVersionAnswer(pData, dwSize);
        else
            OnOutOfDate();
        break;
    case PACKET_CHAT_RELAY:
        if (dwSize >= CHAT_MIN_SIZE) OnChatRelay(dpnidSender, pData, dwSize);
        break;
    case PACKET_PLAYER_INFO:
        if (dwSize >= PLAYER_INFO_SIZE) OnPlayerInfo(pData, dwSize);
        break;
    case PACKET_GAME_STATE:
        if (dwSize < GAME_STATE_BASE_SIZE) break;
        AppendLogLine("Received Game State Update from server");
        if (m_pWindow) m_pWindow->ApplyGameState(pData, dwSize);
        break;
    case PACKET_MOVE_ACTION:
        if (dwSize < MOVE_ACTION_SIZE) break;
        AppendLogLine("Received Player Move from server");
        if (m_pWindow) m_pWindow->ApplyMoveAction(pData, dwSize);
        break;
    default:
        AppendLogLineF("PANIC!!! Received unknown %d byte packet from server\n", static_cast<int>(dwSize));
        break;
    }
    return 0;
}

void CGameClient::OnOutOfDate()
{
    // The host speaks another protocol; the session stays until the user leaves it.
    AppendLogLine("Disconnected because GameClient is out of date.");
    m_bOutOfDate = 1;
}

void CGameClient::OnVersionRequest()
{
    AppendLogLine("Got Version Request from GameServer");
    CVersionReplyPacket reply;
    // The reply carries this end's protocol version and player name, and it is sent guaranteed.
    reply.dwVersion = GAME_PROTOCOL_VERSION;
    CopyTextField(reply.szName, sizeof reply.szName, g_strPlayerName);
    BYTE data[VERSION_REPLY_SIZE];
    EncodePacket(reply, data);
    Send(data, sizeof data, 1, 1, 0);
}

void CGameClient::OnVersionAnswer(const BYTE* pData, DWORD dwSize)
{
    CVersionAnswerPacket answer;
    if (!DecodePacket(pData, dwSize, answer)) return;
    // Only the low 16 bits of the assigned id are kept.
    m_wPlayerId = static_cast<WORD>(answer.dwPlayerId & 0xFFFF);
    AppendLogLineF("Server assigned ID: %d", static_cast<int>(m_wPlayerId.load()));
    AppendLogLine(answer.bAccepted ? "Server accepted client version" : "Server REJECTED client version");
    // Only an answer that says so makes this end accepted.
    m_bAccepted = answer.bAccepted ? 1 : 0;
}

void CGameClient::OnChatRelay(DPNID dpnidSender, const BYTE* pData, DWORD dwSize)
{
    CChatPacket chat;
    if (!DecodePacket(pData, dwSize, chat)) return;
    const std::string text = PeerText(chat.strText);
    if (m_nLogLevel)
        AppendLogLineF("Received chat message from Player %d: '%s'", static_cast<int>(dpnidSender), text.c_str());
    // A sender id of 0 is shown under slot 0's name when that slot is in use. Any other sender, or
    // an empty slot 0, is shown by number.
    if (chat.wSenderId == HOST_SENDER_ID)
    {
        AppendChatLineF("SERVER: %s", text.c_str());
        return;
    }
    if (chat.wSenderId == 0)
    {
        const CPlayerSlot first = GetPlayer(0);
        if (first.bInUse)
        {
            AppendChatLineF("%s: %s", PeerText(first.szName).c_str(), text.c_str());
            return;
        }
    }
    AppendChatLineF("Player %d: %s", static_cast<int>(chat.wSenderId), text.c_str());
}

void CGameClient::OnPlayerInfo(const BYTE* pData, DWORD dwSize)
{
    CPlayerInfoPacket info;
    // The slot index is checked before the lock is taken, so m_players is never indexed out of
    // range.
    if (!DecodePacket(pData, dwSize, info) || info.dwSlot >= static_cast<DWORD>(NET_MAX_PLAYERS)) return;
    {
        std::lock_guard<std::mutex> lock(m_playersLock);
        CPlayerSlot& slot = m_players[info.dwSlot];
        slot.bInUse = info.bPresent ? 1 : 0;
        slot.dpnid = 0;
        std::memcpy(slot.szName, info.szName, sizeof slot.szName);
    }
    // The dirty flag is set after the lock is released so that the player list is redrawn.
    g_bPlayersDirty = 1;
}

int CGameClient::OnConnectionLost(int nTerminateCode)
{
    AppendLogLineF("Session LOST, reason=%d", nTerminateCode);
    // Every slot is emptied and acceptance is dropped before the window is told the session ended.
    m_bAccepted = 0;
    {
        std::lock_guard<std::mutex> lock(m_playersLock);
        for (CPlayerSlot& slot : m_players)
            slot = CPlayerSlot{};
    }
    g_bPlayersDirty = 1;
    if (m_pWindow) m_pWindow->OnSessionEnded();
    return 0;
}

CPlayerSlot CGameClient::GetPlayer(int nSlot)
{
    // An index out of range yields an empty slot. Otherwise a copy is returned under the lock.
    if (nSlot < 0 || nSlot >= NET_MAX_PLAYERS) return {};
    std::lock_guard<std::mutex> lock(m_playersLock);
    return m_players[nSlot];
}

void CGameClient::StartTestTraffic()
{
    StopTestTraffic();
    if (m_testOptions.nFrequency < 1) return;
    // The frequency is in ticks per second. Example: 4 gives a delay of 250 ms, and anything above
    // 1000 is held at 1 ms.
    m_nTestDelay = std::max(1u, 1000u / static_cast<unsigned>(m_testOptions.nFrequency));
    g_nTestTicks = 0;
    {
        std::lock_guard<std::mutex> lock(m_testLock);
        m_bTestStop = false;
    }
    m_testThread = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_testLock);
        // wait_for returns true only once the stop flag is set, which ends the loop. Each timeout
        // runs one tick while m_testLock is held.
        while (!m_testWake.wait_for(lock, std::chrono::milliseconds(m_nTestDelay), [this] { return m_bTestStop; }))
            TestTrafficTick();
    });
}

void CGameClient::StopTestTraffic()
{
    // With no thread running there is nothing to stop. Otherwise the flag is set under the lock,
    // the waiting thread is woken and then joined.
    if (!m_testThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_testLock);
        m_bTestStop = true;
    }
    m_testWake.notify_all();
    m_testThread.join();
}

void CGameClient::TestTrafficTick()
{
    ++g_nTestTicks;
    SendTestTraffic();
}
