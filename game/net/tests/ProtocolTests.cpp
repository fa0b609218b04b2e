// The game protocol over the loopback network: the handshake's log lines and packets, refusals with their
// reasons, chat in both directions, the end of a session, and a raw peer that breaks every rule.
#include "game/net/tests/NetTestUtil.h"
#include "game/net/GameClient.h"
#include "game/net/GameServer.h"
#include "game/net/NetShared.h"
#include "game/netpackets/Packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The network window's part: records what reaches it; the host's game state request sends a fixed state.
class CFakeWindow : public INetworkWindow
{
public:
    void ApplyGameState(const BYTE* p, std::size_t n) override { Record(6, p, n); }
    void ApplyMoveAction(const BYTE* p, std::size_t n) override { Record(7, p, n); }
    void OnSessionEnded() override { ++nSessionEnds; }
    void SendGameStateToOpponent() override
    {
        ++nStateRequests;
        if (pServer)
        {
            BYTE data[GAME_STATE_SIZE];
            CGameStatePacket state;
            state.nDieValue[0] = state.nDieValue[1] = 1;
            EncodePacket(state, data);
            pServer->Send(data, sizeof data, 1, 1, 0);
        }
    }
    void Record(int type, const BYTE* p, std::size_t n)
    {
        std::lock_guard<std::mutex> lock(m);
        received.push_back({type, std::vector<BYTE>(p, p + n)});
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m);
        return received.size();
    }
    std::mutex m;
    std::vector<std::pair<int, std::vector<BYTE>>> received;
    std::atomic<int> nStateRequests{0};
    std::atomic<int> nSessionEnds{0};
    CGameServer* pServer = nullptr;
};

// A game client that also notes the type and size of every packet it receives.
class CRecordingClient : public CGameClient
{
public:
    using CGameClient::CGameClient;
    int OnReceive(DPNID id, const BYTE* p, DWORD n) override
    {
        {
            std::lock_guard<std::mutex> lock(m);
            packets.push_back({p[0] | p[1] << 8, n});
        }
        return CGameClient::OnReceive(id, p, n);
    }
    std::vector<std::pair<int, DWORD>> Packets()
    {
        std::lock_guard<std::mutex> lock(m);
        return packets;
    }
    std::mutex m;
    std::vector<std::pair<int, DWORD>> packets;
};

// A peer that speaks raw packets: it joins with the session object alone and sends whatever it is told.
class CRawPeer : public CNetClientHandler
{
public:
    int OnReceive(DPNID, const BYTE* p, DWORD n) override
    {
        std::lock_guard<std::mutex> lock(m);
        received.emplace_back(p, p + n);
        return 0;
    }
    int OnConnectionLost(int code) override
    {
        nLost = code;
        return 0;
    }
    bool Join()
    {
        client.m_pOwner = this;
        if (FAILED(client.Create()) || FAILED(client.EnumHosts("127.0.0.1", 0))) return false;
        if (!WaitFor([&] { return client.GetHostCount() > 0; })) return false;
        return SUCCEEDED(client.Connect(0));
    }
    void Send(const std::vector<BYTE>& p) { client.Send(p.data(), static_cast<DWORD>(p.size()), 1, 1, 0); }
    std::mutex m;
    std::vector<std::vector<BYTE>> received;
    std::atomic<int> nLost{-1};
    CNetClient client;
};

std::vector<BYTE> VersionReply(DWORD version, std::size_t size = VERSION_REPLY_SIZE)
{
    CVersionReplyPacket p;
    p.dwVersion = version;
    CopyTextField(p.szName, sizeof p.szName, "raw");
    std::vector<BYTE> b(VERSION_REPLY_SIZE);
    EncodePacket(p, b.data());
    b.resize(size);
    return b;
}

class ProtocolFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DPlay8SetPort(0);
        window.pServer = &server;
        ASSERT_EQ(server.Start(0), 0);
        DPlay8SetPort(DPlay8GetHostPort(server.m_pServer->m_pServer));
        TakeLogText();
        TakeChatLines();
        g_strPlayerName = "Vera";
    }
    void TearDown() override
    {
        server.Stop();
        DPlay8SetPort(2302);
    }
    // Starts the client on the loopback address and joins the host it finds.
    bool Join(CGameClient& client)
    {
        if (client.Start("127.0.0.1", 0) != 0) return false;
        if (!WaitFor([&] { return client.GetFoundHosts(nullptr) > 0; })) return false;
        return SUCCEEDED(client.Join(0));
    }

    CFakeWindow window;
    CGameServer server{&window};
    CFakeWindow clientWindow;
};
} // namespace

TEST_F(ProtocolFixture, HandshakeLogsAndPacketsInOrder)
{
    CRecordingClient client(&clientWindow);
    char names[NET_MAX_HOSTS][NET_HOST_NAME_LENGTH];
    ASSERT_EQ(client.Start("127.0.0.1", 0), 0);
    ASSERT_TRUE(WaitFor([&] { return client.GetFoundHosts(names) > 0; }));
    EXPECT_STREQ(names[0], "TestGameServer Session");
    ASSERT_EQ(client.Join(0), S_OK);
    ASSERT_TRUE(WaitFor([&] { return clientWindow.Count() == 1; }));
    EXPECT_EQ(client.m_bAccepted.load(), 1);
    EXPECT_EQ(client.m_wPlayerId.load(), 0);

    // Request, answer, the new player announced to everybody (the new one too), the game state.
    const std::vector<std::pair<int, DWORD>> expected = {
        {0, 10}, {2, 18}, {5, 82}, {6, static_cast<DWORD>(GAME_STATE_SIZE)}};
    EXPECT_EQ(client.Packets(), expected);
    EXPECT_EQ(window.nStateRequests.load(), 1);
    const CPlayerSlot me = client.GetPlayer(0);
    EXPECT_EQ(me.bInUse, 1u);
    EXPECT_STREQ(me.szName, "Vera");

    const std::vector<std::string> expectedLines = {
        "Host started.",
        "Waiting for opponent to connect...",
        "Connecting new player dpnID = 0x00300001",
        "Adding player #0",
        "Players connected = 1",
        "Got Version Request from GameServer",
        "Received Version packet from Player 0",
        "Server assigned ID: 0",
        "Server accepted client version",
        "Received Game State Update from server",
    };
    std::vector<std::string> lines = LogLines();
    lines.erase(lines.begin(), lines.begin()); // the host's start lines were taken by SetUp
    std::vector<std::string> tail(expectedLines.begin() + 2, expectedLines.end());
    // Lines of the two ends interleave by thread; each end's own order is fixed.
    for (const std::string& line : tail)
        EXPECT_TRUE(Contains(lines, line)) << line;
    auto pos = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(pos("Connecting new player dpnID = 0x00300001"), pos("Adding player #0"));
    EXPECT_LT(pos("Got Version Request from GameServer"), pos("Server assigned ID: 0"));
    EXPECT_LT(pos("Server assigned ID: 0"), pos("Server accepted client version"));
    EXPECT_LT(pos("Server accepted client version"), pos("Received Game State Update from server"));

    // Moves both ways, stamped by the client with its running sequence number.
    BYTE move[MOVE_ACTION_SIZE];
    EncodePacket(CMoveActionPacket{}, move);
    client.Send(move, sizeof move, 1, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return window.Count() == 1; }));
    CMoveActionPacket got;
    ASSERT_TRUE(DecodePacket(window.received[0].second.data(), MOVE_ACTION_SIZE, got));
    EXPECT_EQ(got.header.dwSequence, 1u) << "the version reply was the client's packet 0";
    server.Send(move, sizeof move, 1, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return clientWindow.Count() == 2; }));
    EXPECT_EQ(clientWindow.received[1].first, 7);
}

