#include "platform/win32/StringTable.h"

// Texts of the game engine: side names and the announcement of a win, the message of a move that cannot
// be split into single-die steps, and the status-line prompts of the turn.
void RegisterStrings_engine()
{
    using win32::Language;
    using win32::StringEntry;
    static const StringEntry english[] = {
        {61243, "White"},
        {61244, "Black"},
        {61245, "%s wins!\n%s"},
        {61246, "MARS - flawless victory!\n(opponent could not exit a single stone)"},
        {61247, "Home MARS - clear victory!\n(opponent entered his home, but could not exit a single stone)"},
        {61248, "OIN - opponent has %d stones left to exit."},
        {61249, "AI ERROR: Cant break up compound move into elementary moves..."},
        {61254, "Wait for opponent move..."},
        {61255, "Your move! Left click anywhere on board to roll dice..."},
        {61256, "Your move; left click on a stone to pick it for making a move."},
        {61257,
         "Your move. Left click on a board point to move a picked stone there; right click anywhere to "
         "cancel move (return the picked stone to original position)."},
        {61258, "End turn; left click anywhere on board to let opponent start his move."},
        {61259,
         "Game over; press a \"New game\" toolbar button, or choose \"Game\"->\"New game\" from menu to "
         "start a new game."},
    };
    static const StringEntry russian[] = {
        {61243, "Белые"},
        {61244, "Черные"},
        {61245, "%s победили!\n%s"},
        {61246, "МАРС - чистая победа!\n(противник не выкинул ни одного камня)"},
        {61247, "Домашний МАРС - чистая победа!\n(противник вошел в дом, но не выкинул ни одного камня)"},
        {61248, "ОИН - противник не успел вывести несколько камней (%d)."},
        {61249, "Ошибка AI: Не получается разбить ход на элементарные шаги..."},
        {61254, "Подождите, пока сходит противник..."},
        {61255, "Ваш ход! Нажмите левую кнопку мыши, чтобы бросить кости."},
        {61256, "Ваш ход; левой кнопкой мыши выберите камень, которым вы будете ходить."},
        {61257, "Ваш ход. Левая кнопка мыши - переместить камень, правая кнопка - вернуть камень на исходную "
                "позицию."},
        {61258, "Нажмите левую кнопку мыши, чтобы передать ход противнику."},
        {61259, "Игра закончена; нажмите кнопку \"Новая игра\" на панели инструментов, или выберите "
                "\"Игра\"->\"Новая игра\" в меню, чтобы начать заново."},
    };
    win32::RegisterStringTable(Language::English, english);
    win32::RegisterStringTable(Language::Russian, russian);
}
