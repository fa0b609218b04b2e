// The two session objects on their own: the client's table of found hosts, its refused join, send flags and
// statistics; the server's slot, player contexts and the messages that belong to no slot.
#include "game/net/tests/NetTestUtil.h"
#include "game/net/NetClient.h"
#include "game/net/NetServer.h"
#include "game/net/NetShared.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// Returns the address object CoCreateInstance produced, or null if it produced none because pv
// stays null; the caller holds that reference and must release it, as Answer does.
IDirectPlay8Address* NewAddress()
{
    void* pv = nullptr;
    CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_ALL, IID_IDirectPlay8Address, &pv);
    return static_cast<IDirectPlay8Address*>(pv);
}

// One answer of a host: its instance (by number) and its session name (null: none).
void Answer(CNetClient& client, DWORD instance, const wchar_t* pwszName, IDirectPlay8Address* pSender = nullptr)
{
    // Builds the description a host's answer carries: the game's application GUID, with the
    // instance told apart only by Data1, so two answers with the same number count as the same
    // host.
    DPN_APPLICATION_DESC desc{};
    desc.dwSize = sizeof desc;
    desc.guidApplication = GAME_APPLICATION_GUID;
    desc.guidInstance.Data1 = instance;
    desc.pwszSessionName = const_cast<wchar_t*>(pwszName);
    // Without a given sender, a fresh address is made for this one call and released right after
    // it, like the device address; any reference the table needs must be taken inside
    // OnEnumHostsResponse.
    IDirectPlay8Address* pOwnSender = pSender ? nullptr : NewAddress();
    IDirectPlay8Address* pDevice = NewAddress();
    client.OnEnumHostsResponse(&desc, pSender ? pSender : pOwnSender, pDevice);
    if (pOwnSender) pOwnSender->Release();
    pDevice->Release();
}

// Copies one table name out while holding the client's m_lock, so the read cannot overlap an
// answer that is writing the same entry.
std::string Name(CNetClient& client, int i)
{
    std::lock_guard<std::mutex> lock(client.m_lock);
    return client.m_szHostName[i];
}

// Turns every owner callback into a line of text such as "receive 0 3" (what, slot or code, then
// the size when it is nonzero), so a test can compare the whole sequence of calls with one vector.
class CRecordingOwner : public CNetServerHandler
{
public:
    int OnReceive(int nSlot, const BYTE*, DWORD dwSize) override { return Note("receive", nSlot, dwSize); }
    int OnPlayerAdded(int nSlot) override { return Note("added", nSlot); }
    int OnPlayerRemoved(int nSlot) override { return Note("removed", nSlot); }
    int OnConnectionLost(int nCode) override { return Note("lost", nCode); }
    int Note(const char* what, int n, DWORD size = 0)
    {
        calls.push_back(std::string(what) + " " + std::to_string(n) + (size ? " " + std::to_string(size) : ""));
        return 0;
    }
    std::vector<std::string> calls;
};
} // namespace

