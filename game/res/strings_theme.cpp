#include "platform/win32/StringTable.h"

// Texts of the interface theme reader; the English set carries the same texts.
void RegisterStrings_theme()
{
    static const win32::StringEntry both[] = {
        {61222, "Qel Orvane Interface Theme\n"},
        {61207, "Не могу открыть файл %s (код ошибки=%d)\n"},
        {61213, "Ошибка чтения файла %s: неправильный заголовок (должно быть '%s') \n"},
    };
    win32::RegisterStringTable(win32::Language::Russian, both);
    win32::RegisterStringTable(win32::Language::English, both);
}
