// The session service on the loopback network: host search by name and by the blank-name address, player
// ids and contexts, order per priority, sends that neither block nor call a handler, the destroy reason and
// the one terminate of a session, Close against a running handler, IPX refused, peers that break the
// framing, and a peer that closes with its connect, gone before the next connect is taken.
#include "platform/dplay8/dplay8.h"
#include "platform/dplay8/tests/RawSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace std::chrono_literals;

const GUID APP = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID OTHER_APP = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};

// Checks cond before the deadline, so a condition that is already true returns at once. A false
// result means limit passed without cond holding; callers wrap it in ASSERT or EXPECT.
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit = 10000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A null pSP leaves the address without a service provider, which the IPX test relies on to get
// DPNERR_INVALIDDEVICEADDRESS from Host. The caller owns the returned reference and must Release
// it.
IDirectPlay8Address* NewAddress(const GUID* pSP)
{
    void* pv = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_ALL, IID_IDirectPlay8Address, &pv), S_OK);
    auto* p = static_cast<IDirectPlay8Address*>(pv);
    if (pSP) p->SetSP(pSP);
    return p;
}

// One recorded handler call. Fields that a message id does not carry stay 0, null or empty, so the
// tests can compare them directly (a terminate without data records "").
struct Message
{
    DWORD id;
    DPNID player;
    void* context;
    std::string data;
    DWORD reason = 0; // of a destroy
};

// A message handler that records what it is given, on which thread, and whether calls overlapped or nested.
// A hook may run inside a call.
class CRecorder
{
public:
    static HRESULT Handler(void* pv, DWORD id, void* pMsg) { return static_cast<CRecorder*>(pv)->On(id, pMsg); }

    // m_nInside counts calls in progress. Any second entry before the first leaves sets
    // m_bOverlap, whether from another thread or from a handler re-entered by a send made inside
    // it. The hook runs before the decrement, so a hook that blocks keeps m_nInside at 1, and
    // tests poll that to know the worker is held.
    HRESULT On(DWORD id, void* pMsg)
    {
        if (++m_nInside > 1) m_bOverlap = true;
        Message m{id, 0, nullptr, {}};
        switch (id)
        {
        case DPN_MSGID_CREATE_PLAYER:
        {
            auto* p = static_cast<DPNMSG_CREATE_PLAYER*>(pMsg);
            m.player = p->dpnidPlayer;
            m.context = p->pvPlayerContext;
            // A player created without a context gets 0x5000 + id % 16, and later messages must
            // bring it back; for example id 18 gives 0x5002. The host's own player arrives with
            // 0xFFFFFFFF and keeps it.
            if (!p->pvPlayerContext) p->pvPlayerContext = reinterpret_cast<void*>(0x5000 + p->dpnidPlayer % 16);
            break;
        }
        case DPN_MSGID_DESTROY_PLAYER:
        {
            auto* p = static_cast<DPNMSG_DESTROY_PLAYER*>(pMsg);
            m.player = p->dpnidPlayer;
            m.context = p->pvPlayerContext;
            m.reason = p->dwReason;
            break;
        }
        case DPN_MSGID_RECEIVE:
        {
            auto* p = static_cast<DPNMSG_RECEIVE*>(pMsg);
            m.player = p->dpnidSender;
            m.context = p->pvPlayerContext;
            m.data.assign(reinterpret_cast<const char*>(p->pReceiveData), p->dwReceiveDataSize);
            break;
        }
        case DPN_MSGID_TERMINATE_SESSION:
        {
            auto* p = static_cast<DPNMSG_TERMINATE_SESSION*>(pMsg);
            if (p->pvTerminateData)
                m.data.assign(static_cast<const char*>(p->pvTerminateData), p->dwTerminateDataSize);
            break;
        }
        case DPN_MSGID_ENUM_HOSTS_RESPONSE:
        {
            auto* p = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(pMsg);
            // Only the first answer is kept. QueryInterface takes the recorder's own reference to
            // the sender address, which the destructor releases. The name is copied into
            // m_hostName and the copied description's pointer is cleared, so nothing later reads
            // the message's string.
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_pHostAddress)
            {
                p->pAddressSender->QueryInterface(IID_IDirectPlay8Address, reinterpret_cast<void**>(&m_pHostAddress));
                m_host = *p->pApplicationDescription;
                m_hostName = p->pApplicationDescription->pwszSessionName ? p->pApplicationDescription->pwszSessionName : L"";
                m_host.pwszSessionName = nullptr;
            }
            break;
        }
        default:
            break;
        }
        {
            // The thread id and the message are appended together under the lock before the hook
            // runs. A test woken by a count therefore sees the message even while the hook is
            // still blocked.
            std::lock_guard<std::mutex> lock(m_lock);
            m_threads.push_back(std::this_thread::get_id());
            m_messages.push_back(m);
        }
        if (hook) hook(m);
        --m_nInside;
        return S_OK;
    }

    // Returns copies of the matching messages in arrival order, so callers can use them without
    // holding m_lock while the worker keeps appending.
    std::vector<Message> Messages(DWORD id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<Message> out;
        for (const Message& m : m_messages)
            if (m.id == id) out.push_back(m);
        return out;
    }
    std::size_t Count(DWORD id) { return Messages(id).size(); }
    // True when every recorded call ran on the thread of the first one. With no calls recorded the
    // loop does not run, and the result is true.
    bool OneThread()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto t : m_threads)
            if (t != m_threads.front()) return false;
        return true;
    }
    bool HandlerRanOn(std::thread::id id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::find(m_threads.begin(), m_threads.end(), id) != m_threads.end();
    }
    ~CRecorder()
    {
        if (m_pHostAddress) m_pHostAddress->Release();
    }

    // The hook is called on the object's worker thread, from inside the handler call. Tests set it
    // before any traffic can reach the handler.
    std::function<void(const Message&)> hook;
    std::atomic<int> m_nInside{0};
    std::atomic<bool> m_bOverlap{false};
    std::mutex m_lock;
    std::vector<Message> m_messages;
    std::vector<std::thread::id> m_threads;
    IDirectPlay8Address* m_pHostAddress = nullptr;
    DPN_APPLICATION_DESC m_host{};
    std::wstring m_hostName;
};