TEST(NetClientTable, AnswersFillOneEntryPerInstanceUpToTheTableSize)
{
    CNetClient client;
    ASSERT_EQ(client.Create(), S_OK);
    IDirectPlay8Address* pFirst = NewAddress();
    IDirectPlay8Address* pLater = NewAddress();
    // Two answers from instance 1 must merge: the entry keeps the later name and the later sender
    // address.
    Answer(client, 1, L"Evening", pFirst);
    Answer(client, 1, L"Evening game", pLater);
    ASSERT_EQ(client.GetHostCount(), 1) << "the same host twice is one entry";
    EXPECT_EQ(Name(client, 0), "Evening game");
    EXPECT_EQ(client.m_pHostAddress[0], pLater) << "the later answer's address";
    pFirst->Release();
    pLater->Release();

    const std::wstring latin(100, L'n');
    const std::wstring cyrillic(100, L'ж');
    // A null session name is listed as "Untitled".
    Answer(client, 2, nullptr);
    Answer(client, 3, latin.c_str());
    Answer(client, 4, cyrillic.c_str());
    EXPECT_EQ(Name(client, 1), "Untitled");
    EXPECT_EQ(Name(client, 2), std::string(63, 'n'));
    // Each 'ж' takes two bytes in UTF-8, so 31 letters fill 62 bytes; a 32nd would reach byte 64
    // and pass the 63-byte limit, which is why only 31 letters are expected.
    std::string cut;
    for (int i = 0; i < 31; ++i)
        cut += "ж";
    EXPECT_EQ(Name(client, 3), cut) << "63 bytes end inside a letter: the cut goes before it";

    // Fill the table; the 257th host is not listed and a listed one is no longer refreshed.
    for (DWORD i = 5; client.GetHostCount() < NET_MAX_HOSTS; ++i)
        Answer(client, i, L"more");
    // With NET_MAX_HOSTS entries, an unseen instance is dropped, and the answer renaming instance
    // 1 is ignored too: the full table stays as it is.
    Answer(client, 9999, L"one too many");
    Answer(client, 1, L"renamed");
    EXPECT_EQ(client.GetHostCount(), NET_MAX_HOSTS);
    EXPECT_EQ(Name(client, 0), "Evening game");
    char names[NET_MAX_HOSTS][NET_HOST_NAME_LENGTH];
    client.CopyHostNames(names);
    EXPECT_STREQ(names[NET_MAX_HOSTS - 1], "more");
    // A null destination must be accepted without writing anything.
    client.CopyHostNames(nullptr);

    // Both ends of the range are refused: -1 below it and NET_MAX_HOSTS one past the last entry.
    EXPECT_EQ(client.Connect(-1), E_FAIL);
    EXPECT_EQ(client.Connect(NET_MAX_HOSTS), E_FAIL);
    client.Cleanup(); // releases every address the table holds (the leak check sees the rest)
    EXPECT_EQ(client.GetHostCount(), 0);
    // After Cleanup there is no interface, so enumeration and connecting fail even with a
    // valid-looking index.
    EXPECT_EQ(client.EnumHosts("", 0), E_FAIL);
    EXPECT_EQ(client.Connect(0), E_FAIL);
    Answer(client, 1, L"after the end"); // no interface: nothing is recorded
    EXPECT_EQ(client.GetHostCount(), 0);
}

TEST(NetClientSession, RefusedJoinSendFlagsAndStatistics)
{
    // Port 0 lets the host take any free port; the client is then pointed at the port the host
    // actually got.
    DPlay8SetPort(0);
    CNetServer server;
    ASSERT_EQ(server.Host(0), S_OK);
    DPlay8SetPort(DPlay8GetHostPort(server.m_pServer));
    TakeLogText();

    CNetClient client;
    ASSERT_EQ(client.Create(), S_OK);
    ASSERT_EQ(client.EnumHosts("127.0.0.1", 0), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return client.GetHostCount() > 0; }));
    {
        // A host that answered before it started again under a new instance refuses the join.
        std::lock_guard<std::mutex> lock(client.m_lock);
        // Flipping one bit of the stored instance makes the join name a session that the running
        // host no longer has.
        client.m_hostDesc[0].guidInstance.Data1 ^= 1;
    }
    EXPECT_EQ(client.Connect(0), DPNERR_HOSTREJECTEDCONNECTION);
    EXPECT_EQ(client.IsDisconnected(), 1);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Connection refused by server"});

    // The statistics text before anything was measured: the eleven rows' fixed text and 28 zeros.
    char text[800];
    client.FormatConnectionInfo(text);
    EXPECT_EQ(std::strlen(text), 347u + 28u);
    EXPECT_EQ(std::string(text).rfind("     Round Trip Latency MS=0ms\n", 0), 0u);
    int rows = 0;
    for (const char* p = text; *p; ++p)
        rows += *p == '\n';
    EXPECT_EQ(rows, 11);
    char unknown[800];
    // An id that matches no player gets the fixed not-found line in place of the statistics rows.
    server.FormatConnectionInfo(0x1234, unknown);
    EXPECT_STREQ(unknown, "DPNID not found.\n");

    // Guaranteed sends map to DPNSEND_GUARANTEED and others to DPNSEND_NOCOMPLETE; priority 0 adds
    // LOW, 2 adds HIGH, 1 adds nothing.
    struct Flags
    {
        int bGuaranteed, nPriority;
        DWORD flags;
    } table[] = {
        {0, 2, DPNSEND_NOCOMPLETE | DPNSEND_PRIORITY_HIGH},
        {1, 0, DPNSEND_GUARANTEED | DPNSEND_PRIORITY_LOW},
        {1, 1, DPNSEND_GUARANTEED},
        {0, 1, DPNSEND_NOCOMPLETE},
    };
    for (const Flags& f : table)
        EXPECT_EQ(NetSendFlags(f.bGuaranteed, f.nPriority), f.flags) << f.bGuaranteed << " " << f.nPriority;
}

