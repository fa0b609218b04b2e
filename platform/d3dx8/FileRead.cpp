#include "platform/d3dx8/FileRead.h"

#include "platform/d3dx8/d3dx8core.h"
#include "platform/win32/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

HRESULT D3DXReadWholeFile(const char* name, size_t maxBytes, std::vector<unsigned char>* out)
{
    out->clear();
    if (!name) return D3DERR_INVALIDCALL;
    // Opened without waiting, then checked on the descriptor itself, so nothing can swap the file between.
    const int fd = ::open(win32::ResolvePath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return D3DERR_NOTFOUND;
    struct stat st;
    HRESULT hr = S_OK;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || size_t(st.st_size) > maxBytes)
        hr = D3DXERR_INVALIDDATA;
    else
    {
        out->resize(size_t(st.st_size));
        size_t got = 0;
        while (got < out->size())
        {
            const ssize_t n = ::read(fd, out->data() + got, out->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        // A file that shrank while it was read is read as far as it went; one that cannot be read at all
        // is as good as missing.
        if (got == 0 && !out->empty()) hr = D3DERR_NOTFOUND;
        out->resize(got);
    }
    ::close(fd);
    if (FAILED(hr)) out->clear();
    return hr;
}
