#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// Texts of the interface theme reader; the English set carries the same texts.
void RegisterStrings_theme()
{
    static const win32::StringEntry both[] = {
        {IDS_THEME_HEADER, "Qel Orvane Interface Theme\n"},
        {IDS_CANNOT_OPEN_FILE, "Не могу открыть файл %s (код ошибки=%d)\n"},
        {IDS_WRONG_HEADER, "Ошибка чтения файла %s: неправильный заголовок (должно быть '%s') \n"},
    };
    win32::RegisterStringTable(win32::Language::Russian, both);
    win32::RegisterStringTable(win32::Language::English, both);
}