TEST(NetClientSession, StatisticsAreReadAtMostEveryHalfSecond)
{
    DPlay8SetPort(0);
    CNetServer server;
    ASSERT_EQ(server.Host(0), S_OK);
    DPlay8SetPort(DPlay8GetHostPort(server.m_pServer));
    CNetClient client;
    ASSERT_EQ(client.Create(), S_OK);
    ASSERT_EQ(client.EnumHosts("127.0.0.1", 0), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return client.GetHostCount() > 0; }));
    ASSERT_EQ(client.Connect(0), S_OK);
    EXPECT_EQ(client.IsDisconnected(), 0);
    const BYTE data[20] = {};
    client.Send(data, sizeof data, 1, 1, 0);
    // Polls the session itself until it counts the 20 guaranteed bytes, so a refresh below has a
    // real value to bring into the cache.
    ASSERT_TRUE(WaitFor([&] {
        DPN_CONNECTION_INFO now{};
        now.dwSize = sizeof now;
        client.m_pClient->GetConnectionInfo(&now, 0);
        return now.dwBytesSentGuaranteed == sizeof data;
    }));
    // A read just made is kept; one older than half a second is renewed.
    client.m_fLastInfoTime = NetAppTime();
    client.m_connectionInfo.dwBytesSentGuaranteed = 0;
    EXPECT_EQ(client.RefreshConnectionInfo(), 0);
    EXPECT_EQ(client.m_connectionInfo.dwBytesSentGuaranteed, 0u);
    // 0.6 s back is past the half-second limit, so this refresh must read again and restore the 20
    // bytes and the one packet.
    client.m_fLastInfoTime = NetAppTime() - 0.6f;
    EXPECT_EQ(client.RefreshConnectionInfo(), 0);
    EXPECT_EQ(client.m_connectionInfo.dwBytesSentGuaranteed, sizeof data);
    EXPECT_EQ(client.m_connectionInfo.dwPacketsSentGuaranteed, 1u);
    client.Cleanup();
    server.Close();
    // Puts back port 2302, the value the protocol fixture's TearDown also restores.
    DPlay8SetPort(2302);
}

