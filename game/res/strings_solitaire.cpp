#include "platform/win32/StringTable.h"

// The tile solitaire module's texts; the English set carries them as they are.
void RegisterStrings_solitaire()
{
    using win32::Language;
    static const win32::StringEntry ru[] = {
        {61211, "Не могу создать файл %s (код ошибки=%d)\n"},
        {61217, "Qel Kiomo Record Table\n"},
    };
    static const win32::StringEntry en[] = {
        {61211, "Не могу создать файл %s (код ошибки=%d)\n"},
        {61217, "Qel Kiomo Record Table\n"},
    };
    win32::RegisterStringTable(Language::Russian, ru);
    win32::RegisterStringTable(Language::English, en);
}
