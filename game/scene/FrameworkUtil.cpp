/*
 * Keeps one application timer for the whole program in a file-scope state that every AppTimer call
 * reads and updates, so what start, stop and the time queries return depends on the order of
 * earlier calls. Also checks data-file names against the file system and fills light descriptions.
 * Converts between UTF-8 and wide characters through code points: AnsiToWide decodes with
 * Utf8ToCodePoints, WideToAnsi encodes each unit with EncodeUtf8, and the generic forms pass
 * straight to those two.
 */
#include "game/scene/FrameworkUtil.h"

#include "platform/win32/Clock.h"
#include "platform/win32/Paths.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
double NowSeconds()
{
    return std::chrono::duration<double>(win32::MonotonicNow()).count();
}

// All values are seconds on the monotonic clock. App time is the clock minus base, so moving base
// forward drops a span from app time.
struct AppTimerState
{
    bool started = false;
    bool stopped = false;
    double base = 0;        // the clock at app time 0
    double stopTime = 0;    // the clock's stand while stopped
    double lastElapsed = 0; // the clock at the last elapsed-time query
};
AppTimerState g_timer;

// Appends the UTF-8 form of one code point when it fits in room bytes; returns the bytes written.
std::size_t EncodeUtf8(char32_t c, char* out, std::size_t room)
{
    char buf[4];
    std::size_t n;
    // Surrogates and values above U+10FFFF are written as U+FFFD, which takes three bytes.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    // Example: U+00E9 is below 0x800, so it becomes 0xC3 0xA9.
    if (c < 0x80)
        buf[0] = char(c), n = 1;
    else if (c < 0x800)
        buf[0] = char(0xC0 | (c >> 6)), buf[1] = char(0x80 | (c & 0x3F)), n = 2;
    else if (c < 0x10000)
        buf[0] = char(0xE0 | (c >> 12)), buf[1] = char(0x80 | ((c >> 6) & 0x3F)),
        buf[2] = char(0x80 | (c & 0x3F)), n = 3;
    else
        buf[0] = char(0xF0 | (c >> 18)), buf[1] = char(0x80 | ((c >> 12) & 0x3F)),
        buf[2] = char(0x80 | ((c >> 6) & 0x3F)), buf[3] = char(0x80 | (c & 0x3F)), n = 4;
    // A character that does not fit writes nothing, so a caller that stops on 0 never ends on half
    // a character.
    if (n > room) return 0;
    std::memcpy(out, buf, n);
    return n;
}
} // namespace

float AppTimer(TIMER_COMMAND command)
{
    const double now = NowSeconds();
    AppTimerState& t = g_timer;
    if (!t.started)
    {
        // The first use starts the clock, so app time counts from the program's first look at it.
        t.started = true;
        t.base = t.lastElapsed = now;
    }
    // While stopped, time stands at the stop moment.
    const double clock = t.stopped ? t.stopTime : now;
    switch (command)
    {
    case APPTIMER_RESET:
        t.base = t.lastElapsed = clock;
        return 0.0f;
    // Example: stopped at 10 s and started at 13 s, base moves 3 s later, and app time goes on
    // from where it stood.
    case APPTIMER_START:
        if (t.stopped)
        {
            // The stopped span does not count as app time.
            t.base += now - t.stopTime;
            t.lastElapsed = now;
            t.stopped = false;
        }
        return 0.0f;
    case APPTIMER_STOP:
        if (!t.stopped)
        {
            t.stopTime = t.lastElapsed = now;
            t.stopped = true;
        }
        return 0.0f;
    case APPTIMER_ADVANCE:
        // Only the stand of a stopped clock moves. A later start shifts base 0.1 s less, so the
        // step stays in app time. While running, the next STOP overwrites stopTime.
        t.stopTime += 0.1;
        return 0.0f;
    case APPTIMER_GETABSOLUTETIME:
        return float(now);
    case APPTIMER_GETAPPTIME:
        return float(clock - t.base);
    case APPTIMER_GETELAPSEDTIME:
    {
        // While stopped, clock and lastElapsed are both the stop moment, so the result is 0. After
        // one ADVANCE it is 0.1.
        const double elapsed = clock - t.lastElapsed;
        t.lastElapsed = clock;
        return float(elapsed);
    }
    }
    // A value outside the enum gets -1.
    return -1.0f;
}

HRESULT LocateDataFile(std::string& strPath, const char* strFilename)
{
    if (!strFilename)
    {
        strPath.clear();
        return E_INVALIDARG;
    }
    const std::string path = win32::ResolvePath(strFilename);
    // A folder opens for reading here, but it is no data file.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_regular_file(status))
        if (std::FILE* f = std::fopen(path.c_str(), "rb"))
        {
            std::fclose(f);
            strPath = path;
            return S_OK;
        }
    // On any failure the caller gets back the name as given.
    strPath = strFilename;
    // A failed status lookup counts as not existing, which gives D3DERR_NOTFOUND.
    return std::filesystem::exists(status) ? E_FAIL : D3DERR_NOTFOUND;
}

