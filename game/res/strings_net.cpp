#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// The network window's titles. The title formats are the same in both sets; the credit that ends every
// title is in the set's language.
void RegisterStrings_net()
{
    using win32::Language;
    static const win32::StringEntry en[] = {
        {IDS_NET_TITLE_HOST, "Host '%s'      %s"},
        {IDS_NET_TITLE_CLIENT, "Client '%s'      %s"},
        {IDS_NET_TITLE_CLIENT_ID, "Client [%d] '%s'      %s"},
        {IDS_NET_TITLE_CREDIT, "Orvane network match"},
    };
    static const win32::StringEntry ru[] = {
        {IDS_NET_TITLE_HOST, "Host '%s'      %s"},
        {IDS_NET_TITLE_CLIENT, "Client '%s'      %s"},
        {IDS_NET_TITLE_CLIENT_ID, "Client [%d] '%s'      %s"},
        {IDS_NET_TITLE_CREDIT, "Сетевая партия Орвейн"},
    };
    win32::RegisterStringTable(Language::English, en);
    win32::RegisterStringTable(Language::Russian, ru);
}