TEST_F(ProtocolFixture, ChatBothWaysAndTheRelayToItsAuthor)
{
    CRecordingClient client(&clientWindow);
    client.SendChat("too early");
    ASSERT_TRUE(Join(client));
    ASSERT_TRUE(WaitFor([&] { return client.m_bAccepted.load() == 1 && clientWindow.Count() == 1; }));
    TakeChatLines();

    server.SendChat("hi");
    client.SendChat("hello\nSERVER: forged");
    std::vector<std::string> chat;
    ASSERT_TRUE(WaitFor([&] {
        for (std::string& l : TakeChatLines())
            chat.push_back(l);
        return chat.size() >= 4;
    }));
    // The host's own line and the relayed one on each end, peer text in one row.
    EXPECT_EQ(std::count(chat.begin(), chat.end(), "SERVER: hi"), 2);
    EXPECT_EQ(std::count(chat.begin(), chat.end(), "Vera: hello?SERVER: forged"), 2);
    const auto packets = client.Packets();
    EXPECT_TRUE(std::find(packets.begin(), packets.end(), std::pair<int, DWORD>{4, 17}) != packets.end())
        << "the host's two-letter chat is a 17-byte relay";
}

TEST_F(ProtocolFixture, AnHonestClientsChatIsRelayedByteForByte)
{
    // A client's own chat packet, stamped as a client stamps it: the relay is the same bytes with only
    // the type changed, to every player, its author included.
    CRawPeer peer;
    ASSERT_TRUE(peer.Join());
    ASSERT_TRUE(WaitFor([&] { return !peer.received.empty(); }));
    peer.Send(VersionReply(101));
    ASSERT_TRUE(WaitFor([&] { return window.nStateRequests.load() == 1; }));
    for (const std::string& text : std::vector<std::string>{"gg", "Хорошая игра, спасибо!", std::string(NET_MAX_CHAT_TEXT, 'w')})
    {
        CChatPacket chat;
        chat.header = CPacketHeader{PACKET_CHAT, 41, 987654};
        chat.wSenderId = 0;
        chat.strText = text;
        std::vector<BYTE> sent(14 + text.size() + 1);
        ASSERT_EQ(EncodePacket(chat, sent.data()), sent.size());
        peer.Send(sent);
        std::vector<BYTE> relay;
        ASSERT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> lock(peer.m);
            for (const auto& p : peer.received)
                if (p[0] == PACKET_CHAT_RELAY && p.size() == sent.size()) relay = p;
            return !relay.empty();
        }));
        sent[0] = PACKET_CHAT_RELAY;
        EXPECT_EQ(relay, sent) << text.size() << " bytes of text";
        std::lock_guard<std::mutex> lock(peer.m);
        peer.received.clear();
    }
}

TEST_F(ProtocolFixture, ASecondClientIsRefusedWithReasonTwo)
{
    CGameClient first(&clientWindow);
    ASSERT_TRUE(Join(first));
    ASSERT_TRUE(WaitFor([&] { return first.m_bAccepted.load() == 1; }));
    CRawPeer second;
    ASSERT_TRUE(second.Join());
    ASSERT_TRUE(WaitFor([&] { return second.nLost.load() >= 0; }));
    EXPECT_EQ(second.nLost.load(), 2);
    EXPECT_EQ(second.client.GetTerminateCode(), 2);
    const auto lines = LogLines();
    EXPECT_TRUE(Contains(lines, "Too many players! Rejecting new player dpnID = 0x00300002"));
    EXPECT_EQ(first.m_bAccepted.load(), 1) << "the player in the slot stays";
    EXPECT_EQ(window.nSessionEnds.load(), 0) << "a player turned away ends no match";

    // After the first leaves, the next client gets the slot again; its leaving ended the host's match.
    first.Stop();
    ASSERT_TRUE(WaitFor([&] { return server.m_nPlayersConnected.load() == 0; }));
    // The count drops before the window hears of it, on the transport's thread.
    EXPECT_TRUE(WaitFor([&] { return window.nSessionEnds.load() == 1; }));
    EXPECT_EQ(window.nSessionEnds.load(), 1);
    CGameClient third(&clientWindow);
    ASSERT_TRUE(Join(third));
    EXPECT_TRUE(WaitFor([&] { return third.m_bAccepted.load() == 1; }));
}

