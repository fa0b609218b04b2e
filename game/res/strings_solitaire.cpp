#include "platform/win32/StringTable.h"

// The tile solitaire module's texts: its command prompts, its questions and messages, the texts of its
// layout and record-table files and of the end-of-game summary. Strings 61211 and 61217 carry the same text
// in both sets (the header is what the files hold).
void RegisterStrings_solitaire()
{
    using win32::Language;
    static const win32::StringEntry ru[] = {
        {32794, "Перемешать оставшиеся фишки (помогает при тупиковой ситуации, когда больше нет ходов; "
                "штрафное время +30 секунд!)\nПеремешать!"},
        {32795, "Попросить подсказку (показать следующую возможную пару; штраф +15 секунд!)\nПодсказку!"},
        {32807, "Выполнить предыдущий ход заново (в точности как было :)\nХод вперед"},
        {32810, "Показать следующую возможную пару - после того, как подсказка уже взята, можно посмотреть "
                "все пары, без всякого штрафного времени\nСледующая пара"},
        {61204, "Свободных пар: %d"},
        {61205, "Осталось фишек: %d"},
        {61206, "Увы... больше ходов нет.\nПеремешать оставшиеся фишки?...\n\n(нажмите Cancel, если вы "
                "собираетесь использовать\n'возврат хода' или начать новую игру)"},
        {61208, "Не могу открыть файл расклада %s (код ошибки=%d)\n"},
        {61209, "Ошибка чтения файла расклада %s: неправильный заголовок (должно быть '%s')\n"},
        {61210, "Ошибка чтения файла расклада %s: испорчена строка %d\n"},
        {61211, "Не могу создать файл %s (код ошибки=%d)\n"},
        {61212, "В файле расклада %s нет ни одной фишки\n"},
        {61214, "Неправильный расклад: фишке %d не найти пары.\nУ каждой фишки должна быть пара того же "
                "типа, и каждый номер фишки встречается один раз."},
        {61215, "Не удалось составить расклад за %d попыток!\nВозможно, задача не имеет решения...\n"},
        {61217, "Qel Kiomo Record Table\n"},
        {61218, "Ошибка чтения таблицы рекордов %s: неправильный заголовок (должно быть '%s')\n"},
        {61219, "Ошибка чтения таблицы рекордов %s: испорчена строка %d\n"},
        {61223, "Поздравляем! Все фишки убраны.\nВремя игры: %s"},
        {61225, "Штрафы:"},
        {61226, "Перемешиваний: %d"},
        {61227, "Подсказок: %d"},
        {61228, "Возвратов хода: %d"},
        {61229, "Всего штрафного времени: %s"},
        {61231, "Что, серьезно? Удалить ВСЕ записи из таблицы рекордов?"},
    };
    static const win32::StringEntry en[] = {
        {32794, "Shuffle the remaining tiles (helps in a dead end, when there are no more moves; penalty "
                "time +30 seconds!)\nShuffle!"},
        {32795, "Ask for a hint (show the next possible pair; penalty +15 seconds!)\nHint!"},
        {32807, "Make the previous move again (exactly as it was :)\nRedo move"},
        {32810, "Show the next possible pair - once a hint has been taken, all pairs can be viewed without "
                "any penalty time\nNext pair"},
        {61204, "Free pairs: %d"},
        {61205, "Tiles left: %d"},
        {61206, "Alas... no more moves.\nShuffle the remaining tiles?...\n\n(press Cancel if you are going "
                "to use\n'undo move' or start a new game)"},
        {61208, "Cannot open the layout file %s (error code=%d)\n"},
        {61209, "Error reading the layout file %s: wrong header (must be '%s')\n"},
        {61210, "Error reading the layout file %s: line %d is damaged\n"},
        {61211, "Не могу создать файл %s (код ошибки=%d)\n"},
        {61212, "The layout file %s holds no tiles\n"},
        {61214, "Wrong layout: tile %d has no partner.\nEvery tile needs a partner of its type, and each "
                "tile number may occur only once."},
        {61215, "Can't generate valid layout in %d tries!\nCould be an impossible problem...\n"},
        {61217, "Qel Kiomo Record Table\n"},
        {61218, "Error reading the record table %s: wrong header (must be '%s')\n"},
        {61219, "Error reading the record table %s: line %d is damaged\n"},
        {61223, "Congratulations! The board is clear.\nGame time: %s"},
        {61225, "Penalties:"},
        {61226, "Shuffles: %d"},
        {61227, "Hints: %d"},
        {61228, "Undos: %d"},
        {61229, "Total penalty time: %s"},
        {61231, "Seriously? Delete ALL records from the record table?"},
    };
    win32::RegisterStringTable(Language::Russian, ru);
    win32::RegisterStringTable(Language::English, en);
}
