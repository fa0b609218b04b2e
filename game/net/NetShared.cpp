// The technical log, the chat lines, the players flag and the names shared by the network layers.
#include "game/net/NetShared.h"

#include "game/netpackets/Packets.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <cwchar>

char g_szLog[NET_LOG_SIZE] = {};
int g_nLogLength = 0;
std::mutex g_csNetLog;
std::vector<std::string> g_arrChatLines;
std::mutex g_csChat;
std::atomic<int> g_bPlayersDirty{0};
wchar_t g_wszSessionName[NET_SESSION_NAME_LENGTH] = L"TestGameServer Session";
std::string g_strPlayerName;

void AppendLogLine(std::string_view text)
{
    std::lock_guard<std::mutex> lock(g_csNetLog);
    const std::size_t n = text.size();
    // Room is needed for the line, its line break and a NUL: with g_nLogLength at 65530, a 4-byte
    // line fits exactly (65530 + 4 + 2 = 65536) and a 5-byte line is dropped whole.
    if (static_cast<std::size_t>(g_nLogLength) + n + 2 > NET_LOG_SIZE) return;
    char* p = g_szLog + g_nLogLength;
    std::memcpy(p, text.data(), n);
    p[n] = '\n';
    p[n + 1] = '\0';
    // The length advances past the line break but not the NUL, so the next line overwrites that
    // NUL.
    g_nLogLength += static_cast<int>(n + 1);
}

namespace
{
std::string FormatLine(const char* pszFormat, va_list args)
{
    char line[1024];
    // vsnprintf cuts at 1023 bytes but returns the full length, so strlen, not n, measures what
    // the buffer holds; a formatting error yields an empty line, which is still logged.
    const int n = std::vsnprintf(line, sizeof line, pszFormat, args);
    if (n < 0) return {};
    return std::string(CutUtf8(std::string_view(line, std::strlen(line)), NET_LOG_LINE_MAX));
}
} // namespace

void AppendLogLineF(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::string line = FormatLine(pszFormat, args);
    va_end(args);
    AppendLogLine(line);
}

void AppendChatLine(std::string line)
{
    std::lock_guard<std::mutex> lock(g_csChat);
    if (g_arrChatLines.size() >= NET_CHAT_LINES_WAITING) return;
    g_arrChatLines.push_back(std::move(line));
}

void AppendChatLineF(const char* pszFormat, ...)
{
    // A chat line holds up to 1023 bytes of text after a name; no cut at the log's 255.
    char line[NET_MAX_CHAT_TEXT + 2 * NET_NAME_LENGTH + 32];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(line, sizeof line, pszFormat, args);
    va_end(args);
    // sizeof line - 1 leaves out the NUL; the cut drops a character split by vsnprintf's
    // truncation.
    AppendChatLine(std::string(CutUtf8(line, sizeof line - 1)));
}

std::string PeerText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        // The lead byte sets the length: continuation bytes, 0xC0, 0xC1 and 0xF5 to 0xFF give 0
        // and fail below. A failed sequence costs one '?' and scanning resumes at the next byte,
        // so 'A', 0xE9, 'B' gives "A?B", since 0xE9 needs two continuation bytes that are not
        // there.
        if (c < 0x80) len = 1;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) len = 2;
        else if ((c & 0xF0) == 0xE0) len = 3;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) len = 4;
        bool bValid = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; bValid && k < len; ++k)
            bValid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (bValid && len == 3)
        {
            const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
            bValid = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0); // overlong, surrogates
        }
        if (bValid && len == 4)
        {
            const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
            // 0xF0 followed by less than 0x90 is overlong; 0xF4 followed by 0x90 or more would go
            // past U+10FFFF.
            bValid = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (!bValid)
        {
            out += '?';
            ++i;
            continue;
        }
        // C0 controls, line breaks and tabs among them, and DEL.
        if (len == 1 && (c < 0x20 || c == 0x7F))
            out += '?';
        else if (len == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            out += '?'; // C1 controls
        else if (len == 3 && c == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
            out += '?'; // line and paragraph separators
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string TakeLogText()
{
    std::lock_guard<std::mutex> lock(g_csNetLog);
    // The text is copied under the lock and the log emptied, so a line appended afterwards waits
    // for the next call.
    std::string text(g_szLog, static_cast<std::size_t>(g_nLogLength));
    g_nLogLength = 0;
    g_szLog[0] = '\0';
    return text;
}

std::vector<std::string> TakeChatLines()
{
    std::lock_guard<std::mutex> lock(g_csChat);
    std::vector<std::string> lines;
    // The swap hands over the lines and leaves the shared array empty in one step under the lock.
    lines.swap(g_arrChatLines);
    return lines;
}

std::string GetSessionName() { return WideToUtf8(g_wszSessionName, NET_SESSION_NAME_LENGTH); }

std::string WideToUtf8(const wchar_t* pwsz, std::size_t nMax)
{
    std::string out;
    // Stops at a NUL, after nMax units or at once for a null pointer; any unit in the surrogate
    // range or past U+10FFFF becomes '?'. U+00E9, for example, becomes 0xC3 0xA9.
    for (std::size_t i = 0; pwsz && i < nMax && pwsz[i]; ++i)
    {
        char32_t c = static_cast<char32_t>(pwsz[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'?';
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    // Since PeerText leaves only complete, valid sequences, the decoder below checks nothing;
    // control characters arrive as '?' too.
    const std::string safe = PeerText(text); // drops invalid sequences first
    for (std::size_t i = 0; i < safe.size();)
    {
        const unsigned char c = static_cast<unsigned char>(safe[i]);
        char32_t cp;
        std::size_t len;
        if (c < 0x80) cp = c, len = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
        else cp = c & 0x07, len = 4;
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(safe[i + k]) & 0x3F);
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

void SetSessionName(std::string_view utf8)
{
    const std::wstring wide = Utf8ToWide(utf8);
    // At most 255 units are kept so a NUL always ends the name, and the clear removes any tail of
    // a longer previous name.
    const std::size_t n = std::min(wide.size(), NET_SESSION_NAME_LENGTH - 1);
    std::wmemset(g_wszSessionName, 0, NET_SESSION_NAME_LENGTH);
    std::wmemcpy(g_wszSessionName, wide.data(), n);
}
