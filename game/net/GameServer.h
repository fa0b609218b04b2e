#pragma once
// CGameServer: the hosting side of the game protocol. It owns the server session object, asks each arriving
// player for its protocol version, accepts only GAME_PROTOCOL_VERSION and turns everything else away with
// reason 1, announces players, relays chat, and hands received moves to the network window; after a
// handshake it has the game send its whole state.
#include "game/net/NetServer.h"
#include "game/net/NetworkWindow.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

// A player that has not sent its version reply this long after the request is dropped with reason 1, so a
// peer that connects and says nothing cannot keep the slot from an honest one.
constexpr int VERSION_REPLY_DEADLINE_MS = 5000;

class CGameServer : public CNetServerHandler
{
public:
    explicit CGameServer(INetworkWindow* pWindow = nullptr);
    ~CGameServer() override;
    CGameServer(const CGameServer&) = delete;
    CGameServer& operator=(const CGameServer&) = delete;

    // Returns E_FAIL when hosting fails (DPNERR_UNSUPPORTED, logged, for IPX).
    HRESULT Start(int nProvider);
    void Stop();
    int OnReceive(int nSlot, const BYTE* pData, DWORD dwSize) override;
    int OnPlayerAdded(int nSlot) override;
    int OnPlayerRemoved(int nSlot) override;
    int OnConnectionLost(int nCode) override;
    void OnVersionReply(int nSlot, const CVersionReplyPacket& reply);
    static bool IsSupportedVersion(DWORD dwVersion) { return dwVersion == GAME_PROTOCOL_VERSION; }
    void RejectPlayer(int nSlot, const void* pData, DWORD dwSize);
    int SendToPlayer(int nSlot, const void* pData, DWORD dwSize, int bGuaranteed, int nPriority,
                     DWORD dwTimeOut);
    int SendToAll(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut);
    // A game packet for the opponent: sent only to a player that finished the handshake, and a move only
    // once a game state has gone to it, so the new client never gets a move before the game it belongs to.
    // Returns the number of players it went to.
    int Send(const void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut);
    // The slot's name, or false when the slot number is invalid or the slot is free.
    bool GetPlayerName(int nSlot, char (&szName)[NET_NAME_LENGTH]);
    void SendChat(std::string_view text);
    // The slot's player finished the handshake.
    bool IsPlayerAccepted(int nSlot) const;

    std::atomic<unsigned> m_nLogLevel{2}; // set by the window, read by the transport's threads
    CNetServer* m_pServer = nullptr;
    std::atomic<int> m_nPlayersConnected{0};
    std::atomic<long> m_nReceivesInFlight{0};

private:
    void RelayChat(int nSlot, const BYTE* pData, DWORD dwSize);
    // The version-reply deadlines: armed by the request, disarmed by the reply or the player leaving, and
    // watched by a thread of their own from Start to Stop.
    void ArmReplyDeadline(int nSlot, bool bArm);
    void WatchReplyDeadlines();

    INetworkWindow* m_pWindow;
    std::atomic<int> m_bAcceptedSlot[NET_MAX_PLAYERS] = {};
    // A game state went to the slot since its handshake: its moves may follow.
    std::atomic<int> m_bStateSentSlot[NET_MAX_PLAYERS] = {};

    std::mutex m_deadlineLock;
    std::condition_variable m_deadlineChanged;
    bool m_bAwaitingReply[NET_MAX_PLAYERS] = {};
    DPNID m_awaitingPlayer[NET_MAX_PLAYERS] = {};
    std::chrono::steady_clock::time_point m_replyDeadline[NET_MAX_PLAYERS];
    bool m_bStopWatch = false;
    std::thread m_deadlineWatch;
};
extern CGameServer* g_pGameServer; // the network window's game server, or null
