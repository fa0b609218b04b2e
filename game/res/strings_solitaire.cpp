/*
 * Pairs each tile-solitaire string id with a Russian and an English text and registers the two
 * lists, Russian first. Both arrays hold the same 24 ids in the same order. Every format keeps its
 * placeholders in the same order in both languages, so a caller passes the same arguments
 * whichever set is current. The command prompts use the frame's layout, with a tooltip after the
 * newline.
 */
#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// The tile solitaire module's texts: its command prompts, its questions and messages, the texts of its
// layout and record-table files and of the end-of-game summary. Strings 61211 and 61217 carry the same text
// in both sets (the header is what the files hold).
void RegisterStrings_solitaire()
{
    using win32::Language;
    // Where a format names a file, the file name comes first and any int follows. For example,
    // IDS_LAYOUT_CANT_OPEN with "x.txt" and 2 names x.txt and ends with "(код ошибки=2)".
    // IDS_LAYOUT_BAD_HEADER and IDS_RECORDS_BAD_HEADER take two strings: the file name, then the
    // expected header. IDS_TILE_GAME_WON and IDS_TILE_PENALTY_TOTAL take a string, so the caller
    // passes a time that is already formatted as text, not a number.
    static const win32::StringEntry ru[] = {
        {ID_TILE_SHUFFLE,
         "Перемешать оставшиеся фишки (помогает при тупиковой ситуации, когда больше нет ходов; "
         "штрафное время +30 секунд!)\nПеремешать!"},
        {ID_TILE_HINT,
         "Попросить подсказку (показать следующую возможную пару; штраф +15 секунд!)\nПодсказку!"},
        {ID_TILE_REDO, "Выполнить предыдущий ход заново (в точности как было :)\nХод вперед"},
        {ID_TILE_NEXT_PAIR,
         "Показать следующую возможную пару - после того, как подсказка уже взята, можно посмотреть "
         "все пары, без всякого штрафного времени\nСледующая пара"},
        {IDS_TILE_FREE_PAIRS, "Свободных пар: %d"},
        {IDS_TILE_TILES_LEFT, "Осталось фишек: %d"},
        {IDS_TILE_NO_MOVES,
         "Увы... больше ходов нет.\nПеремешать оставшиеся фишки?...\n\n(нажмите Cancel, если вы "
         "собираетесь использовать\n'возврат хода' или начать новую игру)"},
        {IDS_LAYOUT_CANT_OPEN, "Не могу открыть файл расклада %s (код ошибки=%d)\n"},
        {IDS_LAYOUT_BAD_HEADER,
         "Ошибка чтения файла расклада %s: неправильный заголовок (должно быть '%s')\n"},
        {IDS_LAYOUT_BAD_LINE, "Ошибка чтения файла расклада %s: испорчена строка %d\n"},
        {IDS_CANNOT_CREATE_FILE, "Не могу создать файл %s (код ошибки=%d)\n"},
        {IDS_LAYOUT_NO_TILES, "В файле расклада %s нет ни одной фишки\n"},
        {IDS_LAYOUT_UNPAIRED,
         "Неправильный расклад: фишке %d не найти пары.\nУ каждой фишки должна быть пара того же "
         "типа, и каждый номер фишки встречается один раз."},
        {IDS_LAYOUT_CANT_GENERATE,
         "Не удалось составить расклад за %d попыток!\nВозможно, задача не имеет решения...\n"},
        {IDS_RECORD_TABLE_HEADER, "Qel Kiomo Record Table\n"},
        {IDS_RECORDS_BAD_HEADER,
         "Ошибка чтения таблицы рекордов %s: неправильный заголовок (должно быть '%s')\n"},
        {IDS_RECORDS_BAD_LINE, "Ошибка чтения таблицы рекордов %s: испорчена строка %d\n"},
        {IDS_TILE_GAME_WON, "Поздравляем! Все фишки убраны.\nВремя игры: %s"},
        {IDS_TILE_PENALTIES, "Штрафы:"},
        {IDS_TILE_SHUFFLES, "Перемешиваний: %d"},
        {IDS_TILE_HINTS, "Подсказок: %d"},
        {IDS_TILE_UNDOS, "Возвратов хода: %d"},
        {IDS_TILE_PENALTY_TOTAL, "Всего штрафного времени: %s"},
        {IDS_CLEAR_RECORDS_ASK, "Что, серьезно? Удалить ВСЕ записи из таблицы рекордов?"},
    };
    // IDS_TILE_SHUFFLES, IDS_TILE_HINTS and IDS_TILE_UNDOS each take one int, so 2 gives
    // "Shuffles: 2". IDS_TILE_FREE_PAIRS and IDS_TILE_TILES_LEFT work the same way.
    // IDS_RECORD_TABLE_HEADER keeps its trailing newline here as in the Russian set.
    static const win32::StringEntry en[] = {
        {ID_TILE_SHUFFLE,
         "Shuffle the remaining tiles (helps in a dead end, when there are no more moves; penalty "
         "time +30 seconds!)\nShuffle!"},
        {ID_TILE_HINT, "Ask for a hint (show the next possible pair; penalty +15 seconds!)\nHint!"},
        {ID_TILE_REDO, "Make the previous move again (exactly as it was :)\nRedo move"},
        {ID_TILE_NEXT_PAIR,
         "Show the next possible pair - once a hint has been taken, all pairs can be viewed without "
         "any penalty time\nNext pair"},
        {IDS_TILE_FREE_PAIRS, "Free pairs: %d"},
        {IDS_TILE_TILES_LEFT, "Tiles left: %d"},
        {IDS_TILE_NO_MOVES,
         "Alas... no more moves.\nShuffle the remaining tiles?...\n\n(press Cancel if you are going "
         "to use\n'undo move' or start a new game)"},
        {IDS_LAYOUT_CANT_OPEN, "Cannot open the layout file %s (error code=%d)\n"},
        {IDS_LAYOUT_BAD_HEADER, "Error reading the layout file %s: wrong header (must be '%s')\n"},
        {IDS_LAYOUT_BAD_LINE, "Error reading the layout file %s: line %d is damaged\n"},
        {IDS_CANNOT_CREATE_FILE, "Не могу создать файл %s (код ошибки=%d)\n"},
        {IDS_LAYOUT_NO_TILES, "The layout file %s holds no tiles\n"},
        {IDS_LAYOUT_UNPAIRED,
         "Wrong layout: tile %d has no partner.\nEvery tile needs a partner of its type, and each "
         "tile number may occur only once."},
        {IDS_LAYOUT_CANT_GENERATE,
         "Can't generate valid layout in %d tries!\nCould be an impossible problem...\n"},
        {IDS_RECORD_TABLE_HEADER, "Qel Kiomo Record Table\n"},
        {IDS_RECORDS_BAD_HEADER, "Error reading the record table %s: wrong header (must be '%s')\n"},
        {IDS_RECORDS_BAD_LINE, "Error reading the record table %s: line %d is damaged\n"},
        {IDS_TILE_GAME_WON, "Congratulations! The board is clear.\nGame time: %s"},
        {IDS_TILE_PENALTIES, "Penalties:"},
        {IDS_TILE_SHUFFLES, "Shuffles: %d"},
        {IDS_TILE_HINTS, "Hints: %d"},
        {IDS_TILE_UNDOS, "Undos: %d"},
        {IDS_TILE_PENALTY_TOTAL, "Total penalty time: %s"},
        {IDS_CLEAR_RECORDS_ASK, "Seriously? Delete ALL records from the record table?"},
    };
    // Russian is registered before English here, the reverse of the engine's order. Each list is
    // passed with its own language.
    win32::RegisterStringTable(Language::Russian, ru);
    win32::RegisterStringTable(Language::English, en);
}
