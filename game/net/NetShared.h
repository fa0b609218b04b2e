#pragma once
// Records every layer of network play shares: the technical log, the chat lines waiting to be shown, the
// players-changed flag, the session name and the joining player's name. Worker threads and the
// user-interface thread write them; only the network window drains them.
#include "platform/win32/Types.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t NET_LOG_SIZE = 65536;
constexpr std::size_t NET_LOG_LINE_MAX = 255; // a formatted line is cut here
constexpr std::size_t NET_SESSION_NAME_LENGTH = 256;
// Chat lines that may wait for the window; more are dropped, as log lines that do not fit are, so a peer's
// flood of chat cannot grow the program while nothing drains it (a headless host never does).
constexpr std::size_t NET_CHAT_LINES_WAITING = 256;

// Lines waiting to be shown, each ended by a line break, the whole ended by a NUL.
extern char g_szLog[NET_LOG_SIZE];
extern int g_nLogLength;
extern std::mutex g_csNetLog; // guards g_szLog and g_nLogLength; never held together with g_csChat

extern std::vector<std::string> g_arrChatLines;
extern std::mutex g_csChat;

extern std::atomic<int> g_bPlayersDirty;

// The session name the host publishes and a joining end passes, initially "TestGameServer Session".
extern wchar_t g_wszSessionName[NET_SESSION_NAME_LENGTH];
// The joining player's name (UTF-8), sent in the version reply.
extern std::string g_strPlayerName;

// Appends one line to the technical log; a line that does not fit whole is dropped. Any thread.
void AppendLogLine(std::string_view text);
// Formats a line of at most 255 bytes (cut on a character boundary) and appends it. Texts that come from
// the peer must be passed as %s arguments after PeerText, never as the format.
void AppendLogLineF(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Appends one chat line (under g_csChat); dropped when NET_CHAT_LINES_WAITING lines wait.
void AppendChatLine(std::string line);
// Formats a chat line the same way and appends it.
void AppendChatLineF(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// A text from the peer made safe to show in one row: invalid UTF-8 bytes and control characters (line
// breaks included) become '?', so a peer cannot forge log rows or chat lines.
std::string PeerText(std::string_view text);

// Takes everything out of the log (as one text of lines) and the chat array; for the network window.
std::string TakeLogText();
std::vector<std::string> TakeChatLines();

// The session name as UTF-8, and set from UTF-8 (at most 255 characters).
std::string GetSessionName();
void SetSessionName(std::string_view utf8);
// Conversions between UTF-8 and the wide strings of the session layer (invalid UTF-8 becomes '?').
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(const wchar_t* pwsz, std::size_t nMax);