class CTestServer
{
public:
    // Only Host's result is returned; the creation and Initialize results go unchecked. The host
    // player's context 0xFFFFFFFF is the marker Client() uses to skip that player. The device
    // address is released once Host returns, and the test keeps no other reference to it.
    HRESULT Host(const GUID* pSP = &CLSID_DP8SP_TCPIP, const wchar_t* pwszName = L"Table")
    {
        void* pv = nullptr;
        CoCreateInstance(CLSID_DirectPlay8Server, nullptr, CLSCTX_ALL, IID_IDirectPlay8Server, &pv);
        p = static_cast<IDirectPlay8Server*>(pv);
        p->Initialize(&rec, CRecorder::Handler, 0);
        IDirectPlay8Address* pDevice = NewAddress(pSP);
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DPNSESSION_CLIENT_SERVER;
        desc.guidApplication = APP;
        desc.pwszSessionName = const_cast<wchar_t*>(pwszName);
        const HRESULT hr = p->Host(&desc, &pDevice, 1, nullptr, nullptr, reinterpret_cast<void*>(0xFFFFFFFF), 0);
        pDevice->Release();
        return hr;
    }
    WORD Port() { return DPlay8GetHostPort(p); }
    // The send handle is written by SendTo but never read. Callers compare the result with
    // DPNSUCCESS_PENDING for a queued send, or with an error for a refused one.
    HRESULT Send(DPNID to, const std::string& data, DWORD flags = DPNSEND_GUARANTEED)
    {
        DPN_BUFFER_DESC b{static_cast<DWORD>(data.size()), reinterpret_cast<BYTE*>(const_cast<char*>(data.data()))};
        DPNHANDLE h;
        return p->SendTo(to, &b, 1, 0, nullptr, &h, flags);
    }
    // The id of the first client that came in.
    DPNID Client()
    {
        // Skips the host's own player by its 0xFFFFFFFF context. Returns 0 while no client has
        // come in, which tests poll for.
        for (const Message& m : rec.Messages(DPN_MSGID_CREATE_PLAYER))
            if (m.context != reinterpret_cast<void*>(0xFFFFFFFF)) return m.player;
        return 0;
    }
    // Can be called more than once: clearing p makes a later call, including the destructor's, do
    // nothing. TearDown and the destroy test close the server early this way.
    void Close()
    {
        if (!p) return;
        p->Close(0);
        p->Release();
        p = nullptr;
    }
    ~CTestServer() { Close(); }

    IDirectPlay8Server* p = nullptr;
    CRecorder rec;
};

class CTestClient
{
public:
    // The handler is registered at construction, so messages may reach rec before any Search.
    CTestClient()
    {
        void* pv = nullptr;
        CoCreateInstance(CLSID_DirectPlay8Client, nullptr, CLSCTX_ALL, IID_IDirectPlay8Client, &pv);
        p = static_cast<IDirectPlay8Client*>(pv);
        p->Initialize(&rec, CRecorder::Handler, 0);
    }
    // Starts a search: a host name, or none for the blank-name address.
    HRESULT Search(const wchar_t* pwszHost, const GUID& app = APP, const GUID* pSP = &CLSID_DP8SP_TCPIP)
    {
        IDirectPlay8Address* pHost = NewAddress(pSP);
        IDirectPlay8Address* pDevice = NewAddress(pSP);
        if (pwszHost)
            pHost->AddComponent(DPNA_KEY_HOSTNAME, pwszHost, static_cast<DWORD>((std::wcslen(pwszHost) + 1) * sizeof(wchar_t)),
                                DPNA_DATATYPE_STRING);
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = sizeof desc;
        desc.guidApplication = app;
        const HRESULT hr = p->EnumHosts(&desc, pHost, pDevice, nullptr, 0, INFINITE, 100, INFINITE, nullptr, &hEnum, 0);
        pHost->Release();
        pDevice->Release();
        return hr;
    }
    bool Found() { return rec.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE) > 0; }
    HRESULT Connect(const GUID* pInstance = nullptr)
    {
        // Uses the description and sender address the recorder kept from the first answer, so
        // Found() must be true first. A given instance replaces the one the host answered with,
        // which lets a test make the host refuse.
        DPN_APPLICATION_DESC desc = rec.m_host;
        if (pInstance) desc.guidInstance = *pInstance;
        return p->Connect(&desc, rec.m_pHostAddress, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                          DPNCONNECT_SYNC);
    }
    // Searches the loopback address and joins the host found.
    HRESULT Join()
    {
        if (FAILED(Search(L"127.0.0.1")) || !WaitFor([&] { return Found(); })) return E_FAIL;
        return Connect();
    }
    HRESULT Send(const std::string& data, DWORD flags = DPNSEND_GUARANTEED)
    {
        DPN_BUFFER_DESC b{static_cast<DWORD>(data.size()), reinterpret_cast<BYTE*>(const_cast<char*>(data.data()))};
        DPNHANDLE h;
        return p->Send(&b, 1, 0, nullptr, &h, flags);
    }
    void Close()
    {
        if (!p) return;
        p->Close(0);
        p->Release();
        p = nullptr;
    }
    ~CTestClient() { Close(); }

    IDirectPlay8Client* p = nullptr;
    DPNHANDLE hEnum = 0;
    CRecorder rec;
};

