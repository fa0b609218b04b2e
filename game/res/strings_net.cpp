#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// The network window's titles, its message when a match's session ends, and the join dialog's line above
// its list. The title formats are the same in both sets; the credit that ends every title is in the set's
// language.
void RegisterStrings_net()
{
    using win32::Language;
    static const win32::StringEntry en[] = {
        {IDS_NET_TITLE_HOST, "Host '%s'      %s"},
        {IDS_NET_TITLE_CLIENT, "Client '%s'      %s"},
        {IDS_NET_TITLE_CLIENT_ID, "Client [%d] '%s'      %s"},
        {IDS_NET_TITLE_CREDIT, "Orvane network match"},
        {IDS_NET_SESSION_ENDED,
         "The network game has ended: the opponent has left.\nThe game goes on here against "
         "the computer."},
        {IDS_NET_JOIN_CHOOSE, "Select a game to join:"},
        {IDS_NET_JOIN_SEARCHING, "No game found yet. Is the host running?"},
        {IDS_NET_JOIN_NO_HOST, "The host '%s' cannot be found."},
    };
    static const win32::StringEntry ru[] = {
        {IDS_NET_TITLE_HOST, "Host '%s'      %s"},
        {IDS_NET_TITLE_CLIENT, "Client '%s'      %s"},
        {IDS_NET_TITLE_CLIENT_ID, "Client [%d] '%s'      %s"},
        {IDS_NET_TITLE_CREDIT, "Сетевая партия Орвейн"},
        {IDS_NET_SESSION_ENDED,
         "Сетевая игра окончена: соперник отключился.\nПартия продолжается здесь против "
         "компьютера."},
        {IDS_NET_JOIN_CHOOSE, "Выберите, к какой игре присоединиться: "},
        {IDS_NET_JOIN_SEARCHING, "Игра пока не найдена. Сервер запущен?"},
        {IDS_NET_JOIN_NO_HOST, "Сервер '%s' не найден."},
    };
    win32::RegisterStringTable(Language::English, en);
    win32::RegisterStringTable(Language::Russian, ru);
}