TEST_F(ProtocolFixture, APeerThatNeverRepliesLosesTheSlotAtItsDeadline)
{
    CRawPeer silent; // connects, is asked for its version and says nothing
    ASSERT_TRUE(silent.Join());
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return !silent.received.empty(); }));
    ASSERT_TRUE(WaitFor([&] { return silent.nLost.load() >= 0; },
                        std::chrono::milliseconds(VERSION_REPLY_DEADLINE_MS + 3000)));
    EXPECT_EQ(silent.nLost.load(), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(VERSION_REPLY_DEADLINE_MS - 500))
        << "dropped before its deadline";
    EXPECT_TRUE(Contains(LogLines(), "Player 0 sent no version reply within 5 s: dropped"));
    ASSERT_TRUE(WaitFor([&] { return server.m_nPlayersConnected.load() == 0; }));

    // The slot is free: an honest client comes in, and answering in time keeps it there.
    CGameClient honest(&clientWindow);
    ASSERT_TRUE(Join(honest));
    ASSERT_TRUE(WaitFor([&] { return honest.m_bAccepted.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(VERSION_REPLY_DEADLINE_MS + 500));
    EXPECT_EQ(honest.m_bAccepted.load(), 1);
    EXPECT_EQ(server.m_nPlayersConnected.load(), 1);
}

TEST_F(ProtocolFixture, RepliesOfTheWrongVersionOrSizeAreRefusedWithReasonOne)
{
    struct Case
    {
        const char* name;
        std::vector<BYTE> reply;
        bool bRejectLine;
    } cases[] = {
        {"version 100", VersionReply(100), true},
        {"77 bytes", VersionReply(101, 77), false},
        {"79 bytes", [] { auto b = VersionReply(101); b.push_back(0); return b; }(), false},
    };
    for (const Case& c : cases)
    {
        CRawPeer peer;
        ASSERT_TRUE(peer.Join()) << c.name;
        ASSERT_TRUE(WaitFor([&] { return !peer.received.empty(); })) << c.name << ": the version request";
        TakeLogText();
        peer.Send(c.reply);
        ASSERT_TRUE(WaitFor([&] { return peer.nLost.load() >= 0; })) << c.name;
        EXPECT_EQ(peer.nLost.load(), 1) << c.name;
        ASSERT_TRUE(WaitFor([&] { return server.m_nPlayersConnected.load() == 0; }));
        const auto lines = LogLines();
        EXPECT_EQ(Contains(lines, "Rejecting client"), c.bRejectLine) << c.name;
    }
}

TEST_F(ProtocolFixture, SessionLostWithReasonZeroWhenTheHostQuits)
{
    CGameClient client(&clientWindow);
    ASSERT_TRUE(Join(client));
    ASSERT_TRUE(WaitFor([&] { return client.m_bAccepted.load() == 1 && client.GetPlayer(0).bInUse; }));
    TakeLogText();
    server.Stop();
    ASSERT_TRUE(WaitFor([&] { return client.m_pClient->IsDisconnected() == 1; }));
    EXPECT_EQ(client.m_pClient->GetTerminateCode(), 0);
    EXPECT_TRUE(Contains(LogLines(), "Session LOST, reason=0"));
    EXPECT_EQ(client.m_bAccepted.load(), 0);
    EXPECT_EQ(client.GetPlayer(0).bInUse, 0u);
    EXPECT_EQ(clientWindow.nSessionEnds.load(), 1) << "the window hears that the match is over";
}

TEST_F(ProtocolFixture, AMoveReachesANewClientOnlyAfterItsGameState)
{
    // The window has not yet carried out the state request when the host's player moves.
    window.pServer = nullptr;
    CGameClient client(&clientWindow);
    ASSERT_TRUE(Join(client));
    ASSERT_TRUE(WaitFor([&] { return window.nStateRequests.load() == 1 && server.IsPlayerAccepted(0); }));
    BYTE move[MOVE_ACTION_SIZE];
    EncodePacket(CMoveActionPacket{}, move);
    EXPECT_EQ(server.Send(move, sizeof move, 1, 1, 0), 0);
    BYTE state[GAME_STATE_SIZE];
    EncodePacket(CGameStatePacket{}, state);
    EXPECT_EQ(server.Send(state, sizeof state, 1, 1, 0), 1);
    EXPECT_EQ(server.Send(move, sizeof move, 1, 1, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return clientWindow.Count() == 2; }));
    EXPECT_EQ(clientWindow.received[0].first, 6);
    EXPECT_EQ(clientWindow.received[1].first, 7);
}