class DPlay8Test : public ::testing::Test
{
protected:
    // The port is set to 0 before Host so the server takes a free port. That port is then made the
    // global one, so every client's search and connect reaches this server.
    void SetUp() override
    {
        DPlay8SetPort(0);
        ASSERT_EQ(server.Host(), S_OK);
        ASSERT_NE(server.Port(), 0);
        DPlay8SetPort(server.Port());
    }
    // The server is closed before the shared transport settings are reset, and the port is set to
    // the same 2302 the non-fixture tests restore.
    void TearDown() override
    {
        server.Close();
        DPlay8SetPort(2302);
        DPlay8SetBroadcastAddress(nullptr);
    }
    CTestServer server;
};
} // namespace

TEST_F(DPlay8Test, HostsAreFoundByNameAndByTheBlankAddressAndPlayersCarryTheirContexts)
{
    // The host's own player comes first with the context it hosted with.
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_CREATE_PLAYER) == 1; }));
    // The host's own player is the only one so far, and it carries the context Host was given.
    EXPECT_EQ(server.rec.Messages(DPN_MSGID_CREATE_PLAYER)[0].context, reinterpret_cast<void*>(0xFFFFFFFF));

    // A search for another application hears nothing while the same host answers its own.
    CTestClient stranger;
    // The search for another application is checked only at 625, after two other searches have
    // been answered, which gives it time to hear an answer it must not get.
    ASSERT_EQ(stranger.Search(L"localhost", OTHER_APP), DPNSUCCESS_PENDING);
    CTestClient byName;
    ASSERT_EQ(byName.Search(L"localhost"), DPNSUCCESS_PENDING) << "the name is resolved off this thread";
    ASSERT_TRUE(WaitFor([&] { return byName.Found(); }));
    EXPECT_EQ(byName.rec.m_hostName, L"Table");
    EXPECT_EQ(byName.rec.m_host.guidApplication, APP);
    // With no host name, a search goes to the broadcast address. Setting that to loopback keeps
    // the blank-name search on this machine.
    DPlay8SetBroadcastAddress("127.0.0.1");
    CTestClient blank;
    ASSERT_EQ(blank.Search(nullptr), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return blank.Found(); }));
    // The same instance id from both searches shows the name search and the blank search found the
    // same host.
    EXPECT_EQ(blank.rec.m_host.guidInstance, byName.rec.m_host.guidInstance);
    EXPECT_FALSE(stranger.Found());
    EXPECT_EQ(byName.p->CancelAsyncOperation(byName.hEnum, 0), S_OK);

    // The session: the client's player gets the context the handler gave it back with every message.
    ASSERT_EQ(byName.Connect(), S_OK);
    // Two players: the host's own player and byName's.
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_CREATE_PLAYER) == 2; }));
    const DPNID id = server.Client();
    EXPECT_NE(id, 0u);
    ASSERT_EQ(byName.Send("ping"), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_RECEIVE) == 1; }));
    const Message got = server.rec.Messages(DPN_MSGID_RECEIVE)[0];
    EXPECT_EQ(got.data, "ping");
    EXPECT_EQ(got.player, id);
    // The context the handler gave at create time comes back with the receive; for example id 5
    // gives 0x5005.
    EXPECT_EQ(got.context, reinterpret_cast<void*>(0x5000 + id % 16));
    ASSERT_EQ(server.Send(id, "to one"), DPNSUCCESS_PENDING);
    ASSERT_EQ(server.Send(DPNID_ALL_PLAYERS_GROUP, "to all"), DPNSUCCESS_PENDING);
    // Both sends are guaranteed and of normal priority, so the client hears "to one" and then "to
    // all" in that order.
    ASSERT_TRUE(WaitFor([&] { return byName.rec.Count(DPN_MSGID_RECEIVE) == 2; }));
    EXPECT_EQ(byName.rec.Messages(DPN_MSGID_RECEIVE)[1].data, "to all");
    // With only the host and one client in the session, id + 7 names no player, and SendTo refuses
    // at once rather than queuing.
    EXPECT_EQ(server.Send(id + 7, "nobody"), DPNERR_INVALIDPLAYER);

    // A connect to a session that is not this host's instance is refused.
    CTestClient late;
    ASSERT_EQ(late.Search(L"127.0.0.1"), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return late.Found(); }));
    const GUID wrong = OTHER_APP;
    // The application matches but the instance does not, so the host refuses. A refused connect
    // leaves no session, and the client's next send gets DPNERR_NOCONNECTION.
    EXPECT_EQ(late.Connect(&wrong), DPNERR_HOSTREJECTEDCONNECTION);
    EXPECT_EQ(late.Send("x"), DPNERR_NOCONNECTION);
}

