// Network play on the loopback address, one host and one joining end in this process: the latency of a
// move record from one end's PlaceStone to the other end's board (median and 99th percentile), and the
// handshake from the join to the game state applied at the joining end.
//
// The host against peers that speak the session's frames by hand: how soon a peer that connects and stays
// silent loses the seat; the host's memory (resident set) after 100,000 chat lines whose relays are never
// read and after 1,000 links announcing 1 MiB frames, each followed by an honest whole game; and, while a
// peer streams 4,000,000 five-byte frames, the longest a stand-in of the window's thread waits for what a
// key press does (a chat line sent, the log and chat drained, the players read) and the longest gap between
// the host's answers to a search asking every 50 ms.
#include "game/engine/Game.h"
#include "game/engine/tests/RandomPlayer.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetClient.h"
#include "game/net/NetShared.h"
#include "platform/dplay8/tests/RawSocket.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Applies what arrives at once, on the network's thread: each game is touched by one thread only.
class CBenchEnd : public INetworkWindow, public CHeadlessGameHost
{
public:
    void ApplyGameState(const BYTE* p, std::size_t n) override
    {
        std::lock_guard<std::mutex> lock(m);
        pGame->ReceiveGameState(p, n);
        ++nApplied;
    }
    void ApplyMoveAction(const BYTE* p, std::size_t n) override
    {
        std::lock_guard<std::mutex> lock(m);
        pGame->ReceiveMoveAction(p, n);
        ++nApplied;
    }
    void SendGameStateToOpponent() override { bStateWanted = true; }
    // The dice are seeded from the clock at each new game: the set-up deals several within one millisecond
    // until the host has a turn to play, and a clock that stands still would deal the same game each time.
    DWORD GetTime() override { return CHeadlessGameHost::GetTime() + ++m_nDealt; }
    void SendGamePacket(const void* p, std::size_t n) override
    {
        std::vector<BYTE> copy(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        if (pClient) pClient->Send(copy.data(), static_cast<DWORD>(n), 1, 1, 0);
        if (pServer) pServer->Send(copy.data(), static_cast<DWORD>(n), 1, 1, 0);
    }
    CGame* pGame = nullptr;
    CGameClient* pClient = nullptr;
    CGameServer* pServer = nullptr;
    std::mutex m;
    std::atomic<int> nApplied{0};
    std::atomic<bool> bStateWanted{false};

private:
    DWORD m_nDealt = 0;
};

void WaitFor(const std::atomic<int>& n, int value)
{
    while (n.load() < value)
        std::this_thread::yield();
}

struct CPair
{
    CBenchEnd hostEnd, joinEnd;
    CGame host{&hostEnd};
    CGame join{&joinEnd};
    CGameServer server{&hostEnd};
    CGameClient client{&joinEnd};
    double handshakeMs = 0.0;

    bool Connect()
    {
        hostEnd.pGame = &host;
        joinEnd.pGame = &join;
        hostEnd.pServer = &server;
        joinEnd.pClient = &client;
        g_nRollDelay = 0;
        for (CGame* g : {&host, &join})
        {
            g->m_nEndTurnMode = ENDTURN_MANUAL;
            g->OnNetworkStart();
        }
        host.m_bNetClient = 0;
        host.NewGame(VARIANT_LONG);
        // The host's own turn, so its player can pick up and put down.
        for (int i = 0; i < 50 && !(host.m_pos.nSide == host.m_nHumanSide && host.m_nPickSources > 0); ++i)
        {
            if (host.m_nPickSources > 0)
                host.NewGame(VARIANT_LONG);
            else
                host.OnRollDice();
        }
        DPlay8SetPort(0);
        if (server.Start(0) != 0) return false;
        DPlay8SetPort(DPlay8GetHostPort(server.m_pServer->m_pServer));
        if (client.Start("127.0.0.1", 0) != 0) return false;
        while (client.GetFoundHosts(nullptr) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto t0 = Clock::now();
        if (FAILED(client.Join(0))) return false;
        while (!hostEnd.bStateWanted.load())
            std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(hostEnd.m);
            host.SendGameState();
        }
        WaitFor(joinEnd.nApplied, 1);
        handshakeMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return true;
    }
};

double Percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// PlaceStone puts the held stone back on its point; the other end's board has it back when its record is
// applied there. The pick-up before it is not timed.
void BM_MoveRecordLatency(benchmark::State& state)
{
    CPair pair;
    if (!pair.Connect())
    {
        state.SkipWithError("no session");
        return;
    }
    int from = 0;
    while (from < BOARD_POINTS && !pair.host.m_bPointMark[from])
        ++from;
    if (from == BOARD_POINTS)
    {
        state.SkipWithError("the host has no stone to move");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state)
    {
        state.PauseTiming();
        const int before = pair.joinEnd.nApplied.load();
        {
            std::lock_guard<std::mutex> lock(pair.hostEnd.m);
            pair.host.PickStone(from, pair.host.m_nHumanSide);
        }
        WaitFor(pair.joinEnd.nApplied, before + 1);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        {
            std::lock_guard<std::mutex> lock(pair.hostEnd.m);
            pair.host.PlaceStone(from, pair.host.m_nHumanSide);
        }
        WaitFor(pair.joinEnd.nApplied, before + 2);
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
    state.counters["handshake_ms"] = pair.handshakeMs;
}
BENCHMARK(BM_MoveRecordLatency)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_Handshake(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state)
    {
        CPair pair;
        if (!pair.Connect())
        {
            state.SkipWithError("no session");
            return;
        }
        samples.push_back(pair.handshakeMs);
    }
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_Handshake)->Iterations(30)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------------------
double ResidentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A host without a window, as the headless host runs; the stand-in of its window's thread drains the log and
// the chat as the window's refresh does.
struct CHost
{
    CBenchEnd end;
    CGame game{&end};
    CGameServer server{&end};
    WORD port = 0;
    GUID instance{};

