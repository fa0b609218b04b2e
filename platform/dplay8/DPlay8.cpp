// The session service on POSIX sockets.
//
// A session is one TCP connection per client to the host's port. Every unit on it is a frame: a 32-bit
// little-endian length (the kind byte and the payload), a kind byte and the payload. The client opens with
// CONNECT (application and instance ids), the host answers ACCEPT (the client's and the host's player ids)
// or REJECT; then both send DATA frames, and the host may end a client with DESTROY (its reason bytes).
// Hosts are found over UDP on the same port number: a QUERY names the application, a host of it answers
// with RESPONSE (its instance, its TCP port and its session name).
//
// Each object runs one worker thread that owns its sockets: it polls them and a wake pipe, runs the work
// other threads post, writes the send queues (high, then normal, then low priority; each in order) and calls
// the message handler. Nothing else calls the handler, so handler calls are serial and never nested in a
// send.
#include "platform/dplay8/dplay8.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
enum : BYTE
{
    FRAME_CONNECT = 1,
    FRAME_ACCEPT = 2,
    FRAME_REJECT = 3,
    FRAME_DATA = 4,
    FRAME_DESTROY = 5,
};
constexpr DWORD MAX_DESTROY_DATA = 1024;
constexpr std::size_t MAX_NAME_CHARS = 255; // of a session name a client passes in its connect
// The connect carries the application and instance ids and the session name, up to four bytes a character.
constexpr DWORD MAX_CONNECT_PAYLOAD = 32 + 4 * MAX_NAME_CHARS;
// The length field counts the kind byte and the payload; nothing longer than the longest unit is valid.
constexpr DWORD MAX_FRAME = 1 + std::max({MAX_CONNECT_PAYLOAD, DPLAY8_MAX_MESSAGE_SIZE, MAX_DESTROY_DATA});
constexpr int CONNECT_TIMEOUT_MS = 5000;
// A link must connect within this time of its accept, or it is closed.
constexpr int HANDSHAKE_TIMEOUT_MS = 5000;
// Links accepted but not yet connected; a new one beyond this many closes the oldest, so silent links can
// neither grow the host nor keep an honest client out.
constexpr std::size_t MAX_PENDING_LINKS = 16;
// Bytes read from one link in one round of the worker, so one peer cannot hold up the others or a search.
constexpr std::size_t READ_BUDGET = 64 * 1024;
constexpr DWORD DEFAULT_RETRY_MS = 500;
const char QUERY_MAGIC[4] = {'O', 'R', 'V', 'Q'};
const char RESPONSE_MAGIC[4] = {'O', 'R', 'V', 'R'};
// A searcher lists a session by its first 63 characters, so an answer carries no more of the name.
constexpr std::size_t ANSWER_NAME_CHARS = 63;
// Magic, application, instance, port, name length, the name.
constexpr std::size_t ANSWER_HEAD = 4 + 16 + 16 + 2 + 2;
constexpr std::size_t MAX_ANSWER = ANSWER_HEAD + 4 * ANSWER_NAME_CHARS;
// A search is magic and application padded with zeros to the largest answer: the host answers only such a
// search, so no answer is larger than the datagram that asked for it, whatever address it claims.
constexpr std::size_t QUERY_SIZE = MAX_ANSWER;
constexpr DWORD FIRST_CLIENT_ID = 0x00300001;
constexpr DWORD HOST_PLAYER_ID = 0x00200002;

std::mutex g_settingsLock;
WORD g_wPort = 2302;
std::string g_strBroadcast = "255.255.255.255";

using Clock = std::chrono::steady_clock;

void Put32(std::string& s, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(v >> (8 * i));
}
DWORD Get32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