TEST_F(DPlay8Test, OrderPerPrioritySendsThatNeverBlockAndHandlersThatNeverNest)
{
    // The host's handler answers every message from inside itself and holds the first one until the
    // client has queued all it sends; the client's sends must all return meanwhile. What the client queues
    // stays under the bound past which a peer that does not read is dropped, whatever the sockets buffer.
    std::mutex m;
    std::condition_variable cv;
    bool bRelease = false;
    // Each echo is sent from inside the host's handler. If a send called the handler, m_bOverlap
    // would be set. "first" blocks the worker until the test sets bRelease.
    server.rec.hook = [&](const Message& msg)
    {
        if (msg.id != DPN_MSGID_RECEIVE) return;
        if (msg.data.substr(0, 5) == "first")
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return bRelease; });
        }
        server.Send(msg.player, "echo");
    };
    CTestClient client;
    ASSERT_EQ(client.Join(), S_OK);
    ASSERT_EQ(client.Send("first"), DPNSUCCESS_PENDING);
    // m_nInside at 1 means the worker is inside the handler for "first" and blocked there, so
    // nothing the client sends next is read yet.
    ASSERT_TRUE(WaitFor([&] { return server.rec.m_nInside.load() == 1; }));

    const int N = 2000;
    const std::size_t SIZE = 64;
    // Worked bound: 2000 messages at 64 bytes each, plus 64 bytes allowed per message for framing,
    // is 256000 bytes, under the 262144 of DPLAY8_MAX_SEND_QUEUE.
    static_assert(N * (SIZE + 64) < DPLAY8_MAX_SEND_QUEUE, "the test's sends fit the send queue's bound");
    // i % 3 picks the priority: 0 is high, 1 is normal (no flag), 2 is low.
    const DWORD prio[3] = {DPNSEND_PRIORITY_HIGH, 0, DPNSEND_PRIORITY_LOW};
    std::atomic<bool> bSent{false};
    std::thread::id sender;
    std::thread t([&] {
        // The sending thread records its id so that the checks at 717 and 718 can show no handler
        // ever ran on it.
        sender = std::this_thread::get_id();
        for (int i = 0; i < N; ++i)
        {
            std::string data(SIZE, 'p');
            // The first sizeof(int) bytes carry the index i; the rest of the 64 bytes stay 'p'.
            std::memcpy(data.data(), &i, sizeof i);
            client.Send(data, DPNSEND_GUARANTEED | prio[i % 3]);
        }
        bSent = true;
    });
    // The worker stays released even when the sends did not return, so the thread can finish and
    // be joined before the result is reported.
    const bool bReturned = WaitFor([&] { return bSent.load(); }, 60000ms);
    {
        std::lock_guard<std::mutex> lock(m);
        bRelease = true;
    }
    cv.notify_all();
    t.join();
    EXPECT_TRUE(bReturned) << "sends waited for a peer that does not read";

    // N + 1 counts "first" along with the N indexed messages.
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_RECEIVE) == N + 1u; }, 60000ms));
    int last[3] = {-1, -1, -1};
    for (const Message& msg : server.rec.Messages(DPN_MSGID_RECEIVE))
    {
        if (msg.data == "first") continue;
        int i;
        std::memcpy(&i, msg.data.data(), sizeof i);
        // Only order within one priority is checked. For example, 3 and 6 are both high priority,
        // so 3 must arrive before 6, while 4 may come before or after either of them.
        EXPECT_GT(i, last[i % 3]) << "priority " << i % 3;
        last[i % 3] = i;
    }
    // The client must get an echo for each of the N + 1 messages.
    ASSERT_TRUE(WaitFor([&] { return client.rec.Count(DPN_MSGID_RECEIVE) == N + 1u; }, 60000ms));
    EXPECT_FALSE(server.rec.m_bOverlap.load()) << "a send from a handler called a handler";
    EXPECT_FALSE(client.rec.m_bOverlap.load());
    EXPECT_TRUE(server.rec.OneThread());
    EXPECT_TRUE(client.rec.OneThread());
    EXPECT_FALSE(client.rec.HandlerRanOn(sender));
    EXPECT_FALSE(server.rec.HandlerRanOn(sender));
}

