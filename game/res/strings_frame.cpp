/*
 * Builds the frame's string lists and registers them. A shared list and a generated list of
 * one-space menu-bar prompts go into both languages, then an English and a Russian list each go
 * into their own language. A toolbar command's entry holds its tooltip after the newline. Formats
 * such as the statistics lines and the place pane take printf-style arguments in a fixed order.
 * The menu-bar list is rebuilt on each call, so a repeated call registers the same content again.
 */
#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// The frame's strings: its title and name, the status panes' initial texts, the command prompts of the
// menus and the toolbar ("status-line text\ntooltip"), the statistics formats and the frame's messages.
// The end-turn items have no prompt; the menu bar's popup commands have blank prompts, which it never
// shows.
namespace
{
// Takes the array by reference, so its length N is part of the type, and passes it on to
// RegisterStringTable unchanged. It adds nothing beyond that forwarding.
template <size_t N> void Register(win32::Language lang, const win32::StringEntry (&entries)[N])
{
    win32::RegisterStringTable(lang, entries);
}
} // namespace

// In the shared list, AFX_IDS_IDLEMESSAGE is three spaces, so the status line shows blanks when no
// command prompt is up. The indicator entries are the panes' first texts. IDS_PLACE_FORMAT takes a
// string and two ints padded to two digits: "9th", 3 and 7 give "Место: 9th [03:07]", the same
// shape as the place pane's first text. IDS_LAYOUT_TITLE takes one string.
void RegisterStrings_frame()
{
    using win32::Language;
    // The same in both sets.
    static const win32::StringEntry common[] = {
        {AFX_IDS_APP_TITLE, "Orvane"},
        {AFX_IDS_IDLEMESSAGE, "   "},
        {ID_INDICATOR_PLACE, "Место: 9th [00:00] "},
        {ID_INDICATOR_PENALTY, " +00:00 "},
        {ID_INDICATOR_ELAPSED, "  00:00  "},
        {IDS_PLACE_FORMAT, "Место: %s [%02d:%02d]"},
        {IDS_PLACE_NONE, " Место: --- [--:--]"},
        {IDS_LAYOUT_TITLE, "Расклад: %s"},
    };
    // These ids have a tooltip after the newline: the toolbar's commands (new game, roll, hint,
    // undo, theme, 2D, 3D, normalize camera, help) and ID_REFRESH_SCREEN. The other prompts carry
    // status-line text only. Each IDS_STAT_ format takes two ints in order, so 3 and 5 give
    // "Doubles: 3 / 5". IDS_CANT_LOAD_PICTURE and IDS_HELP_NOT_FOUND take one string each.
    // IDS_FILTER_BITMAPS lists filters separated by ";;", each a label followed by its patterns in
    // parentheses. The last filter, "(*)", matches any file.
    static const win32::StringEntry en[] = {
        {IDR_MAINFRAME, "Orvane"},
        {IDS_CANT_LOAD_PICTURE, "Cant load a picture: %s"},
        {IDS_STAT_DOUBLES, "Doubles: %d / %d"},
        {IDS_STAT_PIPS_ROLLED, "Total rolled: %d / %d"},
        {IDS_STAT_PIPS_SKIPPED, "Skipped: %d / %d"},
        {IDS_STAT_STONES_HIT, "Beaten: %d / %d"},
        {IDS_FRAME_NOT_CREATED, "The game window could not be created."},
        {IDS_HELP_NOT_FOUND, "Cannot open the help file %s."},
        {IDS_STATUSBAR_FAILED, "Unable to create Statusbar."},
        {IDS_FILTER_BITMAPS, "Bitmap Files (*.bmp);;All Files (*)"},
        {ID_GAME_NEW, "Start a new game (with currently selected rules and settings)\nNew game"},
        {ID_PLAY_WHITE, "Select white stones as yours, opponent plays black "},
        {ID_PLAY_BLACK, "Select black stones as yours, opponent plays white"},
        {ID_PLAY_BOTH,
         "Player will control both white and black stones; you can take turns with a friend making "
         "moves on same computer ('hotseat' mode)"},
        {ID_PLAY_DEMO, "Demonstration mode; computer will control both black and white stones."},
        {ID_GAME_ROLL, "Roll dice to start another player's move\nRoll dice"},
        {ID_GAME_UNDO, "Take back last stone move; stone returns to its previous position\nUndo last move"},
        {ID_GAME_HINT,
         "Ask computer to make a move for you (highest difficulty algorithm will be used)\nHint please"},
        {ID_APP_EXIT, "Close the program (current game will be lost)"},
        {ID_VARIANT_LONG, "Select the 'Long Nards' version of game rules; current game will be reset"},
        {ID_VARIANT_SHORT, "Select the 'Short Nards' version of game rules; current game will be reset"},
        {ID_VARIANT_SYMMETRICAL,
         "Select the 'Symmetrical Nards' version of game rules; current game will be reset"},
        {ID_LEVEL_EASY, "Computer AI plays almost without thinking"},
        {ID_LEVEL_NORMAL, "Computer AI plays at half-strength"},
        {ID_LEVEL_HARD, "Computer AI does the best it can"},
        {ID_MOVEOFF_ANY_DOUBLE,
         "If you roll a double (both dice values are the same), you can move 2 stones off starting point"},
        {ID_MOVEOFF_FIRST_DOUBLE,
         "If you roll a double (both dice values are the same) as your first roll in the new game, "
         "you can move 2 stones off starting point"},
        {ID_MOVEOFF_FIRST_4_6,
         "If you roll a 4:4 or 6:6 as your first roll in the new game, you can move 2 stones off "
         "starting point"},
        {ID_MOVE_DELAY, "Set up delay (in milliseconds) between the display of computer (AI) moves"},
        {ID_ROLL_DELAY,
         "Set up delay (in milliseconds) in the beginning of each turn, before performing dieroll (to "
         "let human player visually \"assess the position\" before rolling, if he so likes)"},
        {ID_VIEW_TOOLBAR,
         "Show/hide application toolbar (row of command buttons) at the top of your client window"},
        {ID_VIEW_STATUS_BAR,
         "Show/hide status bar (info displaying bar at the bottom of your client window)"},
        {ID_VIEW_BACKGROUND, "Show/hide the screen background texture"},
        {ID_INTERFACE_THEME,
         "Change interface appearance (design of game board, stones and interface background)\nChange "
         "interface theme (appearance)"},
        {ID_HIGHLIGHT_MOVES,
         "Show/hide small highlighted markers, indicating from which board positions you can "
         "currently pick up (or place down) a stone, according to all game rules"},
        {ID_VIEW_2D, "Switch to flat, 2D mode (fixed camera, no view perspective)\n2D mode"},
        {ID_VIEW_3D, "Switch to full 3D mode (free to move camera, 3d view perspective)\n3D mode"},
        {ID_CAMERA_NORMALIZE,
         "Restore default camera position (directly above game board, keeping all of the board in "
         "view)\nNormalize camera"},
        {ID_REFRESH_SCREEN,
         "Redraw graphical screen (sometimes it's useful in case of graphical glitches)\nRefresh screen"},
        {ID_FILTER_NONE, "Turn off texture filtering (sharper, more pixelated view)"},
        {ID_FILTER_LINEAR, "Use linear texture filtering (smoother, less pixelated picture)"},
        {ID_TEXTURE_BRIGHTNESS, "Change overall brightness (ambient lighting level)"},
        {ID_NET_CONNECT, "Connect to another computer running 'Orvane' via network"},
        {ID_NET_DISCONNECT, "Disconnect from network, resume standalone computer play"},
        {ID_NET_STATE,
         "Show network connection details (dialog box containing technical details and player chat window)"},
        {ID_HELP_FINDER, "Display help (game rules and program usage info)\nHelp"},
        {ID_APP_ABOUT, "Program version, developer details etc.."},
    };
    // The Russian list has the English ids plus ID_VIEW_STATISTICS. Its statistics and message
    // formats keep the English placeholders in the same order, so one call site formats either
    // language with the same arguments.
    static const win32::StringEntry ru[] = {
        {IDR_MAINFRAME, "Рило Орвейн"},
        {IDS_CANT_LOAD_PICTURE, "Не могу загрузить картинку: %s"},
        {IDS_STAT_DOUBLES, "Дублей: %d / %d"},
        {IDS_STAT_PIPS_ROLLED, "Всего очков: %d / %d"},
        {IDS_STAT_PIPS_SKIPPED, "Пропущено: %d / %d"},
        {IDS_STAT_STONES_HIT, "Побито: %d / %d"},
        {IDS_FRAME_NOT_CREATED, "Не удалось создать окно игры."},
        {IDS_HELP_NOT_FOUND, "Не удаётся открыть файл справки %s."},
        {IDS_STATUSBAR_FAILED, "Не удалось создать строку состояния."},
        {IDS_FILTER_BITMAPS, "Рисунки BMP (*.bmp);;Все файлы (*)"},
        {ID_GAME_NEW, "Начать новую игры (со всеми текущими правилами и установками)\nНовая игра"},
        {ID_PLAY_WHITE, "Выбрать белые камни (противник играет черными)"},
        {ID_PLAY_BLACK, "Выбрать черные камни, противник играет белыми"},
        {ID_PLAY_BOTH,
         "Играть и белыми и черными; в этом режиме можно играть вдвоем на одном компьютере, делая "
         "ходы по очереди"},
        {ID_PLAY_DEMO, "Демонстрационный режим; компьютер будет ходить за обе стороны (и белыми и черными)"},
        {ID_GAME_ROLL, "Бросить кости и начать новый ход\nБросить кости"},
        {ID_GAME_UNDO, "Вернуть ход; последнее перемещение камня отменяется, камень возвращается на исходную "
                       "позицию\nВернуть ход"},
        {ID_GAME_HINT,
         "Попросить компьютер сделать ход за вас (для выбора хода будет использована максимальная "
         "сложность игры)\nПодсказка"},
        {ID_APP_EXIT, "Выйти из программы (текущая игра будет потеряна)"},
        {ID_VARIANT_LONG, "Выбрать вариант правил 'Длинные нарды' "},
        {ID_VARIANT_SHORT, "Выбрать вариант правил 'Короткие нарды' "},
        {ID_VARIANT_SYMMETRICAL, "Выбрать вариант правил 'Симметричные нарды' "},
        {ID_LEVEL_EASY, "Компьютер играет почти не думая"},
        {ID_LEVEL_NORMAL, "Компьютер играет в пол-силы"},
        {ID_LEVEL_HARD, "Компьютер играет в полную силу"},
        {ID_MOVEOFF_ANY_DOUBLE,
         "Если выпал дубль (одинаковое число очков на обеих игральные костях), можно снять 2 камня с "
         "начальной (стартовой точки"},
        {ID_MOVEOFF_FIRST_DOUBLE,
         "Если на первом ходу в новой игре выпал дубль (одинаковое число очков на обеих игральные "
         "костях), можно снять 2 камня с начальной (стартовой точки"},
        {ID_MOVEOFF_FIRST_4_6,
         "Если на первом ходу в новой игре выпало 4:4 или 6:6, можно снять 2 камня с начальной "
         "(стартовой точки"},
        {ID_MOVE_DELAY, "Установить задержку (в миллисекундах) между демонстрацией ходов компьютера"},
        {ID_ROLL_DELAY,
         "Установить задержку (в миллисекундах) в начале хода, перед выбрасыванием костей (для "
         "\"оценки позиции\")"},
        {ID_VIEW_TOOLBAR, "Показать.спрятать панель инструментов (ряд кнопок в верхней части игрового окна)"},
        {ID_VIEW_STATISTICS, "Показать.спрятать панель статистики (в верхней части игрового окна)"},
        {ID_VIEW_STATUS_BAR,
         "Показать.спрятать строку подсказки (панель с полезной информацией в нижней части игрового окна)"},
        {ID_VIEW_BACKGROUND, "Показать/спрятать фоновую картинку"},
        {ID_INTERFACE_THEME,
         "Изменить внешний вид игры (оформление доски, камней, фон элементов интерфейса)"},
        {ID_HIGHLIGHT_MOVES,
         "Показать/спрятать элементы подсветки, показывающие с каких точек доски можно по правилам "
         "игры снять (переместить) камни в данный момент"},
        {ID_VIEW_2D, "Переключиться в плоский, двумерный режим (без перспективы и возможности вращения "
                     "камеры)\n2D режим"},
        {ID_VIEW_3D, "Переключиться в трехмерный режим (перспектива и возможность произвольного вращения "
                     "камеры)\n3D режим"},
        {ID_CAMERA_NORMALIZE,
         "Вернуться к стандартному расположению камеры (прямо над доской, так чтобы вся доска "
         "попадала в кадр)\nОриентировать камеру"},
        {ID_REFRESH_SCREEN, "Перерисовать весь экран (может помочь при \"глюках\" графики\nОбновить экран"},
        {ID_FILTER_NONE, "Отключить фильтрацию текстур (более четкое, но более пикселизованное изображение)"},
        {ID_FILTER_LINEAR, "Линейная фильтрация текстур (сглаженное, менее пикселизованное изображение)"},
        {ID_TEXTURE_BRIGHTNESS, "Изменить общую яркость (фоновый уровень освещения)"},
        {ID_NET_CONNECT, "Связаться по сети с другим компьютером, на котором запущены 'Орвейн'"},
        {ID_NET_DISCONNECT, "Разорвать сетевое соединение, вернуться к игре на одном компьютере"},
        {ID_NET_STATE,
         "Показать параметры соединения (окно с технической информацией и пользовательским чатом)"},
        {ID_HELP_FINDER, "Справка (правила игры, как пользоваться программой)\nСправка"},
        {ID_APP_ABOUT, "О программе и о нас, любимых разработчиках"},
    };
    // One entry for each id from ID_MENUBAR_POPUP_FIRST through ID_MENUBAR_SYSTEM inclusive, hence
    // the +1. If the first were 100 and the last 105, the array would hold 6 entries for ids 100
    // to 105. This needs ID_MENUBAR_SYSTEM to be no smaller than ID_MENUBAR_POPUP_FIRST. The array
    // is static but not const because the loop below fills it at run time, and static storage
    // keeps it alive after the function returns.
    static win32::StringEntry menuBar[ID_MENUBAR_SYSTEM - ID_MENUBAR_POPUP_FIRST + 1];
    // Entry i gets id ID_MENUBAR_POPUP_FIRST + i, so the last entry is ID_MENUBAR_SYSTEM. Each
    // call overwrites every entry with the same id and the one-space text, so a repeated call
    // registers identical content.
    for (UINT i = 0; i < std::size(menuBar); ++i)
        menuBar[i] = {ID_MENUBAR_POPUP_FIRST + i, " "};
    // Russian comes first, then English. Each language receives the shared list and the menu-bar
    // list before the two language lists below are registered.
    for (Language lang : {Language::Russian, Language::English})
    {
        // The shared list goes into both languages, so a lookup in either set returns the same
        // text for these ids.
        Register(lang, common);
        // Every id of the menu-bar range gets the one-space prompt in both languages.
        win32::RegisterStringTable(lang, menuBar);
    }
    // Each language list is registered only under its own language, after both shared lists.
    Register(Language::English, en);
    Register(Language::Russian, ru);
}
