/*
 * Declares the network-play dialog templates in an English and a Russian set and hands them out
 * through NetworkDialogs, which FindDialog and RegisterResources call. The choice is binary:
 * English gets the English set and every other language the Russian one. So NetworkDialogs alone
 * never yields the client options for Russian or the server options for English; only FindDialog's
 * fallback to the Russian set makes the server options reachable from English. Items share a few
 * style constants, so edits, numeric fields, radio groups and lists look the same in both sets.
 */
#include "game/res/Resources.h"

// Dialog templates of network play, both languages: the network window (139), the connection set-up
// (137), the join list (140), the client's test-traffic options (141, English set only) and the server
// options (143, language-neutral set only, with English texts). Sizes are in dialog units.
namespace
{
constexpr const char* kFont = "MS Sans Serif";
// A single-line bordered edit that scrolls horizontally, so text longer than the box can still be
// typed; it is also a tab stop.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// kEdit plus ES_NUMBER, so only digits can be typed. It is used for the frequency, probability,
// size, rate and world-size fields.
constexpr DWORD kNumber = ES_NUMBER | kEdit;
// WS_GROUP marks the first radio of a group. The radios after it with style 0 join that group
// until the next item that has WS_GROUP, which is why the protocol radios and the host IP edit
// carry it.
constexpr DWORD kFirstRadio = WS_GROUP | WS_TABSTOP;
// A one-column list view with single selection, shared by the technical log and the join list.
constexpr DWORD kListView = LVS_LIST | LVS_SINGLESEL | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP;
// LBS_NOTIFY makes the list box report clicks and selection changes to the dialog; the players
// list adds LBS_SORT.
constexpr DWORD kListBox = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// ---- network window (139) ----
constexpr DlgItem enNetwork[] = {
    {DlgCtl::Edit, IDC_NET_CHAT_EDIT, "", 7, 249, 290, 14, kEdit},
    {DlgCtl::DefPushButton, IDC_NET_SEND, "Send", 304, 249, 65, 14, WS_TABSTOP},
    {DlgCtl::CheckBox, IDC_NET_PACKET_INFO, "Show packet info", 7, 273, 71, 10, WS_TABSTOP},
    {DlgCtl::PushButton, IDC_NET_OPTIONS, "Options", 235, 269, 62, 14, WS_TABSTOP | WS_DISABLED},
    {DlgCtl::PushButton, IDOK, "Hide", 303, 269, 66, 14, WS_TABSTOP},
    {DlgCtl::ListView, IDC_NET_LOG, "", 7, 17, 362, 125, kListView},
    {DlgCtl::Static, IDC_STATIC, "Chat Message", 7, 239, 46, 8, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Technical Message Log", 7, 6, 77, 8, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Chat Log", 7, 152, 30, 8, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Players", 301, 152, 24, 8, SS_LEFT},
    {DlgCtl::ListBox, IDC_NET_CHAT_LIST, "", 7, 163, 289, 67, kListBox},
    {DlgCtl::ListBox, IDC_NET_PLAYERS, "", 301, 163, 67, 67, kListBox | LBS_SORT},
};
// Same ids and geometry as enNetwork except the packet-info check box, widened from 71 to 207
// units for its longer text. Its right edge at 7 + 207 = 214 still stops short of the Options
// button at 235.
constexpr DlgItem ruNetwork[] = {
    {DlgCtl::Edit, IDC_NET_CHAT_EDIT, "", 7, 249, 290, 14, kEdit},
    {DlgCtl::DefPushButton, IDC_NET_SEND, "Отправить!", 304, 249, 65, 14, WS_TABSTOP},
    {DlgCtl::CheckBox, IDC_NET_PACKET_INFO, "Показывать подробную информацию о сетевых пакетах", 7, 273, 207,
     10, WS_TABSTOP},
    {DlgCtl::PushButton, IDC_NET_OPTIONS, "Настройки", 235, 269, 62, 14, WS_TABSTOP | WS_DISABLED},
    {DlgCtl::PushButton, IDOK, "Спрятать это окно", 303, 269, 66, 14, WS_TABSTOP},
    {DlgCtl::ListView, IDC_NET_LOG, "", 7, 17, 362, 125, kListView},
    {DlgCtl::Static, IDC_STATIC, "Отправить сообщение", 7, 239, 77, 8, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Технические сообщения", 7, 6, 84, 8, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Живое человеческое общение", 7, 152, 105, 8, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Игроки", 301, 152, 26, 8, SS_LEFT},
    {DlgCtl::ListBox, IDC_NET_CHAT_LIST, "", 7, 163, 289, 67, kListBox},
    {DlgCtl::ListBox, IDC_NET_PLAYERS, "", 301, 163, 67, 67, kListBox | LBS_SORT},
};

// ---- connection set-up (137): host or join and the protocol on the left, address and name on the right
constexpr DlgItem enSetup[] = {
    {DlgCtl::Static, IDC_STATIC, "Session Type", 7, 7, 100, 8, SS_LEFT},
    {DlgCtl::RadioButton, IDC_SESSION_HOST, "Host New Game", 7, 17, 100, 10, kFirstRadio},
    {DlgCtl::RadioButton, IDC_SESSION_JOIN, "Join Existing Game", 7, 28, 100, 10, 0},
    {DlgCtl::Static, IDC_STATIC, "Protocol", 7, 44, 100, 8, SS_LEFT},
    {DlgCtl::RadioButton, IDC_PROTOCOL_TCPIP, "TCP/IP", 7, 54, 45, 10, kFirstRadio},
    {DlgCtl::RadioButton, IDC_PROTOCOL_IPX, "IPX", 55, 54, 45, 10, 0},
    {DlgCtl::Static, IDC_STATIC, "Host IP", 114, 7, 142, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_HOST_IP, "", 114, 17, 80, 12, kEdit | WS_GROUP},
    {DlgCtl::Static, IDC_STATIC, "(leave blank to scan whole LAN)", 114, 31, 142, 16, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Session Name", 114, 46, 142, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_SESSION_NAME, "", 114, 56, 142, 12, kEdit},
    {DlgCtl::DefPushButton, IDOK, "Go!", 114, 71, 69, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Quit", 187, 71, 69, 14, WS_TABSTOP},
};
// Item order sets the radio groups, here as in enSetup. Host and join form one group, ended by the
// TCP/IP radio's WS_GROUP; TCP/IP and IPX form another, ended by the host IP edit's WS_GROUP.
// Moving an item can merge or split them.
constexpr DlgItem ruSetup[] = {
    {DlgCtl::Static, IDC_STATIC, "Тип сеанса", 7, 7, 100, 8, SS_LEFT},
    {DlgCtl::RadioButton, IDC_SESSION_HOST, "Создать новую игру", 7, 17, 100, 10, kFirstRadio},
    {DlgCtl::RadioButton, IDC_SESSION_JOIN, "Присоединиться к игре", 7, 28, 100, 10, 0},
    {DlgCtl::Static, IDC_STATIC, "Протокол", 7, 44, 100, 8, SS_LEFT},
    {DlgCtl::RadioButton, IDC_PROTOCOL_TCPIP, "TCP/IP", 7, 54, 45, 10, kFirstRadio},
    {DlgCtl::RadioButton, IDC_PROTOCOL_IPX, "IPX", 55, 54, 45, 10, 0},
    {DlgCtl::Static, IDC_STATIC, "IP сервера", 114, 7, 142, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_HOST_IP, "", 114, 17, 80, 12, kEdit | WS_GROUP},
    {DlgCtl::Static, IDC_STATIC, "(нет IP = сканировать всю локальную сеть)", 114, 31, 142, 16, SS_LEFT},
    {DlgCtl::Static, IDC_STATIC, "Имя сеанса", 114, 46, 142, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_SESSION_NAME, "", 114, 56, 142, 12, kEdit},
    {DlgCtl::DefPushButton, IDOK, "Вперед!", 114, 71, 69, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Лучше не надо", 187, 71, 69, 14, WS_TABSTOP},
};

// ---- join list (140) ----
constexpr DlgItem enJoin[] = {
    {DlgCtl::Static, IDC_JOIN_STATUS, "Select a game to join:", 7, 7, 166, 8, SS_LEFT},
    {DlgCtl::ListView, IDC_JOIN_LIST, "", 7, 18, 166, 94, kListView},
    {DlgCtl::DefPushButton, IDOK, "Join", 7, 117, 80, 14, WS_TABSTOP | WS_DISABLED},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 93, 117, 80, 14, WS_TABSTOP},
};
// As in English, the Join button carries WS_DISABLED, so it starts greyed out. IDC_JOIN_STATUS is
// the line above the list.
constexpr DlgItem ruJoin[] = {
    {DlgCtl::Static, IDC_JOIN_STATUS, "Выберите, к какой игре присоединиться: ", 7, 7, 166, 8, SS_LEFT},
    {DlgCtl::ListView, IDC_JOIN_LIST, "", 7, 18, 166, 94, kListView},
    {DlgCtl::DefPushButton, IDOK, "Присоединиться!", 7, 117, 80, 14, WS_TABSTOP | WS_DISABLED},
    {DlgCtl::PushButton, IDCANCEL, "Не надо", 93, 117, 80, 14, WS_TABSTOP},
};

// ---- client test-traffic options (141) ----
constexpr DlgItem enClientOptions[] = {
    {DlgCtl::GroupBox, IDC_STATIC, "Network Options", 7, 4, 267, 42, 0},
    {DlgCtl::CheckBox, IDC_GUARANTEED, "Guaranteed Delivery", 14, 15, 120, 10, WS_TABSTOP | WS_GROUP},
    {DlgCtl::Static, IDC_STATIC, "Send Frequency", 14, 30, 62, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_SEND_FREQUENCY, "", 78, 28, 44, 12, kNumber},
    {DlgCtl::Static, IDC_STATIC, "Send Probabilty", 140, 30, 62, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_SEND_PROBABILITY, "", 204, 28, 44, 12, kNumber},
    {DlgCtl::GroupBox, IDC_STATIC, "Message Options", 7, 50, 267, 30, 0},
    {DlgCtl::Static, IDC_STATIC, "Message Size", 14, 63, 62, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_MIN_SIZE, "", 78, 61, 44, 12, kNumber},
    {DlgCtl::Static, IDC_STATIC, "..", 126, 63, 10, 8, SS_CENTER},
    {DlgCtl::Edit, IDC_MAX_SIZE, "", 140, 61, 44, 12, kNumber},
    {DlgCtl::DefPushButton, IDOK, "OK", 160, 88, 55, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 219, 88, 55, 14, WS_TABSTOP},
};

// ---- server options (143) ----
constexpr DlgItem ruServerOptions[] = {
    {DlgCtl::GroupBox, IDC_STATIC, "", 7, 4, 202, 38, 0},
    {DlgCtl::CheckBox, IDC_SRV_PERIODIC, "Periodic Updates", 14, 13, 80, 10, WS_TABSTOP | WS_GROUP},
    {DlgCtl::CheckBox, IDC_SRV_PERIODIC_GUARANTEED, "Guaranteed", 98, 13, 52, 10, WS_TABSTOP},
    {DlgCtl::CheckBox, IDC_SRV_PERIODIC_BROADCAST, "Broadcast", 154, 13, 50, 10, WS_TABSTOP},
    {DlgCtl::Static, IDC_STATIC, "Updates per second", 14, 28, 80, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_SRV_UPDATES_PER_SECOND, "", 98, 26, 40, 12, kNumber},
    {DlgCtl::GroupBox, IDC_STATIC, "", 7, 45, 202, 24, 0},
    {DlgCtl::CheckBox, IDC_SRV_IMMEDIATE, "Immediate Replies", 14, 54, 80, 10, WS_TABSTOP},
    {DlgCtl::CheckBox, IDC_SRV_IMMEDIATE_GUARANTEED, "Guaranteed", 98, 54, 52, 10, WS_TABSTOP},
    {DlgCtl::CheckBox, IDC_SRV_IMMEDIATE_BROADCAST, "Broadcast", 154, 54, 50, 10, WS_TABSTOP},
    {DlgCtl::GroupBox, IDC_STATIC, "", 7, 72, 202, 30, 0},
    {DlgCtl::CheckBox, IDC_SRV_WORLD_UPDATES, "World state updates", 14, 84, 80, 10, WS_TABSTOP},
    {DlgCtl::Static, IDC_STATIC, "World state size", 98, 86, 58, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_SRV_WORLD_SIZE, "", 158, 84, 44, 12, kNumber},
    {DlgCtl::DefPushButton, IDOK, "OK", 98, 107, 52, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 157, 107, 52, 14, WS_TABSTOP},
};

// English set: holds the client options (141) but no server options. The network window is 376 by
// 290 units, and its lowest control, the packet-info box ending at 273 + 10 = 283, leaves a 7-unit
// margin.
constexpr DialogTemplate enDialogs[] = {
    {IDD_NETWORK, "NetTest", 376, 290, kFont, 8, enNetwork},
    {IDD_SETUP_CONNECTION, "Setup Connection", 263, 87, kFont, 8, enSetup},
    {IDD_JOIN_GAME, "Dialog", 180, 138, kFont, 8, enJoin},
    {IDD_CLIENT_OPTIONS, "Client Options", 281, 109, kFont, 8, enClientOptions},
};
// Russian set, also the language-neutral fallback. It holds the server options (143), with English
// texts, and no client options.
constexpr DialogTemplate ruDialogs[] = {
    {IDD_NETWORK, "Связь", 376, 290, kFont, 8, ruNetwork},
    {IDD_SETUP_CONNECTION, "Установить связь", 263, 87, kFont, 8, ruSetup},
    {IDD_JOIN_GAME, "Dialog", 180, 138, kFont, 8, ruJoin},
    {IDD_SERVER_OPTIONS, "Server Options", 216, 127, kFont, 8, ruServerOptions},
};
} // namespace

// Returns one of the two arrays whole as a span. FindDialog scans the result linearly for an id,
// and RegisterResources registers it as is.
std::span<const DialogTemplate> NetworkDialogs(win32::Language lang)
{
    // Only English selects the English set; any other value of win32::Language gets the Russian
    // one.
    if (lang == win32::Language::English) return enDialogs;
    return ruDialogs;
}