TEST_F(DPlay8Test, ADestroyedClientGetsTheReasonInItsOneTerminate)
{
    CTestClient client;
    ASSERT_EQ(client.Join(), S_OK);
    ASSERT_TRUE(WaitFor([&] { return server.Client() != 0; }));
    const DPNID id = server.Client();
    // Four arbitrary bytes. They must reach the client byte for byte as its terminate data.
    const BYTE reason[4] = {2, 0, 0, 0};
    EXPECT_EQ(server.p->DestroyClient(id, reason, sizeof reason, 0), S_OK);
    // The first DestroyClient already removed the id, so a second call for it is refused.
    EXPECT_EQ(server.p->DestroyClient(id, reason, sizeof reason, 0), DPNERR_INVALIDPLAYER) << "only once";
    ASSERT_TRUE(WaitFor([&] { return client.rec.Count(DPN_MSGID_TERMINATE_SESSION) == 1; }));
    EXPECT_EQ(client.rec.Messages(DPN_MSGID_TERMINATE_SESSION)[0].data, std::string("\2\0\0\0", 4));
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_DESTROY_PLAYER) == 1; }));
    const Message gone = server.rec.Messages(DPN_MSGID_DESTROY_PLAYER)[0];
    EXPECT_EQ(gone.player, id);
    EXPECT_EQ(gone.context, reinterpret_cast<void*>(0x5000 + id % 16));
    EXPECT_EQ(client.Send("after"), DPNERR_NOCONNECTION);
    // Gives the closing link 300 ms to produce a second terminate or destroy, which must not come.
    std::this_thread::sleep_for(300ms); // the closed link must not end the session a second time
    EXPECT_EQ(client.rec.Count(DPN_MSGID_TERMINATE_SESSION), 1u);
    EXPECT_EQ(server.rec.Count(DPN_MSGID_DESTROY_PLAYER), 1u);

    // The host quits: the session ends without data, once.
    CTestClient second;
    ASSERT_EQ(second.Join(), S_OK);
    // Closing the host ends second's session. It gets one terminate without data, recorded as "".
    server.Close();
    ASSERT_TRUE(WaitFor([&] { return second.rec.Count(DPN_MSGID_TERMINATE_SESSION) == 1; }));
    EXPECT_EQ(second.rec.Messages(DPN_MSGID_TERMINATE_SESSION)[0].data, "");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(second.rec.Count(DPN_MSGID_TERMINATE_SESSION), 1u);
}

TEST_F(DPlay8Test, CloseWaitsForARunningHandlerAndNoneStartsAfterIt)
{
    CTestClient client;
    std::atomic<bool> bInside{false};
    std::atomic<int> nCalls{0};
    std::atomic<HRESULT> hrInner{S_OK};
    // Counts each receive. For "slow" it tries Close from inside the handler, which must be
    // refused with DPNERR_INVALIDPARAM, then sleeps 300 ms so that the test thread's Close lands
    // while the call is still running.
    client.rec.hook = [&](const Message& msg)
    {
        if (msg.id != DPN_MSGID_RECEIVE) return;
        ++nCalls;
        if (msg.data != "slow") return;
        bInside = true;
        hrInner = client.p->Close(0); // refused from inside: it would wait for itself
        std::this_thread::sleep_for(300ms);
        bInside = false;
    };
    ASSERT_EQ(client.Join(), S_OK);
    ASSERT_TRUE(WaitFor([&] { return server.Client() != 0; }));
    const DPNID id = server.Client();
    server.Send(id, "slow");
    // Fifty messages queued behind "slow" are ones a Close could still find waiting.
    for (int i = 0; i < 50; ++i)
        server.Send(id, "more");
    ASSERT_TRUE(WaitFor([&] { return bInside.load(); }));
    // Called while the hook sleeps. It may return only after the hook has cleared bInside.
    client.p->Close(0);
    EXPECT_FALSE(bInside.load()) << "Close returned while the handler ran";
    EXPECT_EQ(hrInner.load(), DPNERR_INVALIDPARAM);
    // Snapshot of the calls so far. The late sends and the 300 ms wait give any call that would
    // start after Close the chance to show up as a change.
    const int calls = nCalls.load();
    for (int i = 0; i < 50; ++i)
        server.Send(id, "late");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(nCalls.load(), calls) << "a handler call started after Close";
}

TEST(DPlay8, ACancelledSearchHasGivenUpItsSocketWhenTheCancelReturns)
{
    // Catches the searcher's datagram on a port of the catcher's own. from is the source port the
    // search sent from. That port is in use while the search runs and must be free as soon as
    // CancelAsyncOperation returns.
    CSearchCatcher catcher;
    ASSERT_NE(catcher.port, 0);
    DPlay8SetPort(catcher.port);
    CTestClient searcher;
    ASSERT_EQ(searcher.Search(L"127.0.0.1"), DPNSUCCESS_PENDING);
    WORD from = 0;
    ASSERT_FALSE(catcher.Catch(10000, &from).empty());
    EXPECT_FALSE(CSearchCatcher::PortIsFree(from));
    EXPECT_EQ(searcher.p->CancelAsyncOperation(searcher.hEnum, 0), S_OK);
    EXPECT_TRUE(CSearchCatcher::PortIsFree(from));
    DPlay8SetPort(2302);
}