std::string Frame(BYTE kind, const void* p, std::size_t n)
{
    std::string f;
    f.reserve(5 + n);
    Put32(f, static_cast<DWORD>(n + 1));
    f += static_cast<char>(kind);
    f.append(static_cast<const char*>(p), n);
    return f;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Encodes at most nMax characters of w, fewer when its NUL comes first; null is the empty text.
std::string WideToUtf8(const wchar_t* w, std::size_t nMax)
{
    std::string out;
    for (std::size_t i = 0; w && i < nMax && w[i]; ++i)
    {
        char32_t c = static_cast<char32_t>(w[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'?';
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800)
            out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}

// Decodes UTF-8 from a peer; a byte that does not begin a valid sequence becomes '?'.
std::wstring Utf8ToWide(const std::string& s)
{
    std::wstring out;
    for (std::size_t i = 0; i < s.size();)
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k)
        {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            out += L'?';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

GUID NewGuid()
{
    std::random_device rd;
    GUID g;
    BYTE* p = reinterpret_cast<BYTE*>(&g);
    for (std::size_t i = 0; i < sizeof g; ++i)
        p[i] = static_cast<BYTE>(rd());
    return g;
}

// ------------------------------------------------------------------------------------------------------
class CAddress : public IDirectPlay8Address
{
public:
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        const ULONG n = --m_nRef;
        if (n == 0) delete this;
        return n;
    }
    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid != IID_IDirectPlay8Address)
        {
            *ppv = nullptr;
            return E_NOINTERFACE_;
        }
        AddRef();
        *ppv = this;
        return S_OK;
    }
    HRESULT SetSP(const GUID* pguidSP) override
    {
        if (!pguidSP) return E_POINTER;
        m_sp = *pguidSP;
        m_bHasSP = true;
        return S_OK;
    }
    HRESULT GetSP(GUID* pguidSP) override
    {
        if (!pguidSP) return E_POINTER;
        if (!m_bHasSP) return DPNERR_INVALIDDEVICEADDRESS;
        *pguidSP = m_sp;
        return S_OK;
    }
    HRESULT AddComponent(const wchar_t* pwszName, const void* pvData, DWORD dwDataSize, DWORD dwType) override
    {
        if (!pwszName || !pvData || std::wcscmp(pwszName, DPNA_KEY_HOSTNAME) != 0 || dwType != DPNA_DATATYPE_STRING ||
            dwDataSize < sizeof(wchar_t) || dwDataSize % sizeof(wchar_t) != 0)
            return DPNERR_INVALIDPARAM;
        const wchar_t* p = static_cast<const wchar_t*>(pvData);
        m_strHost = WideToUtf8(p, dwDataSize / sizeof(wchar_t));
        return S_OK;
    }

    // Where the service provider is not TCP/IP the address cannot be used here.
    HRESULT CheckProvider() const
    {
        if (!m_bHasSP) return DPNERR_INVALIDDEVICEADDRESS;
        if (m_sp == CLSID_DP8SP_IPX) return DPNERR_UNSUPPORTED;
        if (m_sp != CLSID_DP8SP_TCPIP) return DPNERR_INVALIDDEVICEADDRESS;
        return S_OK;
    }

    static constexpr HRESULT E_NOINTERFACE_ = static_cast<HRESULT>(0x80004002L);
    std::atomic<ULONG> m_nRef{1};
    GUID m_sp{};
    bool m_bHasSP = false;
    std::string m_strHost;  // from the hostname component
    sockaddr_in m_addr{};   // a resolved host (the sender of an enumeration answer)
    bool m_bHasAddr = false;
};

CAddress* AsAddress(IDirectPlay8Address* p) { return dynamic_cast<CAddress*>(p); }

// ------------------------------------------------------------------------------------------------------
// One TCP link: its socket, what is still to be written and what has been read but not yet framed.
struct CLink
{
    int fd = -1;
    std::string out;          // bytes of the frame being written
    std::deque<std::string> queue[3]; // frames waiting: high, normal, low priority
    DWORD queuedBytes[3] = {};        // payload bytes waiting, per priority
    std::size_t backlog = 0;          // bytes of the waiting frames and of the one being written
    std::string in;                   // read, not yet framed; worker only
    std::size_t inAt = 0;             // where the next frame begins in `in`
    bool bCloseAfterFlush = false;
    DPN_CONNECTION_INFO info{};

    bool HasOutput() const { return !out.empty() || !queue[0].empty() || !queue[1].empty() || !queue[2].empty(); }
    // Queues a frame; false, queuing nothing, when the peer is already too far behind. A session frame of
    // the service itself (bForce: accept, reject, destroy) always goes.
    bool Push(int prio, std::string frame, DWORD dataSize, bool bForce = false)
    {
        if (!bForce && backlog + frame.size() > DPLAY8_MAX_SEND_QUEUE) return false;
        queuedBytes[prio] += dataSize;
        backlog += frame.size();
        queue[prio].push_back(std::move(frame));
        return true;
    }
    void DropQueued()
    {
        for (int p = 0; p < 3; ++p)
        {
            queue[p].clear();
            queuedBytes[p] = 0;
        }
        backlog = out.size();
    }
    void Close()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

int PriorityIndex(DWORD dwFlags)
{
    if (dwFlags & DPNSEND_PRIORITY_HIGH) return 0;
    if (dwFlags & DPNSEND_PRIORITY_LOW) return 2;
    return 1;
}

// Writes what the socket takes; false when the link broke.
bool Flush(CLink& link)
{
    while (link.HasOutput())
    {
        if (link.out.empty())
            for (int p = 0; p < 3; ++p)
                if (!link.queue[p].empty())
                {
                    link.out = std::move(link.queue[p].front());
                    link.queue[p].pop_front();
                    const DWORD n = static_cast<DWORD>(link.out.size() - 5);
                    link.queuedBytes[p] -= std::min(link.queuedBytes[p], n);
                    if (static_cast<BYTE>(link.out[4]) == FRAME_DATA)
                    {
                        link.info.dwBytesSentGuaranteed += n;
                        link.info.dwPacketsSentGuaranteed += 1;
                        (p == 0 ? link.info.dwMessagesTransmittedHighPriority
                         : p == 1 ? link.info.dwMessagesTransmittedNormalPriority
                                  : link.info.dwMessagesTransmittedLowPriority) += 1;
                    }
                    break;
                }
        const ssize_t n = ::send(link.fd, link.out.data(), link.out.size(), MSG_NOSIGNAL);
        if (n < 0)
        {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            if (errno == EINTR) continue;
            return false;
        }
        link.out.erase(0, static_cast<std::size_t>(n));
        link.backlog -= std::min(link.backlog, static_cast<std::size_t>(n));
    }
    return true;
}

// Reads what is there, at most READ_BUDGET bytes; false at the end of the stream or an error. It reads on
// until the socket has nothing more, so a close that came behind the last bytes is seen with them: a peer
// that sends its connect and closes at once has left before the next link's connect is taken.
bool ReadSome(CLink& link)
{
    char buf[16384];
    std::size_t total = 0;
    while (total < READ_BUDGET)
    {
        const ssize_t n = ::recv(link.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
        {
            link.in.append(buf, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) return false;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        if (errno == EINTR) continue;
        return false;
    }
    return true;
}

DWORD MaxPayload(BYTE kind)
{
    if (kind == FRAME_CONNECT) return MAX_CONNECT_PAYLOAD;
    if (kind == FRAME_DATA) return DPLAY8_MAX_MESSAGE_SIZE;
    return MAX_DESTROY_DATA;
}

// The next whole frame of the input: 1 taken (the payload is a view into the input, valid until
// DropTaken), 0 incomplete, -1 malformed: empty, or longer than its kind can be, which the first five bytes
// tell before any more of it is read. Frames are taken by moving an offset, so framing is linear in the
// bytes received however small the frames.
int TakeFrame(CLink& link, BYTE& kind, std::string_view& payload)
{
    const std::size_t left = link.in.size() - link.inAt;
    if (left < 4) return 0;
    const char* p = link.in.data() + link.inAt;
    const DWORD len = Get32(reinterpret_cast<const BYTE*>(p));
    if (len < 1 || len > MAX_FRAME) return -1;
    if (left < 5) return 0;
    kind = static_cast<BYTE>(p[4]);
    if (len - 1 > MaxPayload(kind)) return -1;
    if (left < 4 + static_cast<std::size_t>(len)) return 0;
    payload = std::string_view(p + 5, len - 1);
    link.inAt += 4 + len;
    return 1;
}

// Drops the frames taken from the input in one step; an emptied buffer gives its memory back.
void DropTaken(CLink& link)
{
    link.in.erase(0, link.inAt);
    link.inAt = 0;
    if (link.in.empty() && link.in.capacity() > 4096) std::string().swap(link.in);
}

// A send handed to the worker.
struct COutFrame
{
    int prio;
    std::string frame;
    DWORD dataSize;
};

// ------------------------------------------------------------------------------------------------------
// The worker thread of one object and the work posted to it.
class CWorker
{
public:
    ~CWorker() { Stop(); }

    void Start(std::function<void()> loopBody)
    {
        if (m_thread.joinable()) return;
        if (::pipe(m_wake) != 0) m_wake[0] = m_wake[1] = -1;
        SetNonBlocking(m_wake[0]);
        SetNonBlocking(m_wake[1]);
        m_bStop = false;
        m_thread = std::thread([this, loopBody] {
            while (!m_bStop.load())
                loopBody();
        });
    }
    // Returns false when called on the worker itself (it cannot wait for itself).
    bool Stop()
    {
        if (!m_thread.joinable()) return true;
        if (std::this_thread::get_id() == m_thread.get_id()) return false;
        m_bStop = true;
        Wake();
        m_thread.join();
        for (int& fd : m_wake)
        {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
        return true;
    }
    bool OnWorker() const { return std::this_thread::get_id() == m_thread.get_id(); }
    void Wake()
    {
        if (m_wake[1] >= 0)
        {
            const char c = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
        }
    }
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> lock(m_postLock);
            m_posted.push_back(std::move(work));
        }
        Wake();
    }
    // Runs the work on the worker and returns once it has run; at once on the worker itself, or when no
    // worker runs.
    void Run(const std::function<void()>& work)
    {
        if (!m_thread.joinable() || OnWorker())
        {
            work();
            return;
        }
        std::promise<void> done;
        std::future<void> ran = done.get_future();
        Post(
            [&]
            {
                work();
                done.set_value();
            });
        ran.wait();
    }
    int WakeFd() const { return m_wake[0]; }
    void Drain()
    {
        char buf[256];
        while (m_wake[0] >= 0 && ::read(m_wake[0], buf, sizeof buf) > 0)
        {
        }
        std::deque<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(m_postLock);
            work.swap(m_posted);
        }
        for (auto& w : work)
            w();
    }
    bool Stopping() const { return m_bStop.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    int m_wake[2] = {-1, -1};
    std::mutex m_postLock;
    std::deque<std::function<void()>> m_posted;
};

// Gives the worker a moment to write what is queued; a peer that takes nothing does not hold the close.
constexpr int CLOSE_FLUSH_MS = 1000;
void WaitFlushed(const std::function<bool()>& flushed)
{
    const auto stop = Clock::now() + std::chrono::milliseconds(CLOSE_FLUSH_MS);
    while (!flushed() && Clock::now() < stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int UdpSocket(WORD port, bool bBroadcast)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    const int one = 1;
    if (bBroadcast) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        ::close(fd);
        return -1;
    }
    SetNonBlocking(fd);
    return fd;
}

// ------------------------------------------------------------------------------------------------------
class CClient : public IDirectPlay8Client
{
public:
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        const ULONG n = --m_nRef;
        if (n == 0)
        {
            Close(0);
            delete this;
        }
        return n;
    }

    HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD) override
    {
        if (!pfn) return DPNERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_pfn) return DPNERR_ALREADYINITIALIZED;
        m_pfn = pfn;
        m_pvContext = pvUserContext;
        m_worker.Start([this] { RunOnce(); });
        return S_OK;
    }

    HRESULT EnumHosts(const DPN_APPLICATION_DESC* pDesc, IDirectPlay8Address* pAddrHost,
                      IDirectPlay8Address* pDeviceInfo, void*, DWORD, DWORD, DWORD dwRetryInterval, DWORD,
                      void* pvUserContext, DPNHANDLE* pAsyncHandle, DWORD) override
    {
        CAddress* pHost = AsAddress(pAddrHost);
        CAddress* pDevice = AsAddress(pDeviceInfo);
        if (!pDesc || !pHost || !pDevice || !pAsyncHandle) return DPNERR_INVALIDPARAM;
        if (!m_pfn) return DPNERR_UNINITIALIZED;
        if (const HRESULT hr = pDevice->CheckProvider(); FAILED(hr)) return hr;
        if (const HRESULT hr = pHost->CheckProvider(); FAILED(hr)) return hr;

        const int fd = UdpSocket(0, true);
        if (fd < 0) return DPNERR_INVALIDDEVICEADDRESS;
        const DPNHANDLE handle = ++m_nLastHandle;
        std::string host = pHost->m_strHost;
        WORD port;
        std::string broadcast;
        {
            std::lock_guard<std::mutex> lock(g_settingsLock);
            port = g_wPort;
            broadcast = g_strBroadcast;
        }
        const GUID app = pDesc->guidApplication;
        const DWORD retry = dwRetryInterval ? dwRetryInterval : DEFAULT_RETRY_MS;
        m_worker.Post([=, this] {
            CloseEnum();
            m_enumFd = fd;
            m_enumHandle = handle;
            m_enumApp = app;
            m_enumRetry = retry;
            m_pvEnumContext = pvUserContext;
            m_bEnumHaveTarget = host.empty();
            m_enumTarget = sockaddr_in{};
            m_enumTarget.sin_family = AF_INET;
            m_enumTarget.sin_port = htons(port);
            inet_pton(AF_INET, broadcast.c_str(), &m_enumTarget.sin_addr);
            m_nextQuery = Clock::now();
        });
        if (!host.empty())
        {
            // A name is resolved on a thread of its own: neither the caller nor the worker waits for it.
            std::lock_guard<std::mutex> lock(m_resolverLock);
            m_resolvers.emplace_back([this, host, port, handle] {
                addrinfo hints{};
                hints.ai_family = AF_INET;
                hints.ai_socktype = SOCK_DGRAM;
                addrinfo* res = nullptr;
                sockaddr_in target{};
                const bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &res) == 0 && res;
                if (ok) target = *reinterpret_cast<sockaddr_in*>(res->ai_addr);
                if (res) freeaddrinfo(res);
                target.sin_port = htons(port);
                if (ok && !m_bClosing.load())
                    m_worker.Post([this, target, handle] {
                        if (m_enumHandle != handle) return;
                        m_enumTarget = target;
                        m_bEnumHaveTarget = true;
                        m_nextQuery = Clock::now();
                    });
                else if (!ok && !m_bClosing.load())
                    m_worker.Post(
                        [this, handle]
                        {
                            // Nobody can be asked: the search ends and says why.
                            if (m_enumHandle != handle || m_nCancelled.load() == handle) return;
                            void* pvContext = m_pvEnumContext;
                            CloseEnum();
                            DPNMSG_ASYNC_OP_COMPLETE msg{sizeof msg, handle, pvContext,
                                                         DPNERR_INVALIDHOSTADDRESS};
                            Call(DPN_MSGID_ASYNC_OP_COMPLETE, &msg);
                        });
            });
        }
        *pAsyncHandle = handle;
        return DPNSUCCESS_PENDING;
    }

    HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD) override
    {
        m_nCancelled = hAsyncHandle; // no answer of that search reaches the handler from now on
        // The search's socket goes with it, before this returns. The worker closes it, after the answer it
        // may be giving the handler: a socket its poll waits on would outlive a close from here until the
        // poll returns.
        m_worker.Run(
            [this, hAsyncHandle]
            {
                if (m_enumHandle == hAsyncHandle) CloseEnum();
            });
        return S_OK;
    }

    HRESULT Connect(const DPN_APPLICATION_DESC* pDesc, IDirectPlay8Address* pHostAddr,
                    IDirectPlay8Address* pDeviceInfo, const void*, const void*, const void*, DWORD, void*,
                    DPNHANDLE*, DWORD dwFlags) override
    {
        CAddress* pHost = AsAddress(pHostAddr);
        CAddress* pDevice = AsAddress(pDeviceInfo);
        if (!pDesc || !pHost || !(dwFlags & DPNCONNECT_SYNC)) return DPNERR_INVALIDPARAM;
        if (!m_pfn) return DPNERR_UNINITIALIZED;
        if (pDevice)
            if (const HRESULT hr = pDevice->CheckProvider(); FAILED(hr)) return hr;
        if (!pHost->m_bHasAddr) return DPNERR_INVALIDHOSTADDRESS;
        if (m_bConnecting.exchange(true)) return DPNERR_ALREADYINITIALIZED;
        const HRESULT hr = ConnectNow(*pDesc, pHost->m_addr);
        if (FAILED(hr)) m_bConnecting = false;
        return hr;
    }

    HRESULT Send(const DPN_BUFFER_DESC* prg, DWORD cBuffers, DWORD, void*, DPNHANDLE* phAsync, DWORD dwFlags) override
    {
        if (!prg && cBuffers) return DPNERR_INVALIDPARAM;
        std::string payload;
        for (DWORD i = 0; i < cBuffers; ++i)
            payload.append(reinterpret_cast<const char*>(prg[i].pBufferData), prg[i].dwBufferSize);
        if (payload.size() > DPLAY8_MAX_MESSAGE_SIZE) return DPNERR_INVALIDPARAM;
        {
            // The worker moves it to the link: the sender never waits while the worker reads or writes.
            std::lock_guard<std::mutex> lock(m_outLock);
            if (!m_bCanSend) return DPNERR_NOCONNECTION;
            m_outbox.push_back({PriorityIndex(dwFlags), Frame(FRAME_DATA, payload.data(), payload.size()),
                                static_cast<DWORD>(payload.size())});
        }
        m_worker.Wake();
        if (phAsync) *phAsync = 0;
        return DPNSUCCESS_PENDING;
    }

    HRESULT GetConnectionInfo(DPN_CONNECTION_INFO* pInfo, DWORD) override
    {
        if (!pInfo) return DPNERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_link.fd < 0) return DPNERR_NOCONNECTION;
        const DWORD size = pInfo->dwSize;
        *pInfo = m_link.info;
        pInfo->dwSize = size;
        return S_OK;
    }

    HRESULT GetSendQueueInfo(DWORD* pdwNumMsgs, DWORD* pdwNumBytes, DWORD dwFlags) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_link.fd < 0) return DPNERR_NOCONNECTION;
        DWORD msgs = 0, bytes = 0;
        const DWORD flags[3] = {DPNGETSENDQUEUEINFO_PRIORITY_HIGH, DPNGETSENDQUEUEINFO_PRIORITY_NORMAL,
                                DPNGETSENDQUEUEINFO_PRIORITY_LOW};
        for (int p = 0; p < 3; ++p)
            if (dwFlags == 0 || (dwFlags & flags[p]))
            {
                msgs += static_cast<DWORD>(m_link.queue[p].size());
                bytes += m_link.queuedBytes[p];
            }
        if (pdwNumMsgs) *pdwNumMsgs = msgs;
        if (pdwNumBytes) *pdwNumBytes = bytes;
        return S_OK;
    }

    HRESULT Close(DWORD) override
    {
        if (m_worker.OnWorker()) return DPNERR_INVALIDPARAM; // never from inside the handler
        m_bClosing = true;
        // What was sent before the close still goes out (the last move of a game, a parting chat line).
        WaitFlushed([this] {
            {
                std::lock_guard<std::mutex> out(m_outLock);
                if (m_bCanSend && !m_outbox.empty()) return false;
            }
            std::lock_guard<std::mutex> lock(m_lock);
            return m_link.fd < 0 || m_bTerminated || !m_link.HasOutput();
        });
        m_worker.Stop();
        {
            std::lock_guard<std::mutex> lock(m_resolverLock);
            for (std::thread& t : m_resolvers)
                if (t.joinable()) t.join();
            m_resolvers.clear();
        }
        CloseEnum();
        {
            std::lock_guard<std::mutex> out(m_outLock);
            m_bCanSend = false;
            m_outbox.clear();
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_link.Close();
        m_pfn = nullptr;
        return S_OK;
    }

private:
    HRESULT ConnectNow(const DPN_APPLICATION_DESC& desc, sockaddr_in addr)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return DPNERR_NORESPONSE;
        SetNonBlocking(fd);
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS)
        {
            ::close(fd);
            return DPNERR_NORESPONSE;
        }
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (::poll(&p, 1, CONNECT_TIMEOUT_MS) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err)
        {
            ::close(fd);
            return DPNERR_NORESPONSE;
        }
        std::string hello(reinterpret_cast<const char*>(&desc.guidApplication), sizeof(GUID));
        hello.append(reinterpret_cast<const char*>(&desc.guidInstance), sizeof(GUID));
        hello += WideToUtf8(desc.pwszSessionName, MAX_NAME_CHARS);
        CLink link;
        link.fd = fd;
        link.Push(1, Frame(FRAME_CONNECT, hello.data(), hello.size()), 0, true);
        const auto deadline = Clock::now() + std::chrono::milliseconds(CONNECT_TIMEOUT_MS);
        BYTE kind = 0;
        std::string_view view;
        std::string payload;
        for (;;)
        {
            if (!Flush(link))
                return link.Close(), DPNERR_NORESPONSE;
            const int r = TakeFrame(link, kind, view);
            if (r > 0) payload.assign(view);
            if (r < 0) return link.Close(), DPNERR_NORESPONSE;
            if (r > 0) break;
            const int ms = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (ms <= 0) return link.Close(), DPNERR_NORESPONSE;
            pollfd q{fd, static_cast<short>(POLLIN | (link.HasOutput() ? POLLOUT : 0)), 0};
            if (::poll(&q, 1, ms) < 0 && errno != EINTR) return link.Close(), DPNERR_NORESPONSE;
            if ((q.revents & (POLLIN | POLLHUP | POLLERR)) && !ReadSome(link) && link.in.size() < 5)
                return link.Close(), DPNERR_NORESPONSE;
        }
        if (kind == FRAME_REJECT) return link.Close(), DPNERR_HOSTREJECTEDCONNECTION;
        if (kind != FRAME_ACCEPT || payload.size() < 8) return link.Close(), DPNERR_NORESPONSE;
        m_hostId = Get32(reinterpret_cast<const BYTE*>(payload.data()) + 4);
        DropTaken(link);
        {
            // What arrived behind the answer stays in the input and is handled by the worker.
            std::lock_guard<std::mutex> lock(m_lock);
            m_link.fd = link.fd;
            m_link.in = std::move(link.in);
            m_link.inAt = 0;
            m_bTerminated = false;
        }
        {
            std::lock_guard<std::mutex> out(m_outLock);
            m_bCanSend = true;
        }
        m_worker.Wake();
        return S_OK;
    }

    void CloseEnum()
    {
        if (m_enumFd >= 0) ::close(m_enumFd);
        m_enumFd = -1;
        m_enumHandle = 0;
    }

    void Call(DWORD id, void* pMsg)
    {
        if (m_pfn) m_pfn(m_pvContext, id, pMsg);
    }

    // pData: what the host passed when it dropped this client; null when the link just ended.
    void Terminate(const std::string* pData)
    {
        {
            std::lock_guard<std::mutex> out(m_outLock);
            m_bCanSend = false;
            m_outbox.clear();
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_bTerminated) return;
            m_bTerminated = true;
            m_link.Close();
            m_link.DropQueued();
            m_link.out.clear();
            m_link.backlog = 0;
            m_link.in.clear();
            m_link.inAt = 0;
        }
        std::string copy = pData ? *pData : std::string();
        DPNMSG_TERMINATE_SESSION msg{sizeof msg, pData ? DPNERR_HOSTREJECTEDCONNECTION : DPNERR_CONNECTIONLOST,
                                     copy.empty() ? nullptr : copy.data(), static_cast<DWORD>(copy.size())};
        Call(DPN_MSGID_TERMINATE_SESSION, &msg);
    }

    void RunOnce()
    {
        std::vector<pollfd> fds;
        fds.push_back({m_worker.WakeFd(), POLLIN, 0});
        int linkFd;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            linkFd = m_bTerminated ? -1 : m_link.fd;
            if (linkFd >= 0) fds.push_back({linkFd, static_cast<short>(POLLIN | (m_link.HasOutput() ? POLLOUT : 0)), 0});
        }
        if (m_enumFd >= 0) fds.push_back({m_enumFd, POLLIN, 0});
        int timeout = -1;
        if (m_enumFd >= 0 && m_bEnumHaveTarget)
            timeout = std::max<int>(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            m_nextQuery - Clock::now())
                                                            .count()));
        // Bytes already read behind the connect answer are handled without waiting.
        bool bPendingInput;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            bPendingInput = linkFd >= 0 && m_link.in.size() - m_link.inAt >= 5;
        }
        if (bPendingInput) timeout = 0;
        ::poll(fds.data(), fds.size(), timeout);
        m_worker.Drain();
        if (m_worker.Stopping()) return;

        {
            // A link connected while the poll ran is served now: a send made meanwhile woke the poll above,
            // and none may wait for the next wake.
            std::lock_guard<std::mutex> lock(m_lock);
            linkFd = m_bTerminated ? -1 : m_link.fd;
        }
        if (linkFd >= 0) ServiceLink(linkFd);
        if (m_enumFd >= 0) ServiceEnum();
    }

    void ServiceLink(int fd)
    {
        bool bBroken = false;
        {
            std::vector<COutFrame> outbox;
            {
                std::lock_guard<std::mutex> out(m_outLock);
                outbox.swap(m_outbox);
            }
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_link.fd != fd) return;
            for (COutFrame& f : outbox)
                if (!m_link.Push(f.prio, std::move(f.frame), f.dataSize))
                {
                    // The host takes nothing while this end's sends pile up: the session is lost.
                    bBroken = true;
                    break;
                }
            if (!bBroken && !Flush(m_link)) bBroken = true;
        }
        if (bBroken) return Terminate(nullptr);

        // The input is the worker's alone: it is read and framed without the lock, and each message goes
        // to the handler as it is framed.
        if (!ReadSome(m_link)) bBroken = true;
        BYTE kind;
        std::string_view payload;
        int r;
        while ((r = TakeFrame(m_link, kind, payload)) != 0)
        {
            if (r < 0)
            {
                bBroken = true;
                break;
            }
            if (kind == FRAME_DATA)
            {
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_link.info.dwBytesReceivedGuaranteed += static_cast<DWORD>(payload.size());
                    m_link.info.dwPacketsReceivedGuaranteed += 1;
                    m_link.info.dwMessagesReceived += 1;
                }
                DPNMSG_RECEIVE msg{sizeof msg, m_hostId, nullptr,
                                   reinterpret_cast<BYTE*>(const_cast<char*>(payload.data())),
                                   static_cast<DWORD>(payload.size()), 0};
                Call(DPN_MSGID_RECEIVE, &msg);
            }
            else if (kind == FRAME_DESTROY)
            {
                const std::string destroy(payload.substr(0, MAX_DESTROY_DATA));
                return Terminate(&destroy);
            }
        }
        DropTaken(m_link);
        if (bBroken) Terminate(nullptr);
    }

    void ServiceEnum()
    {
        if (m_bEnumHaveTarget && Clock::now() >= m_nextQuery)
        {
            std::string q(QUERY_MAGIC, 4);
            q.append(reinterpret_cast<const char*>(&m_enumApp), sizeof(GUID));
            q.resize(QUERY_SIZE, '\0');
            ::sendto(m_enumFd, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&m_enumTarget), sizeof m_enumTarget);
            m_nextQuery = Clock::now() + std::chrono::milliseconds(m_enumRetry);
        }
        for (;;)
        {
            BYTE buf[2048];
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = ::recvfrom(m_enumFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n <= 0) break;
            if (n < static_cast<ssize_t>(ANSWER_HEAD) || std::memcmp(buf, RESPONSE_MAGIC, 4) != 0) continue;
            GUID app, instance;
            std::memcpy(&app, buf + 4, sizeof app);
            std::memcpy(&instance, buf + 20, sizeof instance);
            if (app != m_enumApp) continue;
            const WORD port = static_cast<WORD>(buf[36] | buf[37] << 8);
            const std::size_t nameLen = std::min<std::size_t>(buf[38] | buf[39] << 8, static_cast<std::size_t>(n) - 40);
            std::wstring name = Utf8ToWide(std::string(reinterpret_cast<const char*>(buf + 40), nameLen));
            if (m_nCancelled.load() == m_enumHandle) continue;

            DPN_APPLICATION_DESC desc{};
            desc.dwSize = sizeof desc;
            desc.dwFlags = DPNSESSION_CLIENT_SERVER;
            desc.guidApplication = app;
            desc.guidInstance = instance;
            desc.pwszSessionName = name.empty() ? nullptr : name.data();
            CAddress* pSender = new CAddress;
            pSender->SetSP(&CLSID_DP8SP_TCPIP);
            pSender->m_addr = from;
            pSender->m_addr.sin_port = htons(port);
            pSender->m_bHasAddr = true;
            CAddress* pDevice = new CAddress;
            pDevice->SetSP(&CLSID_DP8SP_TCPIP);
            DPNMSG_ENUM_HOSTS_RESPONSE msg{sizeof msg, &desc, pSender, pDevice, nullptr, 0, m_pvEnumContext, 0};
            Call(DPN_MSGID_ENUM_HOSTS_RESPONSE, &msg);
            pSender->Release();
            pDevice->Release();
        }
    }

    std::atomic<ULONG> m_nRef{1};
    PFNDPNMESSAGEHANDLER m_pfn = nullptr;
    void* m_pvContext = nullptr;
    CWorker m_worker;
    std::atomic<bool> m_bClosing{false};
    std::atomic<bool> m_bConnecting{false};

    std::mutex m_lock; // the link's socket, queues and statistics
    CLink m_link;
    bool m_bTerminated = false;
    DPNID m_hostId = 0;

    // Sends waiting for the worker to queue them on the link.
    std::mutex m_outLock;
    std::vector<COutFrame> m_outbox;
    bool m_bCanSend = false;

    // The search, owned by the worker.
    std::atomic<DPNHANDLE> m_nLastHandle{0};
    std::atomic<DPNHANDLE> m_nCancelled{0};
    int m_enumFd = -1;
    DPNHANDLE m_enumHandle = 0;
    GUID m_enumApp{};
    DWORD m_enumRetry = DEFAULT_RETRY_MS;
    void* m_pvEnumContext = nullptr;
    bool m_bEnumHaveTarget = false;
    sockaddr_in m_enumTarget{};
    Clock::time_point m_nextQuery{};
    std::mutex m_resolverLock;
    std::vector<std::thread> m_resolvers;
};