TEST(NetServerSlot, MessagesBelongToTheSlotOnlyByContextAndPlayerId)
{
    // Driven straight through the message handler, without a session.
    CNetServer server;
    CRecordingOwner owner;
    server.m_pOwner = &owner;
    TakeLogText();
    // Returns the player context the server wrote back into the message: 1 for the first slot,
    // null for a refused player, and the host's own context left as it was.
    auto create = [&](DPNID id, void* context)
    {
        DPNMSG_CREATE_PLAYER m{sizeof m, id, context};
        server.OnMessage(DPN_MSGID_CREATE_PLAYER, &m);
        return m.pvPlayerContext;
    };
    auto destroy = [&](DPNID id, void* context, DWORD reason = DPNDESTROYPLAYERREASON_CONNECTIONLOST)
    {
        DPNMSG_DESTROY_PLAYER m{sizeof m, id, context, reason};
        server.OnMessage(DPN_MSGID_DESTROY_PLAYER, &m);
    };
    auto receive = [&](DPNID id, void* context)
    {
        BYTE data[3] = {7, 0, 0};
        DPNMSG_RECEIVE m{sizeof m, id, context, data, sizeof data, 0};
        server.OnMessage(DPN_MSGID_RECEIVE, &m);
    };
    // The host's own player is marked by this fixed context instead of a slot number.
    void* const host = reinterpret_cast<void*>(HOST_PLAYER_CONTEXT);

    EXPECT_EQ(create(0x00200002, host), host) << "the host's own player takes no slot";
    EXPECT_TRUE(LogLines().empty());
    void* const first = create(0x00ABCDEF, nullptr);
    EXPECT_EQ(first, reinterpret_cast<void*>(1));
    // The single slot is taken, so the third player is refused and keeps a null context.
    EXPECT_EQ(create(0x00300002, nullptr), nullptr);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Connecting new player dpnID = 0x00abcdef",
                                                    "Connecting new player dpnID = 0x00300002",
                                                    "Too many players! Rejecting new player dpnID = 0x00300002"}));

    // Of these five receives only the first may reach the owner: the context must name an existing
    // slot and the id must match that slot's player.
    receive(0x00ABCDEF, first);       // the slot's player
    receive(0x00200002, host);        // the host's own player
    receive(0x00300002, first);       // the right context with another player's id
    receive(0x00ABCDEF, nullptr);     // no context
    receive(0x00ABCDEF, reinterpret_cast<void*>(2)); // a slot that does not exist
    // Destroying the host's own player or a refused one logs the id but calls no OnPlayerRemoved,
    // since neither holds a slot.
    destroy(0x00200002, host);
    destroy(0x00300002, nullptr);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"added 0", "receive 0 3"}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Destroying player dpnID = 0x00200002",
                                                    "Destroying player dpnID = 0x00300002"}));

    server.SetSlotName(0, "Vera");
    // A player the session dropped for not reading what waited for it: the log says so.
    destroy(0x00ABCDEF, first, DPNDESTROYPLAYERREASON_SENDQUEUEFULL);
    EXPECT_EQ(owner.calls.back(), "removed 0");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Player dpnID = 0x00abcdef fell too far behind (262144 bytes waiting): dropped",
                              "Destroying player dpnID = 0x00abcdef"}));
    EXPECT_EQ(server.m_slots[0].bInUse, 0u);
    EXPECT_EQ(server.m_slots[0].dpnid, 0x00ABCDEFu) << "id and name stay with the free slot";
    EXPECT_STREQ(server.m_slots[0].szName, "Vera");
    char name[NET_NAME_LENGTH];
    // A free slot reports no name even though its name field still holds "Vera".
    EXPECT_FALSE(server.GetSlotName(0, name));
    EXPECT_EQ(server.RejectPlayer(0, 1), 0) << "a free slot rejects nobody";
    // The slot freed above is handed out again with context 1.
    EXPECT_EQ(create(0x00300003, nullptr), reinterpret_cast<void*>(1)) << "the freed slot is given again";

    DPNMSG_TERMINATE_SESSION end{sizeof end, 0, nullptr, 0};
    // Ending the session passes its code of 0 to the owner as "lost 0".
    server.OnMessage(DPN_MSGID_TERMINATE_SESSION, &end);
    EXPECT_EQ(owner.calls.back(), "lost 0");
    // Drains any log left over so none of it reaches the next test.
    TakeLogText();
}