TEST(DPlay8, IpxIsRefusedAndNeverCarriedOverTcp)
{
    DPlay8SetPort(0);
    CTestServer server;
    // IPX hosting fails without listening, so the port stays 0. An address with no service
    // provider is refused with DPNERR_INVALIDDEVICEADDRESS. Searches with IPX fail for both the
    // blank and the named address.
    EXPECT_EQ(server.Host(&CLSID_DP8SP_IPX), DPNERR_UNSUPPORTED);
    EXPECT_EQ(server.Port(), 0);
    CTestServer none;
    EXPECT_EQ(none.Host(nullptr), DPNERR_INVALIDDEVICEADDRESS);
    CTestClient client;
    EXPECT_EQ(client.Search(nullptr, APP, &CLSID_DP8SP_IPX), DPNERR_UNSUPPORTED);
    EXPECT_EQ(client.Search(L"127.0.0.1", APP, &CLSID_DP8SP_IPX), DPNERR_UNSUPPORTED);
    // Not a fixture test, so it restores the shared port itself.
    DPlay8SetPort(2302);
}

TEST_F(DPlay8Test, PeersThatBreakTheFramingAreDroppedAndTheHostGoesOn)
{
    // The instance the host answers with, for hand-made connects.
    CTestClient finder;
    ASSERT_EQ(finder.Search(L"127.0.0.1"), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return finder.Found(); }));
    const GUID instance = finder.rec.m_host.guidInstance;
    // A valid connect carrying the instance the host answered with. Cases marked as admitted start
    // with it.
    const std::string hello = CRawSocket::Connect(APP, instance, "name");

    struct Case
    {
        const char* name;
        std::string bytes;
        bool bAdmitted;   // the player came in before it broke the framing
        bool bHostCloses; // else the peer goes first
    } cases[] = {
        {"data before connect", CRawSocket::Frame(4, "hello"), false, true},
        {"connect of another application", CRawSocket::Connect(OTHER_APP, instance, "name"), false, true},
        {"connect too short", CRawSocket::Frame(1, "short"), false, true},
        {"empty frame", std::string("\0\0\0\0", 4), false, true},
        {"frame longer than any unit", CRawSocket::Frame(1, "", 0xFFFFFFF0u), false, true},
        {"connect announcing 1 MiB", CRawSocket::Frame(1, "", 1u << 20), false, true},
        {"data one byte longer than the longest message", hello + CRawSocket::Frame(4, "", DPLAY8_MAX_MESSAGE_SIZE + 2),
         true, true},
        {"oversized frame after the connect", hello + CRawSocket::Frame(4, "", 0x7FFFFFFFu), true, true},
        {"a frame cut off by the close", hello + CRawSocket::Frame(4, "abc", 100), true, false},
        {"unknown kind after the connect", hello + CRawSocket::Frame(9, "zz") + CRawSocket::Frame(4, "ok"), true, false},
    };
    std::size_t nCreated = server.rec.Count(DPN_MSGID_CREATE_PLAYER);
    std::size_t nDestroyed = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // The raw socket lives only in this block. Where bHostCloses is false, the peer's
            // close comes when the block ends.
            CRawSocket raw(server.Port());
            ASSERT_TRUE(raw.bConnected);
            raw.Write(c.bytes);
            if (c.bAdmitted)
            {
                ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_CREATE_PLAYER) == nCreated + 1; }));
            }
            // Only the case whose name starts with "unknown" checks that the data after the
            // unknown frame arrives.
            if (std::string(c.name).rfind("unknown", 0) == 0)
            {
                // A kind the session does not use is skipped, and the data behind it arrives.
                ASSERT_TRUE(WaitFor([&] { return !server.rec.Messages(DPN_MSGID_RECEIVE).empty(); }));
                EXPECT_EQ(server.rec.Messages(DPN_MSGID_RECEIVE).back().data, "ok");
            }
            if (c.bHostCloses)
            {
                // An answer containing "<timeout>" means the host did not close the link.
                const std::string answer = raw.ReadToClose();
                EXPECT_EQ(answer.find("<timeout>"), std::string::npos) << "the host kept the link";
            }
        }
        // The counters move after the block, once the raw peer is closed, because each admitted
        // player must also be destroyed.
        if (c.bAdmitted)
        {
            ++nCreated;
            ++nDestroyed;
        }
        // Each admitted player is destroyed exactly once, and the broken connects add no player.
        ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_DESTROY_PLAYER) == nDestroyed; }));
        EXPECT_EQ(server.rec.Count(DPN_MSGID_CREATE_PLAYER), nCreated) << "no player for a broken connect";
    }
    // An honest client still comes in and is heard.
    CTestClient honest;
    ASSERT_EQ(honest.Join(), S_OK);
    honest.Send("still here");
    EXPECT_TRUE(WaitFor([&] { return !server.rec.Messages(DPN_MSGID_RECEIVE).empty() &&
                                     server.rec.Messages(DPN_MSGID_RECEIVE).back().data == "still here"; }));
}

