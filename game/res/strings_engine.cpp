/*
 * Pairs each engine string id with an English and a Russian text and hands the two lists to the
 * platform's string table, one call per language. Both arrays hold the same thirteen ids in the
 * same order, so an id found in one language is found in the other. Several texts are printf-style
 * formats whose placeholders the caller fills with arguments of matching type.
 */
#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// Texts of the game engine: side names and the announcement of a win, the message of a move that cannot
// be split into single-die steps, and the status-line prompts of the turn.
void RegisterStrings_engine()
{
    using win32::Language;
    using win32::StringEntry;
    // Static storage keeps these entries alive for the whole run, so whatever the registration
    // keeps from the array stays valid after the function returns. IDS_WINNER_FORMAT takes two
    // strings: for example "White" and the MARS text give "White wins!", a newline and the MARS
    // lines. IDS_WIN_OIN takes one int, so 3 gives "OIN - opponent has 3 stones left to exit."
    static const StringEntry english[] = {
        {IDS_SIDE_WHITE, "White"},
        {IDS_SIDE_BLACK, "Black"},
        {IDS_WINNER_FORMAT, "%s wins!\n%s"},
        {IDS_WIN_MARS, "MARS - flawless victory!\n(opponent could not exit a single stone)"},
        {IDS_WIN_HOME_MARS,
         "Home MARS - clear victory!\n(opponent entered his home, but could not exit a single stone)"},
        {IDS_WIN_OIN, "OIN - opponent has %d stones left to exit."},
        {IDS_SPLIT_FAILED, "AI ERROR: Cant break up compound move into elementary moves..."},
        {IDS_PROMPT_WAIT_OPPONENT, "Wait for opponent move..."},
        {IDS_PROMPT_CLICK_TO_ROLL, "Your move! Left click anywhere on board to roll dice..."},
        {IDS_PROMPT_PICK_STONE, "Your move; left click on a stone to pick it for making a move."},
        {IDS_PROMPT_PLACE_STONE,
         "Your move. Left click on a board point to move a picked stone there; right click anywhere to "
         "cancel move (return the picked stone to original position)."},
        {IDS_PROMPT_END_TURN, "End turn; left click anywhere on board to let opponent start his move."},
        {IDS_PROMPT_GAME_OVER,
         "Game over; press a \"New game\" toolbar button, or choose \"Game\"->\"New game\" from menu to "
         "start a new game."},
    };
    // The Russian formats keep the English placeholders in the same order (two strings for the
    // winner, one int for OIN), so one call site formats either language with the same arguments.
    static const StringEntry russian[] = {
        {IDS_SIDE_WHITE, "Белые"},
        {IDS_SIDE_BLACK, "Черные"},
        {IDS_WINNER_FORMAT, "%s победили!\n%s"},
        {IDS_WIN_MARS, "МАРС - чистая победа!\n(противник не выкинул ни одного камня)"},
        {IDS_WIN_HOME_MARS,
         "Домашний МАРС - чистая победа!\n(противник вошел в дом, но не выкинул ни одного камня)"},
        {IDS_WIN_OIN, "ОИН - противник не успел вывести несколько камней (%d)."},
        {IDS_SPLIT_FAILED, "Ошибка AI: Не получается разбить ход на элементарные шаги..."},
        {IDS_PROMPT_WAIT_OPPONENT, "Подождите, пока сходит противник..."},
        {IDS_PROMPT_CLICK_TO_ROLL, "Ваш ход! Нажмите левую кнопку мыши, чтобы бросить кости."},
        {IDS_PROMPT_PICK_STONE, "Ваш ход; левой кнопкой мыши выберите камень, которым вы будете ходить."},
        {IDS_PROMPT_PLACE_STONE,
         "Ваш ход. Левая кнопка мыши - переместить камень, правая кнопка - вернуть камень на исходную "
         "позицию."},
        {IDS_PROMPT_END_TURN, "Нажмите левую кнопку мыши, чтобы передать ход противнику."},
        {IDS_PROMPT_GAME_OVER,
         "Игра закончена; нажмите кнопку \"Новая игра\" на панели инструментов, или выберите "
         "\"Игра\"->\"Новая игра\" в меню, чтобы начать заново."},
    };
    win32::RegisterStringTable(Language::English, english);
    win32::RegisterStringTable(Language::Russian, russian);
}