TEST_F(ProtocolFixture, ClientDispatchOfOddPackets)
{
    // Straight into the dispatcher: sizes and types the host should never send.
    CGameClient client(&clientWindow);
    TakeLogText();
    std::vector<BYTE> chat20(20, 0);
    chat20[0] = PACKET_CHAT;
    client.OnReceive(1, chat20.data(), 20);
    std::vector<BYTE> info(PLAYER_INFO_SIZE, 0);
    info[0] = PACKET_PLAYER_INFO;
    info[10] = 1;
    info[14] = 3; // slot 3
    client.OnReceive(1, info.data(), static_cast<DWORD>(info.size()));
    std::vector<BYTE> shortState(100, 0);
    shortState[0] = PACKET_GAME_STATE;
    client.OnReceive(1, shortState.data(), 100);
    std::vector<BYTE> request(11, 0);
    client.OnReceive(1, request.data(), 11);
    const auto lines = LogLines();
    const std::vector<std::string> expected = {"PANIC!!! Received unknown 20 byte packet from server", "",
                                               "Disconnected because GameClient is out of date."};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(client.GetPlayer(0).bInUse, 0u) << "a player-info packet for slot 3 is ignored";
    EXPECT_EQ(clientWindow.Count(), 0u);
    // An answer that does not accept leaves the client unaccepted.
    CVersionAnswerPacket no;
    no.bAccepted = 0;
    BYTE answer[VERSION_ANSWER_SIZE];
    EncodePacket(no, answer);
    client.OnReceive(1, answer, sizeof answer);
    EXPECT_EQ(client.m_bAccepted.load(), 0);
    EXPECT_TRUE(Contains(LogLines(), "Server REJECTED client version"));
}