TEST_F(DPlay8Test, LinksWaitingForTheirConnectAreFewAndShortLived)
{
    // 40 links that never send their connect: only the newest 16 are kept, and those only for 5 s; an
    // honest client comes in meanwhile.
    std::vector<std::unique_ptr<CRawSocket>> silent;
    for (int i = 0; i < 40; ++i)
    {
        silent.push_back(std::make_unique<CRawSocket>(server.Port()));
        ASSERT_TRUE(silent.back()->bConnected);
    }
    auto closed = [&] {
        return std::count_if(silent.begin(), silent.end(), [](auto& s) { return s->ClosedByHost(); });
    };
    // Of the 40 links, 24 (all but the 16 newest) must be closed within 2 s. All 40 must be closed
    // within 8 s, which covers the 5 s hold, while the honest client still joins.
    EXPECT_TRUE(WaitFor([&] { return closed() >= 24; }, 2000ms)) << closed() << " closed";
    CTestClient honest;
    EXPECT_EQ(honest.Join(), S_OK);
    EXPECT_TRUE(WaitFor([&] { return closed() == 40; }, 8000ms)) << closed() << " closed";
    ASSERT_EQ(honest.Send("in"), DPNSUCCESS_PENDING);
    // The silent links sent nothing, so the honest client's "in" is the only receive.
    EXPECT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_RECEIVE) == 1; }));
}

TEST_F(DPlay8Test, APeerWhoseCloseComesWithItsConnectHasLeftBeforeTheNextConnectIsTaken)
{
    // The host's worker is held in a handler while one peer sends its connect and closes at once and an
    // honest peer sends its connect behind it; let go, the worker reads both links in one round. The first
    // one's close is there with its connect, so it has left before the second comes in: a host with one seat
    // does not turn the honest one away for a player that is already gone.
    CTestClient finder;
    ASSERT_EQ(finder.Search(L"127.0.0.1"), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return finder.Found(); }));
    const std::string hello = CRawSocket::Connect(APP, finder.rec.m_host.guidInstance, "name");
    std::mutex m;
    std::condition_variable cv;
    bool bRelease = false;
    server.rec.hook = [&](const Message& msg)
    {
        if (msg.id != DPN_MSGID_RECEIVE || msg.data != "hold") return;
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return bRelease; });
    };
    CTestClient holder;
    ASSERT_EQ(holder.Join(), S_OK);
    ASSERT_EQ(holder.Send("hold"), DPNSUCCESS_PENDING);
    // The host's worker is now blocked in the handler for "hold", so the next two links wait in
    // its socket buffers.
    ASSERT_TRUE(WaitFor([&] { return server.rec.m_nInside.load() == 1; }));

    auto tcpInfo = [](int fd)
    {
        tcp_info info{};
        socklen_t len = sizeof info;
        getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len);
        return info;
    };
    CRawSocket quitter(server.Port());
    ASSERT_TRUE(quitter.bConnected && quitter.Write(hello));
    ::shutdown(quitter.fd, SHUT_WR);
    CRawSocket honest(server.Port());
    ASSERT_TRUE(honest.bConnected && honest.Write(hello));
    // Both are in the host's socket buffers once the host's side has acknowledged them.
    ASSERT_TRUE(WaitFor([&] { return tcpInfo(quitter.fd).tcpi_state == TCP_FIN_WAIT2; }));
    ASSERT_TRUE(WaitFor([&] { return tcpInfo(honest.fd).tcpi_unacked == 0; }));
    {
        std::lock_guard<std::mutex> lock(m);
        bRelease = true;
    }
    cv.notify_all();

    // Four players: the host's own, holder, quitter and honest, so the quitter and honest are
    // entries 2 and 3.
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_CREATE_PLAYER) == 4; }));
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_DESTROY_PLAYER) == 1; }));
    const std::vector<Message> created = server.rec.Messages(DPN_MSGID_CREATE_PLAYER);
    const DPNID quitterId = created[2].player, honestId = created[3].player;
    std::vector<std::pair<DWORD, DPNID>> order;
    {
        // m_messages is read directly under the recorder's lock to get the order across message
        // ids, which Messages() filters away.
        std::lock_guard<std::mutex> lock(server.rec.m_lock);
        for (const Message& msg : server.rec.m_messages)
            if (msg.player == quitterId || msg.player == honestId) order.emplace_back(msg.id, msg.player);
    }
    const std::vector<std::pair<DWORD, DPNID>> expected = {{DPN_MSGID_CREATE_PLAYER, quitterId},
                                                           {DPN_MSGID_DESTROY_PLAYER, quitterId},
                                                           {DPN_MSGID_CREATE_PLAYER, honestId}};
    EXPECT_EQ(order, expected);
}

