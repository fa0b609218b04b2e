#pragma once
// A TCP socket on a host's port that speaks the session's framing by hand: for tests and benchmarks that
// play a peer the session's own client never would be. And a UDP socket where a host is searched for, to
// catch what a search sends.
#include "platform/dplay8/dplay8.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

class CRawSocket
{
public:
    explicit CRawSocket(WORD port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bConnected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~CRawSocket() { ::close(fd); }
    CRawSocket(const CRawSocket&) = delete;
    CRawSocket& operator=(const CRawSocket&) = delete;

    // Appends a frame of the kind: the length (len, or the kind byte and the payload when 0), the kind and
    // the payload.
    static void AppendFrame(std::string& out, BYTE kind, const void* p, std::size_t n, DWORD len = 0)
    {
        if (!len) len = static_cast<DWORD>(n + 1);
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(len >> (8 * i));
        out += static_cast<char>(kind);
        out.append(static_cast<const char*>(p), n);
    }
    static std::string Frame(BYTE kind, std::string_view payload, DWORD len = 0)
    {
        std::string f;
        AppendFrame(f, kind, payload.data(), payload.size(), len);
        return f;
    }
    // The connect frame: application, instance and the session name.
    static std::string Connect(const GUID& app, const GUID& instance, std::string_view name)
    {
        std::string hello(reinterpret_cast<const char*>(&app), sizeof app);
        hello.append(reinterpret_cast<const char*>(&instance), sizeof instance);
        hello += name;
        return Frame(1, hello);
    }

    // Writes all the bytes; false when the link broke.
    bool Write(std::string_view bytes)
    {
        for (std::size_t at = 0; at < bytes.size();)
        {
            const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Reads until the host closes the socket; what it sent before.
    std::string ReadToClose()
    {
        std::string in;
        char buf[4096];
        for (;;)
        {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1) return in + "<timeout>";
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return in;
            in.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Whether the host has closed the link (what it sent before is skipped).
    bool ClosedByHost()
    {
        char buf[4096];
        for (;;)
        {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0) return true;
            if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        }
    }

    int fd = -1;
    bool bConnected = false;
};

// A UDP socket on the loopback address, on a free port: searches sent to that port end here, and say which
// port they were sent from.
class CSearchCatcher
{
public:
    CSearchCatcher()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~CSearchCatcher() { ::close(fd); }
    CSearchCatcher(const CSearchCatcher&) = delete;
    CSearchCatcher& operator=(const CSearchCatcher&) = delete;

    // The next datagram that arrives within the limit, empty when none does; *pFrom is the port it was
    // sent from.
    std::string Catch(int limitMs = 10000, WORD* pFrom = nullptr)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, limitMs) != 1) return {};
        std::string d(4096, '\0');
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        d.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (pFrom) *pFrom = ntohs(from.sin_port);
        return d;
    }
    // Whether no socket holds the UDP port on any address: a new one can be bound to it.
    static bool PortIsFree(WORD wPort)
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(wPort);
        const bool bFree = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return bFree;
    }

    int fd = -1;
    WORD port = 0;
};