HRESULT FindDataFile(std::string& strPath, const char* strFilename)
{
    const HRESULT hr = LocateDataFile(strPath, strFilename);
    // Callers that do not care why the lookup failed see E_FAIL for a missing file too.
    return hr == D3DERR_NOTFOUND ? E_FAIL : hr;
}

void InitLightDesc(D3DLIGHT8& light, D3DLIGHTTYPE type, float x, float y, float z)
{
    light = D3DLIGHT8{};
    light.Type = type;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    const float len = std::sqrt(x * x + y * y + z * z);
    // A zero vector keeps a zero direction instead of dividing by zero. Example: (0, 3, 4) has
    // length 5 and gives (0, 0.6, 0.8).
    light.Direction = len > 0 ? D3DVECTOR{x / len, y / len, z / len} : D3DVECTOR{0, 0, 0};
    light.Position = {x, y, z};
    light.Range = 1000.0f;
}

std::u32string Utf8ToCodePoints(const char* str)
{
    std::u32string out;
    if (!str) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(str);
    while (*p)
    {
        const unsigned char b = *p;
        // Lead bytes 110xxxxx, 1110xxxx and 11110xxx take 1, 2 or 3 continuation bytes. A stray
        // continuation byte or a byte of 0xF8 or above gives -1.
        int need = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (need < 0)
        {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        char32_t c = need == 0 ? b : need == 1 ? (b & 0x1F) : need == 2 ? (b & 0x0F) : (b & 0x07);
        int i = 1;
        for (; i <= need; ++i)
        {
            // The terminating zero is no continuation byte, so a sequence cut short by the end
            // never reads past it.
            if ((p[i] & 0xC0) != 0x80) break;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (i <= need)
        {
            out.push_back(0xFFFD);
            // The byte that broke the sequence is decoded again on the next pass.
            p += i; // skip the broken sequence up to the byte that ended it
            continue;
        }
        // Example: C0 80 decodes to 0 with one continuation byte, so it becomes U+FFFD.
        const bool overlong =
            (need == 1 && c < 0x80) || (need == 2 && c < 0x800) || (need == 3 && c < 0x10000);
        out.push_back(overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
        p += need + 1;
    }
    return out;
}

WCHAR* AnsiToWide(WCHAR* wstrDest, const char* strSrc, std::size_t cchDest)
{
    if (!wstrDest || cchDest == 0) return wstrDest;
    const std::u32string cps = Utf8ToCodePoints(strSrc);
    std::size_t n = 0;
    for (char32_t c : cps)
    {
        // One slot is always kept for the terminating zero.
        if (n + 1 >= cchDest) break;
        wstrDest[n++] = WCHAR(c);
    }
    wstrDest[n] = 0;
    return wstrDest;
}

char* WideToAnsi(char* strDest, const WCHAR* wstrSrc, std::size_t cchDest)
{
    if (!strDest || cchDest == 0) return strDest;
    std::size_t n = 0;
    for (const WCHAR* p = wstrSrc; p && *p; ++p)
    {
        // Example: with cchDest 4, "é€" writes é (2 bytes, room 3). € needs 3 bytes with room 1,
        // so the result is "é".
        const std::size_t w = EncodeUtf8(char32_t(*p), strDest + n, cchDest - 1 - n);
        if (w == 0) break;
        n += w;
    }
    strDest[n] = 0;
    return strDest;
}

char* CopyGenericString(char* tstrDest, const char* tstrSrc, std::size_t cchDest)
{
    if (!tstrDest || cchDest == 0) return tstrDest;
    std::size_t n = tstrSrc ? std::strlen(tstrSrc) : 0;
    if (n > cchDest - 1)
    {
        n = cchDest - 1;
        // Step back over continuation bytes so the cut falls on a character boundary.
        std::size_t k = n;
        // Example: "aé" with cchDest 3 cuts at n 2, where byte 0xA9 is a continuation byte. The
        // cut steps back to 1, and only "a" is copied.
        while (k > 0 && (static_cast<unsigned char>(tstrSrc[k]) & 0xC0) == 0x80)
            --k;
        n = k;
    }
    if (n) std::memcpy(tstrDest, tstrSrc, n);
    tstrDest[n] = 0;
    return tstrDest;
}

WCHAR* GenericToWide(WCHAR* wstrDest, const char* tstrSrc, std::size_t cchDest)
{
    // Generic text is the same 8-bit UTF-8 text here, so both generic forms simply forward.
    return AnsiToWide(wstrDest, tstrSrc, cchDest);
}

char* WideToGeneric(char* tstrDest, const WCHAR* wstrSrc, std::size_t cchDest)
{
    return WideToAnsi(tstrDest, wstrSrc, cchDest);
}