TEST_F(DPlay8Test, APeerThatDoesNotReadIsDroppedOnceTooMuchWaitsForIt)
{
    CTestClient finder;
    ASSERT_EQ(finder.Search(L"127.0.0.1"), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return finder.Found(); }));
    // The raw socket never reads, so whatever the host sends to it fills the socket buffers and
    // then the send queue.
    CRawSocket deaf(server.Port()); // connects, then never reads
    deaf.Write(CRawSocket::Connect(APP, finder.rec.m_host.guidInstance, "name"));
    ASSERT_TRUE(WaitFor([&] { return server.Client() != 0; }));
    const DPNID id = server.Client();

    // Far more than the socket's buffers and the queue take; every send returns, and the player is
    // dropped with the reason that says why, once.
    const std::string data(DPLAY8_MAX_MESSAGE_SIZE, 'd');
    int nSent = 0;
    DWORD maxQueued = 0;
    // Stops when the player is dropped, when a send is refused, or after 100000 sends. The 1 ms
    // pause every 64 sends gives the worker time to move queued bytes toward the socket.
    while (server.rec.Count(DPN_MSGID_DESTROY_PLAYER) == 0 && nSent < 100000)
    {
        if (server.Send(DPNID_ALL_PLAYERS_GROUP, data) != DPNSUCCESS_PENDING) break;
        ++nSent;
        DWORD bytes = 0;
        // maxQueued keeps the largest queue size seen for this player, which must never pass
        // DPLAY8_MAX_SEND_QUEUE.
        if (SUCCEEDED(server.p->GetSendQueueInfo(id, nullptr, &bytes, 0))) maxQueued = std::max(maxQueued, bytes);
        if (nSent % 64 == 0) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(WaitFor([&] { return server.rec.Count(DPN_MSGID_DESTROY_PLAYER) == 1; }));
    EXPECT_EQ(server.rec.Messages(DPN_MSGID_DESTROY_PLAYER)[0].player, id);
    EXPECT_EQ(server.rec.Messages(DPN_MSGID_DESTROY_PLAYER)[0].reason, DPNDESTROYPLAYERREASON_SENDQUEUEFULL);
    EXPECT_LE(maxQueued, DPLAY8_MAX_SEND_QUEUE);
    // The dropped id is gone, so a direct send to it is refused.
    EXPECT_EQ(server.Send(id, data), DPNERR_INVALIDPLAYER);
    EXPECT_TRUE(WaitFor([&] { return deaf.ClosedByHost(); }));

    // A message larger than a session carries is refused at the send.
    EXPECT_EQ(server.Send(DPNID_ALL_PLAYERS_GROUP, std::string(DPLAY8_MAX_MESSAGE_SIZE + 1, 'x')), DPNERR_INVALIDPARAM);
    CTestClient honest;
    ASSERT_EQ(honest.Join(), S_OK);
    EXPECT_EQ(honest.Send(std::string(DPLAY8_MAX_MESSAGE_SIZE + 1, 'x')), DPNERR_INVALIDPARAM);
}

TEST_F(DPlay8Test, SearchesAreAnsweredOnlyInTheFormAClientSendsAndNeverLarger)
{
    // A host whose name is long and wide, and the very bytes a client's search sends, caught on a port of
    // this test's own.
    std::wstring longName;
    // 300 characters, alternating two non-ASCII ones, far longer than what a search answer
    // carries.
    for (int i = 0; i < 300; ++i)
        longName += i % 2 ? L'Ж' : L'\U0001F3B2';
    CTestServer wide;
    // The port is set to 0 before Host so this server takes a free port of its own, apart from the
    // fixture's.
    DPlay8SetPort(0);
    ASSERT_EQ(wide.Host(&CLSID_DP8SP_TCPIP, longName.c_str()), S_OK);
    std::string query;
    {
        // The catcher records the exact bytes a real client's search sends. The searcher is
        // destroyed with the block.
        CSearchCatcher catcher;
        ASSERT_NE(catcher.port, 0);
        DPlay8SetPort(catcher.port);
        CTestClient searcher;
        ASSERT_EQ(searcher.Search(L"127.0.0.1"), DPNSUCCESS_PENDING);
        query = catcher.Catch();
    }
    // At least 20 bytes are needed, because the first refused case keeps the first 20.
    ASSERT_GE(query.size(), 20u);

    const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in host{};
    host.sin_family = AF_INET;
    host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    host.sin_port = htons(wide.Port());
    // Sends q to wide's port and waits 300 ms. An empty string stands for no answer.
    auto ask = [&](const std::string& q) {
        ::sendto(udp, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&host), sizeof host);
        pollfd p{udp, POLLIN, 0};
        if (::poll(&p, 1, 300) != 1) return std::string();
        std::string answer(4096, '\0');
        answer.resize(static_cast<std::size_t>(::recv(udp, answer.data(), answer.size(), 0)));
        return answer;
    };
    const std::string answer = ask(query);
    ASSERT_FALSE(answer.empty()) << "a client's own search is answered";
    EXPECT_LE(answer.size(), query.size()) << "the answer is no larger than the search";

    std::string otherApp = query, paddingSet = query, badMagic = query;
    // Flips one bit of byte 5, the change the case list calls another application. paddingSet
    // changes the last byte and badMagic the first.
    otherApp[5] ^= 1;
    paddingSet.back() = 'x';
    badMagic[0] = 'X';
    const struct
    {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"magic and application alone", query.substr(0, 20)},
        {"one byte short", query.substr(0, query.size() - 1)},
        {"one byte long", query + '\0'},
        {"a larger datagram", query + std::string(1000, '\0')},
        {"another application", otherApp},
        {"padding that is not zero", paddingSet},
        {"another magic", badMagic},
    };
    // Each altered query must get no answer within the 300 ms.
    for (const auto& c : refused)
        EXPECT_EQ(ask(c.bytes), "") << c.name;
    ::close(udp);

    // The name goes as far as a searcher lists it, 63 characters.
    DPlay8SetPort(wide.Port());
    CTestClient searcher;
    ASSERT_EQ(searcher.Search(L"127.0.0.1"), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return searcher.Found(); }));
    EXPECT_EQ(searcher.rec.m_hostName, longName.substr(0, 63));
}