// ------------------------------------------------------------------------------------------------------
class CServer : public IDirectPlay8Server
{
public:
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        const ULONG n = --m_nRef;
        if (n == 0)
        {
            Close(0);
            delete this;
        }
        return n;
    }

    HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD) override
    {
        if (!pfn) return DPNERR_INVALIDPARAM;
        if (m_pfn) return DPNERR_ALREADYINITIALIZED;
        m_pfn = pfn;
        m_pvContext = pvUserContext;
        return S_OK;
    }

    HRESULT Host(const DPN_APPLICATION_DESC* pDesc, IDirectPlay8Address** prgpDeviceInfo, DWORD cDeviceInfo,
                 const void*, const void*, void* pvPlayerContext, DWORD) override
    {
        if (!pDesc || !prgpDeviceInfo || cDeviceInfo < 1) return DPNERR_INVALIDPARAM;
        if (!m_pfn) return DPNERR_UNINITIALIZED;
        if (m_listenFd >= 0) return DPNERR_ALREADYINITIALIZED;
        for (DWORD i = 0; i < cDeviceInfo; ++i)
        {
            CAddress* pDevice = AsAddress(prgpDeviceInfo[i]);
            if (!pDevice) return DPNERR_INVALIDDEVICEADDRESS;
            if (const HRESULT hr = pDevice->CheckProvider(); FAILED(hr)) return hr;
        }
        WORD port;
        {
            std::lock_guard<std::mutex> lock(g_settingsLock);
            port = g_wPort;
        }
        // The TCP port and the UDP port of the same number; a free port is looked for when none is given.
        for (int attempt = 0; attempt < 20 && m_listenFd < 0; ++attempt)
        {
            const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
            if (tcp < 0) return DPNERR_INVALIDDEVICEADDRESS;
            const int one = 1;
            setsockopt(tcp, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_ANY);
            a.sin_port = htons(port);
            socklen_t len = sizeof a;
            if (::bind(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(tcp, SOMAXCONN) != 0 ||
                getsockname(tcp, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            {
                ::close(tcp);
                if (port != 0) return DPNERR_INVALIDDEVICEADDRESS;
                continue;
            }
            const int udp = UdpSocket(ntohs(a.sin_port), false);
            if (udp < 0)
            {
                ::close(tcp);
                if (port != 0) return DPNERR_INVALIDDEVICEADDRESS;
                continue;
            }
            SetNonBlocking(tcp);
            m_listenFd = tcp;
            m_udpFd = udp;
            m_wPort = ntohs(a.sin_port);
        }
        if (m_listenFd < 0) return DPNERR_INVALIDDEVICEADDRESS;
        m_app = pDesc->guidApplication;
        m_instance = NewGuid();
        m_pvHostContext = pvPlayerContext;
        {
            // The one answer to every search: the name as far as a searcher lists it.
            const std::string name = WideToUtf8(pDesc->pwszSessionName, ANSWER_NAME_CHARS);
            m_answer.assign(RESPONSE_MAGIC, 4);
            m_answer.append(reinterpret_cast<const char*>(&m_app), sizeof(GUID));
            m_answer.append(reinterpret_cast<const char*>(&m_instance), sizeof(GUID));
            m_answer += static_cast<char>(m_wPort & 0xFF);
            m_answer += static_cast<char>(m_wPort >> 8);
            m_answer += static_cast<char>(name.size() & 0xFF);
            m_answer += static_cast<char>(name.size() >> 8);
            m_answer += name;
        }
        {
            std::lock_guard<std::mutex> out(m_outLock);
            m_bHosting = true;
        }
        m_worker.Start([this] { RunOnce(); });
        m_worker.Post([this] {
            DPNMSG_CREATE_PLAYER msg{sizeof msg, HOST_PLAYER_ID, m_pvHostContext};
            Call(DPN_MSGID_CREATE_PLAYER, &msg);
        });
        return S_OK;
    }

    HRESULT SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prg, DWORD cBuffers, DWORD, void*, DPNHANDLE* phAsync,
                   DWORD dwFlags) override
    {
        if (!prg && cBuffers) return DPNERR_INVALIDPARAM;
        std::string payload;
        for (DWORD i = 0; i < cBuffers; ++i)
            payload.append(reinterpret_cast<const char*>(prg[i].pBufferData), prg[i].dwBufferSize);
        if (payload.size() > DPLAY8_MAX_MESSAGE_SIZE) return DPNERR_INVALIDPARAM;
        std::string frame = Frame(FRAME_DATA, payload.data(), payload.size());
        {
            // The worker moves it to the links: the sender never waits while the worker reads or writes.
            std::lock_guard<std::mutex> lock(m_outLock);
            if (!m_bHosting) return DPNERR_NOCONNECTION;
            if (dpnid != DPNID_ALL_PLAYERS_GROUP && !m_sendable.count(dpnid)) return DPNERR_INVALIDPLAYER;
            m_outbox.push_back({dpnid, PriorityIndex(dwFlags), std::move(frame), static_cast<DWORD>(payload.size()), false});
        }
        m_worker.Wake();
        if (phAsync) *phAsync = 0;
        return DPNSUCCESS_PENDING;
    }

    HRESULT DestroyClient(DPNID dpnid, const void* pvData, DWORD dwSize, DWORD) override
    {
        if (!pvData && dwSize) return DPNERR_INVALIDPARAM;
        {
            std::lock_guard<std::mutex> lock(m_outLock);
            if (!m_sendable.erase(dpnid)) return DPNERR_INVALIDPLAYER;
            // What was still waiting for it is dropped; the player leaves once the destroy frame is out,
            // and its destroy message comes from the worker, after the running handler call.
            m_outbox.push_back({dpnid, 0, Frame(FRAME_DESTROY, pvData, std::min(dwSize, MAX_DESTROY_DATA)), 0, true});
        }
        m_worker.Wake();
        return S_OK;
    }

    HRESULT GetConnectionInfo(DPNID dpnid, DPN_CONNECTION_INFO* pInfo, DWORD) override
    {
        if (!pInfo) return DPNERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_players.find(dpnid);
        if (it == m_players.end() || !it->second.bAdmitted) return DPNERR_INVALIDPLAYER;
        const DWORD size = pInfo->dwSize;
        *pInfo = it->second.link.info;
        pInfo->dwSize = size;
        return S_OK;
    }

    HRESULT GetSendQueueInfo(DPNID dpnid, DWORD* pdwNumMsgs, DWORD* pdwNumBytes, DWORD dwFlags) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_players.find(dpnid);
        if (it == m_players.end() || !it->second.bAdmitted) return DPNERR_INVALIDPLAYER;
        const CLink& link = it->second.link;
        DWORD msgs = 0, bytes = 0;
        const DWORD flags[3] = {DPNGETSENDQUEUEINFO_PRIORITY_HIGH, DPNGETSENDQUEUEINFO_PRIORITY_NORMAL,
                                DPNGETSENDQUEUEINFO_PRIORITY_LOW};
        for (int p = 0; p < 3; ++p)
            if (dwFlags == 0 || (dwFlags & flags[p]))
            {
                msgs += static_cast<DWORD>(link.queue[p].size());
                bytes += link.queuedBytes[p];
            }
        if (pdwNumMsgs) *pdwNumMsgs = msgs;
        if (pdwNumBytes) *pdwNumBytes = bytes;
        return S_OK;
    }

    HRESULT Close(DWORD) override
    {
        if (m_worker.OnWorker()) return DPNERR_INVALIDPARAM; // never from inside the handler
        WaitFlushed([this] {
            {
                std::lock_guard<std::mutex> out(m_outLock);
                if (!m_outbox.empty()) return false;
            }
            std::lock_guard<std::mutex> lock(m_lock);
            for (auto& [id, player] : m_players)
                if (player.link.fd >= 0 && player.link.HasOutput()) return false;
            return true;
        });
        m_worker.Stop();
        {
            std::lock_guard<std::mutex> out(m_outLock);
            m_outbox.clear();
            m_sendable.clear();
            m_bHosting = false;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [id, player] : m_players)
            player.link.Close();
        m_players.clear();
        if (m_listenFd >= 0) ::close(m_listenFd);
        if (m_udpFd >= 0) ::close(m_udpFd);
        m_listenFd = m_udpFd = -1;
        m_wPort = 0;
        m_pfn = nullptr;
        return S_OK;
    }

    WORD HostPort() const { return m_wPort; }

private:
    // A player's link. The worker alone adds and erases players and reads their input; other threads see
    // the map, the queues and the statistics only under m_lock.
    struct CPlayer
    {
        CLink link;
        bool bAdmitted = false;
        bool bDestroyed = false;
        bool bRemoved = false; // its destroy message was given
        void* pvContext = nullptr;
        Clock::time_point since = Clock::now();
        Clock::time_point removedAt{};
    };

    // A send or a destroy handed to the worker.
    struct COutItem
    {
        DPNID to;
        int prio;
        std::string frame;
        DWORD dataSize;
        bool bDestroy;
    };

    void Call(DWORD id, void* pMsg)
    {
        if (m_pfn) m_pfn(m_pvContext, id, pMsg);
    }

    bool IsSendable(DPNID dpnid)
    {
        std::lock_guard<std::mutex> out(m_outLock);
        return m_sendable.count(dpnid) != 0;
    }

    // Tells the handler a player left, once, and drops it. Worker only.
    void RemovePlayer(DPNID dpnid, DWORD dwReason)
    {
        void* pvContext = nullptr;
        bool bWasAdmitted = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            auto it = m_players.find(dpnid);
            if (it == m_players.end() || it->second.bRemoved) return;
            it->second.bRemoved = true;
            it->second.removedAt = Clock::now();
            bWasAdmitted = it->second.bAdmitted;
            pvContext = it->second.pvContext;
            if (!it->second.link.bCloseAfterFlush || !it->second.link.HasOutput())
            {
                it->second.link.Close();
                m_players.erase(it);
            }
        }
        {
            std::lock_guard<std::mutex> out(m_outLock);
            m_sendable.erase(dpnid);
        }
        if (!bWasAdmitted) return;
        DPNMSG_DESTROY_PLAYER msg{sizeof msg, dpnid, pvContext, dwReason};
        Call(DPN_MSGID_DESTROY_PLAYER, &msg);
    }

    // Queues what the other threads and the handler sent. A player with more than DPLAY8_MAX_SEND_QUEUE
    // bytes waiting is dropped at once, with all that waited for it.
    void ApplyOutbox()
    {
        std::vector<COutItem> items;
        {
            std::lock_guard<std::mutex> out(m_outLock);
            items.swap(m_outbox);
        }
        if (items.empty()) return;
        std::vector<DPNID> destroyed, behind;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            auto push = [&](DPNID id, CPlayer& player, const COutItem& item) {
                if (!player.bAdmitted || player.bDestroyed || player.bRemoved || player.link.fd < 0) return;
                if (player.link.Push(item.prio, item.frame, item.dataSize)) return;
                player.bDestroyed = true;
                player.link.DropQueued();
                player.link.out.clear();
                player.link.backlog = 0;
                player.link.Close();
                behind.push_back(id);
            };
            for (COutItem& item : items)
            {
                if (item.to == DPNID_ALL_PLAYERS_GROUP && !item.bDestroy)
                {
                    for (auto& [id, player] : m_players)
                        push(id, player, item);
                    continue;
                }
                auto it = m_players.find(item.to);
                if (it == m_players.end()) continue;
                if (!item.bDestroy)
                {
                    push(item.to, it->second, item);
                    continue;
                }
                CPlayer& player = it->second;
                if (player.bDestroyed || player.bRemoved) continue;
                player.bDestroyed = true;
                player.link.DropQueued();
                player.link.Push(0, std::move(item.frame), 0, true);
                player.link.bCloseAfterFlush = true;
                destroyed.push_back(item.to);
            }
        }
        for (DPNID id : destroyed)
            RemovePlayer(id, DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER);
        for (DPNID id : behind)
            RemovePlayer(id, DPNDESTROYPLAYERREASON_SENDQUEUEFULL);
    }

    void RunOnce()
    {
        std::vector<pollfd> fds;
        std::vector<DPNID> ids;
        fds.push_back({m_worker.WakeFd(), POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        fds.push_back({m_udpFd, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (auto& [id, player] : m_players)
            {
                if (player.link.fd < 0) continue;
                // A removed player is not read any more, only given its last frames.
                const short events = static_cast<short>((player.bRemoved ? 0 : POLLIN) |
                                                        (player.link.HasOutput() ? POLLOUT : 0));
                fds.push_back({player.link.fd, events, 0});
                ids.push_back(id);
            }
        }
        ::poll(fds.data(), fds.size(), 500);
        m_worker.Drain();
        if (m_worker.Stopping()) return;
        ApplyOutbox();
        if (fds[2].revents & POLLIN) AnswerQueries();
        // Links already here are served before new ones come in, so a link's connect is read before
        // a burst of newcomers could push it out.
        for (DPNID id : ids)
            ServicePlayer(id);
        if (fds[1].revents & POLLIN) AcceptAll();
    }

    void AcceptAll()
    {
        for (std::size_t i = 0; i < MAX_PENDING_LINKS; ++i)
        {
            const int fd = ::accept(m_listenFd, nullptr, nullptr);
            if (fd < 0) return;
            SetNonBlocking(fd);
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard<std::mutex> lock(m_lock);
            std::size_t nPending = 0;
            auto oldest = m_players.end();
            for (auto it = m_players.begin(); it != m_players.end(); ++it)
                if (!it->second.bAdmitted)
                {
                    ++nPending;
                    if (oldest == m_players.end() || it->second.since < oldest->second.since) oldest = it;
                }
            if (nPending >= MAX_PENDING_LINKS)
            {
                oldest->second.link.Close();
                m_players.erase(oldest);
            }
            CPlayer& player = m_players[m_nNextId++];
            player.link.fd = fd;
        }
    }

    // Answers searches for this application that have exactly the form a client sends; anything else,
    // however close, gets no answer.
    void AnswerQueries()
    {
        static const char zeros[QUERY_SIZE] = {};
        for (;;)
        {
            BYTE buf[QUERY_SIZE + 1];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(m_udpFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) return;
            if (static_cast<std::size_t>(n) != QUERY_SIZE || std::memcmp(buf, QUERY_MAGIC, 4) != 0) continue;
            GUID app;
            std::memcpy(&app, buf + 4, sizeof app);
            if (app != m_app || std::memcmp(buf + 20, zeros, QUERY_SIZE - 20) != 0) continue;
            ::sendto(m_udpFd, m_answer.data(), m_answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    void ServicePlayer(DPNID id)
    {
        CPlayer* pPlayer = nullptr;
        bool bBroken = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            auto it = m_players.find(id);
            if (it == m_players.end()) return;
            CPlayer& player = it->second;
            if (player.link.fd < 0) return;
            if (!Flush(player.link)) bBroken = true;
            if (player.bRemoved)
            {
                // Destroyed: it goes once its last frames are out, the link broke, or it took too long.
                if (bBroken || !player.link.HasOutput() ||
                    Clock::now() - player.removedAt > std::chrono::milliseconds(CLOSE_FLUSH_MS))
                {
                    player.link.Close();
                    m_players.erase(it);
                }
                return;
            }
            if (!player.bAdmitted && Clock::now() - player.since > std::chrono::milliseconds(HANDSHAKE_TIMEOUT_MS))
            {
                player.link.Close();
                m_players.erase(it);
                return;
            }
            pPlayer = &player;
        }

        // The input is read and framed without the lock: only this thread touches it, and only this thread
        // erases a player, which no handler call can make it do meanwhile.
        CPlayer& player = *pPlayer;
        if (!bBroken && !ReadSome(player.link)) bBroken = true;
        BYTE kind;
        std::string_view payload;
        int r;
        while ((r = TakeFrame(player.link, kind, payload)) != 0)
        {
            if (r < 0)
            {
                bBroken = true;
                break;
            }
            if (!player.bAdmitted)
            {
                GUID app{}, instance{};
                if (kind == FRAME_CONNECT && payload.size() >= 32)
                {
                    std::memcpy(&app, payload.data(), sizeof app);
                    std::memcpy(&instance, payload.data() + 16, sizeof instance);
                }
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    if (kind != FRAME_CONNECT || app != m_app || instance != m_instance)
                    {
                        player.link.Push(0, Frame(FRAME_REJECT, nullptr, 0), 0, true);
                        Flush(player.link);
                        player.link.Close();
                        m_players.erase(id);
                        return;
                    }
                    player.bAdmitted = true;
                    std::string accept;
                    Put32(accept, id);
                    Put32(accept, HOST_PLAYER_ID);
                    player.link.Push(1, Frame(FRAME_ACCEPT, accept.data(), accept.size()), 0, true);
                    if (!Flush(player.link)) bBroken = true;
                }
                {
                    std::lock_guard<std::mutex> out(m_outLock);
                    m_sendable.insert(id);
                }
                DPNMSG_CREATE_PLAYER msg{sizeof msg, id, nullptr};
                Call(DPN_MSGID_CREATE_PLAYER, &msg);
                player.pvContext = msg.pvPlayerContext;
                if (bBroken) break;
                continue;
            }
            // What a destroyed player sent after the handler dropped it is not delivered.
            if (kind != FRAME_DATA || !IsSendable(id)) continue;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                player.link.info.dwBytesReceivedGuaranteed += static_cast<DWORD>(payload.size());
                player.link.info.dwPacketsReceivedGuaranteed += 1;
                player.link.info.dwMessagesReceived += 1;
            }
            DPNMSG_RECEIVE msg{sizeof msg, id, player.pvContext,
                               reinterpret_cast<BYTE*>(const_cast<char*>(payload.data())),
                               static_cast<DWORD>(payload.size()), 0};
            Call(DPN_MSGID_RECEIVE, &msg);
        }
        DropTaken(player.link);
        if (!bBroken) return;
        if (player.bAdmitted)
        {
            RemovePlayer(id, DPNDESTROYPLAYERREASON_CONNECTIONLOST);
            return;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        player.link.Close();
        m_players.erase(id);
    }

    std::atomic<ULONG> m_nRef{1};
    PFNDPNMESSAGEHANDLER m_pfn = nullptr;
    void* m_pvContext = nullptr;
    void* m_pvHostContext = nullptr;
    CWorker m_worker;
    GUID m_app{};
    GUID m_instance{};
    std::string m_answer; // to a search
    int m_listenFd = -1;
    int m_udpFd = -1;
    std::atomic<WORD> m_wPort{0};

    std::mutex m_lock; // the players and their links
    std::map<DPNID, CPlayer> m_players;
    DPNID m_nNextId = FIRST_CLIENT_ID;

    // Held only to add or take: what the worker is to send, and the players it may be sent to (admitted,
    // not destroyed).
    std::mutex m_outLock;
    std::vector<COutItem> m_outbox;
    std::set<DPNID> m_sendable;
    bool m_bHosting = false;
};
} // namespace

HRESULT CoCreateInstance(const CLSID& rclsid, void*, DWORD, const IID& riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (rclsid == CLSID_DirectPlay8Client && riid == IID_IDirectPlay8Client)
        *ppv = static_cast<IDirectPlay8Client*>(new CClient);
    else if (rclsid == CLSID_DirectPlay8Server && riid == IID_IDirectPlay8Server)
        *ppv = static_cast<IDirectPlay8Server*>(new CServer);
    else if (rclsid == CLSID_DirectPlay8Address && riid == IID_IDirectPlay8Address)
        *ppv = static_cast<IDirectPlay8Address*>(new CAddress);
    else
        return static_cast<HRESULT>(0x80040154L); // class not registered
    return S_OK;
}

void DPlay8SetPort(WORD wPort)
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_wPort = wPort;
}

WORD DPlay8GetPort()
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    return g_wPort;
}

void DPlay8SetBroadcastAddress(const char* pszAddress)
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_strBroadcast = pszAddress ? pszAddress : "255.255.255.255";
}

WORD DPlay8GetHostPort(IDirectPlay8Server* pServer)
{
    CServer* p = dynamic_cast<CServer*>(pServer);
    return p ? p->HostPort() : 0;
}