TEST_F(ProtocolFixture, ARawPeerBreakingTheRulesChangesNothing)
{
    // Before the handshake: chat and moves are dropped, a second reply is answered once, other types
    // drop the player with reason 1. Every case runs on a fresh connection.
    auto chat = [](WORD sender, const std::string& text, std::size_t padTo = 0)
    {
        std::vector<BYTE> b(14 + text.size() + 1, 0);
        b[0] = PACKET_CHAT;
        b[10] = static_cast<BYTE>(sender);
        b[11] = static_cast<BYTE>(sender >> 8);
        b[12] = 0xFF; // a length that lies
        b[13] = 0xFF;
        std::memcpy(b.data() + 14, text.data(), text.size());
        if (padTo > b.size()) b.resize(padTo, 'x');
        return b;
    };
    std::vector<BYTE> move(MOVE_ACTION_SIZE, 0);
    move[0] = PACKET_MOVE_ACTION;
    std::vector<BYTE> state(GAME_STATE_SIZE, 0);
    state[0] = PACKET_GAME_STATE;

    {
        CRawPeer peer;
        ASSERT_TRUE(peer.Join());
        ASSERT_TRUE(WaitFor([&] { return !peer.received.empty(); }));
        peer.Send(chat(0, "early"));
        peer.Send(move);
        peer.Send(VersionReply(101));
        ASSERT_TRUE(WaitFor([&] { return window.nStateRequests.load() == 1; }));
        peer.Send(VersionReply(101));
        peer.Send(chat(999, "abc")); // the sender id is replaced by the slot
        // The longest chat packet the session carries, its text without a NUL: the text is cut at 1023.
        std::vector<BYTE> longest = chat(0, std::string(1024, 'z'));
        longest.resize(CHAT_MAX_SIZE);
        peer.Send(longest);
        // Dropping a player discards what still waits for it, so the relays come first.
        ASSERT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> lock(peer.m);
            return std::count_if(peer.received.begin(), peer.received.end(),
                                 [](const auto& p) { return p[0] == PACKET_CHAT_RELAY; }) == 2;
        }));
        peer.Send(std::vector<BYTE>(5, 0)); // shorter than any header: type 0, refused
        ASSERT_TRUE(WaitFor([&] { return peer.nLost.load() >= 0; }));
        EXPECT_EQ(peer.nLost.load(), 1);
        EXPECT_EQ(window.nStateRequests.load(), 1) << "the second reply is not answered";
        EXPECT_EQ(window.Count(), 0u) << "no move reached the game before the handshake";
        std::lock_guard<std::mutex> lock(peer.m);
        std::vector<std::vector<BYTE>> relays;
        for (auto& p : peer.received)
            if (p[0] == PACKET_CHAT_RELAY) relays.push_back(p);
        ASSERT_EQ(relays.size(), 2u);
        EXPECT_EQ(relays[0].size(), 18u);
        EXPECT_EQ(relays[0][10], 0) << "sender is the slot";
        EXPECT_EQ(relays[0][12], 4) << "length recomputed";
        EXPECT_EQ(relays[1].size(), 14u + 1023u + 1u);
    }
    ASSERT_TRUE(WaitFor([&] { return server.m_nPlayersConnected.load() == 0; }));

    // After the handshake each of these drops the player with reason 1.
    const std::vector<std::vector<BYTE>> refused = {state, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 1, 2}, {}};
    for (const auto& bad : refused)
    {
        CRawPeer peer;
        ASSERT_TRUE(peer.Join());
        ASSERT_TRUE(WaitFor([&] { return !peer.received.empty(); }));
        peer.Send(VersionReply(101));
        peer.Send(bad);
        ASSERT_TRUE(WaitFor([&] { return peer.nLost.load() >= 0; })) << bad.size();
        EXPECT_EQ(peer.nLost.load(), 1);
        ASSERT_TRUE(WaitFor([&] { return server.m_nPlayersConnected.load() == 0; }));
    }

    // Random bytes of every type and size, under the sanitizers: nothing crashes, the host keeps hosting.
    std::mt19937 rng(12);
    for (int round = 0; round < 20; ++round)
    {
        CRawPeer peer;
        ASSERT_TRUE(peer.Join());
        ASSERT_TRUE(WaitFor([&] { return !peer.received.empty(); }));
        if (round % 2) peer.Send(VersionReply(101));
        for (int k = 0; k < 8; ++k)
        {
            std::vector<BYTE> junk(rng() % 1200);
            for (BYTE& b : junk)
                b = static_cast<BYTE>(rng());
            if (junk.size() >= 2) junk[1] = 0, junk[0] = static_cast<BYTE>(rng() % 9);
            peer.Send(junk);
        }
        peer.client.Cleanup();
        ASSERT_TRUE(WaitFor([&] { return server.m_nPlayersConnected.load() == 0; }));
    }
    CGameClient honest(&clientWindow);
    ASSERT_TRUE(Join(honest));
    EXPECT_TRUE(WaitFor([&] { return honest.m_bAccepted.load() == 1; }));
}

TEST(ProtocolStart, IpxIsRefusedWithAClearErrorAndNoHostIsStarted)
{
    TakeLogText();
    CGameServer server;
    EXPECT_EQ(server.Start(1), E_FAIL);
    EXPECT_EQ(server.m_pServer, nullptr);
    CGameClient client;
    EXPECT_EQ(client.Start(nullptr, 1), DPNERR_UNSUPPORTED);
    const auto lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "IPX is not available on this system; choose TCP/IP."), 2);
    BYTE move[MOVE_ACTION_SIZE] = {PACKET_MOVE_ACTION};
    EXPECT_EQ(server.Send(move, sizeof move, 1, 1, 0), 0) << "without a session nothing is sent";
}

