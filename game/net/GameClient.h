#pragma once
// CGameClient: the joining side of the game protocol. It owns the client session object, answers the host's
// version request, learns its player id and the players, sends and shows chat, stamps and sends the game's
// packets, and hands received game states and moves to the network window.
#include "game/net/NetClient.h"
#include "game/net/NetServer.h"
#include "game/net/NetworkWindow.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct CTestTrafficOptions
{
    std::int32_t nFrequency = 50;   // sends per second
    std::int32_t nProbability = 10; // chance of a send per tick, percent
    std::int32_t nMinSize = 10;
    std::int32_t nMaxSize = 50;
    std::int32_t bGuaranteed = 1;
};

class CGameClient : public CNetClientHandler
{
public:
    // pWindow receives game states and moves; it may be null (they are then dropped).
    explicit CGameClient(INetworkWindow* pWindow = nullptr);
    ~CGameClient() override;
    CGameClient(const CGameClient&) = delete;
    CGameClient& operator=(const CGameClient&) = delete;

    // pszHostName null or empty searches the local network. Returns E_FAIL when the session object cannot
    // be made, DPNERR_UNSUPPORTED for IPX (logged).
    HRESULT Start(const char* pszHostName, int nProvider);
    void Stop();
    // Ends the search for hosts, and with it its socket.
    void StopSearch();
    // Number of hosts found; their names are copied into pNames when it is above 0.
    int GetFoundHosts(char (*pNames)[NET_HOST_NAME_LENGTH]);
    HRESULT Join(int nIndex);
    // Stamps dwSequence and dwTime into the packet's header and sends it to the host.
    int Send(void* pData, DWORD dwSize, int bGuaranteed, int nPriority, DWORD dwTimeOut);
    // Sends one chat line once accepted; the line is shown when the host's relay comes back.
    void SendChat(std::string_view text);
    int OnReceive(DPNID dpnidSender, const BYTE* pData, DWORD dwSize) override;
    int OnConnectionLost(int nTerminateCode) override;
    void SetOptions(const CTestTrafficOptions& options) { m_testOptions = options; }
    void StartTestTraffic();
    void StopTestTraffic();
    void TestTrafficTick();
    void SendTestTraffic() {}

    // Copy of an announced player (read on the user-interface thread after g_bPlayersDirty).
    CPlayerSlot GetPlayer(int nSlot);
    // The host name the search was given cannot be resolved.
    bool IsHostNotFound() const { return m_pClient && m_pClient->m_bHostNotFound.load() != 0; }

    std::atomic<unsigned> m_nLogLevel{2}; // optional log lines are written when not 0 (set by the window)
    CNetClient* m_pClient = nullptr;
    std::atomic<int> m_bAccepted{0};
    std::atomic<WORD> m_wPlayerId{0};
    std::atomic<DWORD> m_dwSequence{0};
    CTestTrafficOptions m_testOptions;
    // Set when the host's request or answer had the wrong size: this end speaks an older protocol.
    std::atomic<int> m_bOutOfDate{0};

private:
    void OnVersionRequest();
    void OnVersionAnswer(const BYTE* pData, DWORD dwSize);
    void OnChatRelay(DPNID dpnidSender, const BYTE* pData, DWORD dwSize);
    void OnOutOfDate();
    void OnPlayerInfo(const BYTE* pData, DWORD dwSize);

    INetworkWindow* m_pWindow;
    CNetClient* m_pWrapper = nullptr; // owned; m_pClient once it was created
    std::mutex m_playersLock;
    CPlayerSlot m_players[NET_MAX_PLAYERS];

    // The test traffic's timer, a thread that ticks until stopped.
    std::thread m_testThread;
    std::mutex m_testLock;
    std::condition_variable m_testWake;
    bool m_bTestStop = false;
    unsigned m_nTestDelay = 0;
};

extern std::atomic<int> g_nTestTicks;
extern CGameClient* g_pGameClient; // the network window's game client, or null