    bool Start()
    {
        end.pGame = &game;
        end.pServer = &server;
        g_nRollDelay = 0;
        game.OnNetworkStart();
        game.m_bNetClient = 0;
        DPlay8SetPort(0);
        if (server.Start(0) != 0) return false;
        port = DPlay8GetHostPort(server.m_pServer->m_pServer);
        DPlay8SetPort(port);
        // The session's instance, which a hand-made connect names.
        CNetClient finder;
        if (FAILED(finder.Create()) || FAILED(finder.EnumHosts("127.0.0.1", 0))) return false;
        const auto t0 = Clock::now();
        while (finder.GetHostCount() == 0 && MsSince(t0) < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        instance = finder.m_hostDesc[0].guidInstance;
        return finder.GetHostCount() > 0;
    }

    // An honest opponent joins, and both ends play one whole game with random moves; true when it ends
    // with both boards the same.
    bool PlayWholeGame(unsigned seed)
    {
        CBenchEnd joinEnd;
        CGame join{&joinEnd};
        CGameClient client{&joinEnd};
        joinEnd.pGame = &join;
        joinEnd.pClient = &client;
        join.OnNetworkStart();
        {
            std::lock_guard<std::mutex> lock(end.m);
            end.bStateWanted = false;
            game.NewGame(VARIANT_LONG);
        }
        if (client.Start("127.0.0.1", 0) != 0) return false;
        const auto t0 = Clock::now();
        while (client.GetFoundHosts(nullptr) == 0 && MsSince(t0) < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (FAILED(client.Join(0))) return false;
        while (!end.bStateWanted.load() && MsSince(t0) < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            std::lock_guard<std::mutex> lock(end.m);
            game.SendGameState();
        }
        std::mt19937 rng(seed);
        const std::pair<CGame*, std::mutex*> ends[] = {{&game, &end.m}, {&join, &joinEnd.m}};
        while (MsSince(t0) < 120000)
        {
            bool bOver = true;
            for (auto [g, m] : ends)
            {
                std::lock_guard<std::mutex> lock(*m);
                if (g->m_bGameOver) continue;
                bOver = false;
                if (BetweenTurns(*g))
                    g->OnRollDice();
                else if (g->m_pos.nSide == g->m_nHumanSide)
                    ActAtRandom(*g, rng);
            }
            if (bOver) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard<std::mutex> a(end.m);
        std::lock_guard<std::mutex> b(joinEnd.m);
        const bool same = std::memcmp(&game.m_pos, &join.m_pos, sizeof game.m_pos) == 0;
        client.Stop();
        return game.m_bGameOver && join.m_bGameOver && same;
    }
};

// The connect of a raw peer to the host's session.
std::string ConnectFrame(const GUID& instance)
{
    return CRawSocket::Connect(GAME_APPLICATION_GUID, instance, "");
}

std::vector<BYTE> VersionReplyPacket()
{
    CVersionReplyPacket p;
    p.dwVersion = GAME_PROTOCOL_VERSION;
    CopyTextField(p.szName, sizeof p.szName, "raw");
    std::vector<BYTE> b(VERSION_REPLY_SIZE);
    EncodePacket(p, b.data());
    return b;
}

void BM_SilentConnectFreesTheSeat(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost host;
        if (!host.Start()) return state.SkipWithError("no host");
        CRawSocket silent(host.port);
        silent.Write(ConnectFrame(host.instance));
        const auto t0 = Clock::now();
        while (host.server.m_nPlayersConnected.load() == 0 && MsSince(t0) < 5000)
            std::this_thread::yield();
        while (host.server.m_nPlayersConnected.load() != 0 && MsSince(t0) < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.counters["seat_freed_s"] = MsSince(t0) / 1000.0;
        state.counters["deadline_s"] = VERSION_REPLY_DEADLINE_MS / 1000.0;
        state.counters["honest_game_ok"] = host.PlayWholeGame(1);
    }
}
BENCHMARK(BM_SilentConnectFreesTheSeat)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UnreadChatFlood(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost host;
        if (!host.Start()) return state.SkipWithError("no host");
        const double rss0 = ResidentMb();
        std::atomic<bool> bDone{false};
        std::thread window([&] {
            while (!bDone.load())
            {
                TakeLogText();
                TakeChatLines();
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
        {
            CRawSocket peer(host.port);
            std::string bytes = ConnectFrame(host.instance);
            const std::vector<BYTE> reply = VersionReplyPacket();
            CRawSocket::AppendFrame(bytes, 4, reply.data(), reply.size());
            peer.Write(bytes);
            const auto t0 = Clock::now();
            while (!host.server.IsPlayerAccepted(0) && MsSince(t0) < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // 100,000 chat lines of 20 characters, written as fast as the host takes them; their relays
            // are never read.
            CChatPacket chat;
            chat.header.wType = PACKET_CHAT;
            chat.strText = std::string(20, 'c');
            BYTE packet[CHAT_MAX_SIZE];
            const std::size_t n = EncodePacket(chat, packet);
            std::string batch;
            for (int i = 0; i < 1000; ++i)
                CRawSocket::AppendFrame(batch, 4, packet, n);
            int nWritten = 0;
            for (int k = 0; k < 100 && peer.Write(batch); ++k)
                nWritten += 1000;
            state.counters["chat_lines_written"] = nWritten;
            state.counters["write_s"] = MsSince(t0) / 1000.0;
            // The host takes what the socket still holds; the peer is dropped when more than the send
            // queue's bound of relays waits for it beyond what the sockets' buffers took.
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            state.counters["peer_dropped"] = host.server.m_nPlayersConnected.load() == 0;
            state.counters["rss_after_mb"] = ResidentMb();
        }
        state.counters["rss_start_mb"] = rss0;
        state.counters["honest_game_ok"] = host.PlayWholeGame(2);
        state.counters["rss_end_mb"] = ResidentMb();
        bDone = true;
        window.join();
    }
}
BENCHMARK(BM_UnreadChatFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LinksAnnouncingHugeFrames(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost host;
        if (!host.Start()) return state.SkipWithError("no host");
        const double rss0 = ResidentMb();
        // 1,000 links, each announcing a 1 MiB frame and sending 64 KiB of it, all open at once.
        std::string announce;
        CRawSocket::AppendFrame(announce, 1, nullptr, 0, 1u << 20);
        announce += std::string(64 * 1024, 'm');
        std::vector<std::unique_ptr<CRawSocket>> links;
        int nClosed = 0;
        for (int i = 0; i < 1000; ++i)
        {
            links.push_back(std::make_unique<CRawSocket>(host.port));
            ::send(links.back()->fd, announce.data(), announce.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        double peak = ResidentMb();
        const auto t0 = Clock::now();
        while (nClosed < 1000 && MsSince(t0) < 15000)
        {
            nClosed = 0;
            for (auto& l : links)
            {
                char c;
                const ssize_t n = ::recv(l->fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
                nClosed += n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            }
            peak = std::max(peak, ResidentMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        state.counters["links_closed_by_host"] = nClosed;
        state.counters["all_closed_s"] = MsSince(t0) / 1000.0;
        state.counters["rss_start_mb"] = rss0;
        state.counters["rss_peak_mb"] = peak;
        links.clear();
        state.counters["rss_after_mb"] = ResidentMb();
        state.counters["honest_game_ok"] = host.PlayWholeGame(3);
        state.counters["rss_end_mb"] = ResidentMb();
    }
}
BENCHMARK(BM_LinksAnnouncingHugeFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// Answers to a search asking every 50 ms, by the session's own client.
class CSearchWatch
{
public:
    bool Start(WORD port)
    {
        void* pv = nullptr;
        if (FAILED(CoCreateInstance(CLSID_DirectPlay8Client, nullptr, CLSCTX_ALL, IID_IDirectPlay8Client, &pv)))
            return false;
        p = static_cast<IDirectPlay8Client*>(pv);
        p->Initialize(this, Handler, 0);
        IDirectPlay8Address* addr[2] = {};
        for (auto*& a : addr)
        {
            CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_ALL, IID_IDirectPlay8Address,
                             reinterpret_cast<void**>(&a));
            a->SetSP(&CLSID_DP8SP_TCPIP);
        }
        const wchar_t host[] = L"127.0.0.1";
        addr[0]->AddComponent(DPNA_KEY_HOSTNAME, host, sizeof host, DPNA_DATATYPE_STRING);
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = sizeof desc;
        desc.guidApplication = GAME_APPLICATION_GUID;
        DPlay8SetPort(port);
        DPNHANDLE h = 0;
        const HRESULT hr = p->EnumHosts(&desc, addr[0], addr[1], nullptr, 0, INFINITE, 50, INFINITE, nullptr, &h, 0);
        addr[0]->Release();
        addr[1]->Release();
        return SUCCEEDED(hr);
    }
    ~CSearchWatch()
    {
        if (!p) return;
        p->Close(0);
        p->Release();
    }
    static HRESULT Handler(void* pv, DWORD id, void*)
    {
        auto* self = static_cast<CSearchWatch*>(pv);
        if (id != DPN_MSGID_ENUM_HOSTS_RESPONSE) return S_OK;
        const auto now = Clock::now();
        std::lock_guard<std::mutex> lock(self->m);
        if (self->nAnswers++ > 0 && self->bMeasuring)
            self->maxGapMs = std::max(self->maxGapMs, std::chrono::duration<double, std::milli>(now - self->last).count());
        self->last = now;
        return S_OK;
    }
    IDirectPlay8Client* p = nullptr;
    std::mutex m;
    int nAnswers = 0;
    bool bMeasuring = false;
    Clock::time_point last{};
    double maxGapMs = 0.0;
};

void BM_TinyFrameFlood(benchmark::State& state)
{
    for (auto _ : state)
    {
        CHost host;
        if (!host.Start()) return state.SkipWithError("no host");
        CSearchWatch search;
        if (!search.Start(host.port)) return state.SkipWithError("no search");
        const auto ts = Clock::now();
        while (MsSince(ts) < 2000 && search.nAnswers < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        std::atomic<bool> bFlooding{true};
        double maxKeyMs = 0.0;
        int nKeys = 0;
        std::thread window([&] {
            // What the window's thread does for a key: send a chat line, drain the log and the chat, read
            // the players.
            while (bFlooding.load())
            {
                const auto t0 = Clock::now();
                host.server.SendChat("k");
                TakeLogText();
                TakeChatLines();
                char name[NET_NAME_LENGTH];
                host.server.GetPlayerName(0, name);
                maxKeyMs = std::max(maxKeyMs, MsSince(t0));
                ++nKeys;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        {
            std::lock_guard<std::mutex> lock(search.m);
            search.bMeasuring = true;
        }
        // The peer connects and streams 4,000,000 frames of five bytes (a kind the session skips), then its
        // version reply: once the host has taken that, it has read all before it.
        const auto t0 = Clock::now();
        CRawSocket peer(host.port);
        peer.Write(ConnectFrame(host.instance));
        std::string batch;
        for (int i = 0; i < 100000; ++i)
            CRawSocket::AppendFrame(batch, 9, nullptr, 0);
        int nFrames = 0;
        for (int k = 0; k < 40 && peer.Write(batch); ++k)
            nFrames += 100000;
        const std::vector<BYTE> reply = VersionReplyPacket();
        std::string last;
        CRawSocket::AppendFrame(last, 4, reply.data(), reply.size());
        peer.Write(last);
        while (!host.server.IsPlayerAccepted(0) && MsSince(t0) < 600000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double floodMs = MsSince(t0);
        state.counters["host_took_all"] = host.server.IsPlayerAccepted(0);
        // The search and the key are watched for a second more after the flood.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        bFlooding = false;
        window.join();
        {
            std::lock_guard<std::mutex> lock(search.m);
            state.counters["search_gap_max_ms"] = search.maxGapMs;
        }
        state.counters["frames_written"] = nFrames;
        state.counters["flood_s"] = floodMs / 1000.0;
        state.counters["key_max_ms"] = maxKeyMs;
        state.counters["keys"] = nKeys;
    }
}
BENCHMARK(BM_TinyFrameFlood)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