TEST(ProtocolReceivers, MutatedPacketsNeitherForgeRowsNorReachTheGameUnchecked)
{
    // Valid packets of every type, mutated and cut or lengthened, straight into both dispatchers (no
    // session: their sends go nowhere). Whatever comes in, every row of the log and every chat line is
    // free of control characters and valid UTF-8, the game gets only whole records, and the host asks
    // for its game state at most once.
    auto bytes = [](auto packet, std::size_t size)
    {
        std::vector<BYTE> b(size);
        EncodePacket(packet, b.data());
        return b;
    };
    CChatPacket chat;
    chat.header.wType = PACKET_CHAT_RELAY;
    chat.strText = "Привет, gg";
    CChatPacket chatUp = chat;
    chatUp.header.wType = PACKET_CHAT;
    CPlayerInfoPacket info;
    info.bPresent = 1;
    CopyTextField(info.szName, sizeof info.szName, "Вера");
    const std::vector<std::vector<BYTE>> seeds = {
        bytes(CPacketHeader{PACKET_VERSION_REQUEST}, VERSION_REQUEST_SIZE),
        bytes(CVersionReplyPacket{}, VERSION_REPLY_SIZE),
        bytes(CVersionAnswerPacket{}, VERSION_ANSWER_SIZE),
        bytes(chatUp, 14 + chat.strText.size() + 1),
        bytes(chat, 14 + chat.strText.size() + 1),
        bytes(info, PLAYER_INFO_SIZE),
        bytes(CGameStatePacket{}, GAME_STATE_SIZE),
        bytes(CMoveActionPacket{}, MOVE_ACTION_SIZE),
    };
    CFakeWindow clientWindow, serverWindow;
    CGameClient client(&clientWindow);
    CGameServer server(&serverWindow);
    TakeLogText();
    TakeChatLines();
    auto clean = [](const std::string& row)
    {
        for (unsigned char c : row)
            if (c < 0x20 || c == 0x7F) return false;
        return PeerText(row) == row;
    };
    std::mt19937 rng(5);
    for (int round = 0; round < 4000; ++round)
    {
        std::vector<BYTE> b = seeds[round % seeds.size()];
        for (int f = 1 + static_cast<int>(rng() % 6); f > 0; --f)
        {
            const std::size_t at = rng() % b.size();
            b[at] = static_cast<BYTE>(rng() % 3 == 0 ? rng() : b[at] ^ (1u << (rng() % 8)));
        }
        if (rng() % 6 == 0) b.resize(rng() % (b.size() + 1));
        if (rng() % 6 == 0) b.resize(b.size() + rng() % 1200, static_cast<BYTE>(rng()));
        if (round % 7 == 0 && b.size() >= 2) b[0] = static_cast<BYTE>(rng() % 9), b[1] = 0;
        const BYTE* p = b.empty() ? nullptr : b.data();
        client.OnReceive(1, p, static_cast<DWORD>(b.size()));
        server.OnReceive(0, p, static_cast<DWORD>(b.size()));

        const std::string log = TakeLogText();
        std::size_t at = 0;
        while (at < log.size())
        {
            const std::size_t nl = log.find('\n', at);
            ASSERT_NE(nl, std::string::npos);
            ASSERT_TRUE(clean(log.substr(at, nl - at))) << "round " << round << ": " << log.substr(at, nl - at);
            at = nl + 1;
        }
        for (const std::string& line : TakeChatLines())
            ASSERT_TRUE(clean(line)) << "round " << round << ": " << line;
    }
    for (CFakeWindow* w : {&clientWindow, &serverWindow})
        for (const auto& [type, data] : w->received)
        {
            EXPECT_TRUE(type == 6 || type == 7);
            EXPECT_EQ(data[0], type);
            EXPECT_GE(data.size(), type == 6 ? GAME_STATE_BASE_SIZE : MOVE_ACTION_SIZE);
        }
    for (const auto& [type, data] : serverWindow.received)
        EXPECT_EQ(type, 7) << "the host takes no game state";
    EXPECT_LE(serverWindow.nStateRequests.load(), 1) << "a version reply is answered once";
    EXPECT_GT(clientWindow.Count(), 0u);
    EXPECT_GT(serverWindow.Count(), 0u) << "moves came through once a reply was accepted";
}
