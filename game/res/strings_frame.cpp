#include "game/res/Resource.h"
#include "platform/win32/StringTable.h"

// The frame's strings: its title and name, the status panes' initial texts, the command prompts of the
// menus and the toolbar ("status-line text\ntooltip"), the statistics formats and the frame's messages.
// The end-turn items have no prompt; the menu bar's popup commands have blank prompts, which it never
// shows.
namespace
{
template <size_t N> void Register(win32::Language lang, const win32::StringEntry (&entries)[N])
{
    win32::RegisterStringTable(lang, entries);
}
} // namespace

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
        {32862, "Start a new game (with currently selected rules and settings)\nNew game"},
        {32871, "Select white stones as yours, opponent plays black "},
        {32870, "Select black stones as yours, opponent plays white"},
        {32872, "Player will control both white and black stones; you can take turns with a friend making "
                "moves on same computer ('hotseat' mode)"},
        {32874, "Demonstration mode; computer will control both black and white stones."},
        {32863, "Roll dice to start another player's move\nRoll dice"},
        {32806, "Take back last stone move; stone returns to its previous position\nUndo last move"},
        {32873,
         "Ask computer to make a move for you (highest difficulty algorithm will be used)\nHint please"},
        {57665, "Close the program (current game will be lost)"},
        {32864, "Select the 'Long Nards' version of game rules; current game will be reset"},
        {32865, "Select the 'Short Nards' version of game rules; current game will be reset"},
        {32866, "Select the 'Symmetrical Nards' version of game rules; current game will be reset"},
        {32890, "Computer AI plays almost without thinking"},
        {32889, "Computer AI plays at half-strength"},
        {32888, "Computer AI does the best it can"},
        {32880,
         "If you roll a double (both dice values are the same), you can move 2 stones off starting point"},
        {32881, "If you roll a double (both dice values are the same) as your first roll in the new game, "
                "you can move 2 stones off starting point"},
        {32882, "If you roll a 4:4 or 6:6 as your first roll in the new game, you can move 2 stones off "
                "starting point"},
        {32885, "Set up delay (in milliseconds) between the display of computer (AI) moves"},
        {32891, "Set up delay (in milliseconds) in the beginning of each turn, before performing dieroll (to "
                "let human player visually \"assess the position\" before rolling, if he so likes)"},
        {59392, "Show/hide application toolbar (row of command buttons) at the top of your client window"},
        {59393, "Show/hide status bar (info displaying bar at the bottom of your client window)"},
        {32858, "Show/hide the screen background texture"},
        {32851, "Change interface appearance (design of game board, stones and interface background)\nChange "
                "interface theme (appearance)"},
        {32883, "Show/hide small highlighted markers, indicating from which board positions you can "
                "currently pick up (or place down) a stone, according to all game rules"},
        {32792, "Switch to flat, 2D mode (fixed camera, no view perspective)\n2D mode"},
        {32793, "Switch to full 3D mode (free to move camera, 3d view perspective)\n3D mode"},
        {32771, "Restore default camera position (directly above game board, keeping all of the board in "
                "view)\nNormalize camera"},
        {32786,
         "Redraw graphical screen (sometimes it's useful in case of graphical glitches)\nRefresh screen"},
        {32774, "Turn off texture filtering (sharper, more pixelated view)"},
        {32773, "Use linear texture filtering (smoother, less pixelated picture)"},
        {32839, "Change overall brightness (ambient lighting level)"},
        {32867, "Connect to another computer running 'Orvane' via network"},
        {32869, "Disconnect from network, resume standalone computer play"},
        {32868,
         "Show network connection details (dialog box containing technical details and player chat window)"},
        {57667, "Display help (game rules and program usage info)\nHelp"},
        {57664, "Program version, developer details etc.."},
    };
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
        {32862, "Начать новую игры (со всеми текущими правилами и установками)\nНовая игра"},
        {32871, "Выбрать белые камни (противник играет черными)"},
        {32870, "Выбрать черные камни, противник играет белыми"},
        {32872, "Играть и белыми и черными; в этом режиме можно играть вдвоем на одном компьютере, делая "
                "ходы по очереди"},
        {32874, "Демонстрационный режим; компьютер будет ходить за обе стороны (и белыми и черными)"},
        {32863, "Бросить кости и начать новый ход\nБросить кости"},
        {32806, "Вернуть ход; последнее перемещение камня отменяется, камень возвращается на исходную "
                "позицию\nВернуть ход"},
        {32873, "Попросить компьютер сделать ход за вас (для выбора хода будет использована максимальная "
                "сложность игры)\nПодсказка"},
        {57665, "Выйти из программы (текущая игра будет потеряна)"},
        {32864, "Выбрать вариант правил 'Длинные нарды' "},
        {32865, "Выбрать вариант правил 'Короткие нарды' "},
        {32866, "Выбрать вариант правил 'Симметричные нарды' "},
        {32890, "Компьютер играет почти не думая"},
        {32889, "Компьютер играет в пол-силы"},
        {32888, "Компьютер играет в полную силу"},
        {32880, "Если выпал дубль (одинаковое число очков на обеих игральные костях), можно снять 2 камня с "
                "начальной (стартовой точки"},
        {32881, "Если на первом ходу в новой игре выпал дубль (одинаковое число очков на обеих игральные "
                "костях), можно снять 2 камня с начальной (стартовой точки"},
        {32882, "Если на первом ходу в новой игре выпало 4:4 или 6:6, можно снять 2 камня с начальной "
                "(стартовой точки"},
        {32885, "Установить задержку (в миллисекундах) между демонстрацией ходов компьютера"},
        {32891, "Установить задержку (в миллисекундах) в начале хода, перед выбрасыванием костей (для "
                "\"оценки позиции\")"},
        {59392, "Показать.спрятать панель инструментов (ряд кнопок в верхней части игрового окна)"},
        {32895, "Показать.спрятать панель статистики (в верхней части игрового окна)"},
        {59393,
         "Показать.спрятать строку подсказки (панель с полезной информацией в нижней части игрового окна)"},
        {32858, "Показать/спрятать фоновую картинку"},
        {32851, "Изменить внешний вид игры (оформление доски, камней, фон элементов интерфейса)"},
        {32883, "Показать/спрятать элементы подсветки, показывающие с каких точек доски можно по правилам "
                "игры снять (переместить) камни в данный момент"},
        {32792, "Переключиться в плоский, двумерный режим (без перспективы и возможности вращения "
                "камеры)\n2D режим"},
        {32793, "Переключиться в трехмерный режим (перспектива и возможность произвольного вращения "
                "камеры)\n3D режим"},
        {32771, "Вернуться к стандартному расположению камеры (прямо над доской, так чтобы вся доска "
                "попадала в кадр)\nОриентировать камеру"},
        {32786, "Перерисовать весь экран (может помочь при \"глюках\" графики\nОбновить экран"},
        {32774, "Отключить фильтрацию текстур (более четкое, но более пикселизованное изображение)"},
        {32773, "Линейная фильтрация текстур (сглаженное, менее пикселизованное изображение)"},
        {32839, "Изменить общую яркость (фоновый уровень освещения)"},
        {32867, "Связаться по сети с другим компьютером, на котором запущены 'Орвейн'"},
        {32869, "Разорвать сетевое соединение, вернуться к игре на одном компьютере"},
        {32868, "Показать параметры соединения (окно с технической информацией и пользовательским чатом)"},
        {57667, "Справка (правила игры, как пользоваться программой)\nСправка"},
        {57664, "О программе и о нас, любимых разработчиках"},
    };
    static win32::StringEntry menuBar[ID_MENUBAR_SYSTEM - ID_MENUBAR_POPUP_FIRST + 1];
    for (UINT i = 0; i < std::size(menuBar); ++i)
        menuBar[i] = {ID_MENUBAR_POPUP_FIRST + i, " "};
    for (Language lang : {Language::Russian, Language::English})
    {
        Register(lang, common);
        win32::RegisterStringTable(lang, menuBar);
    }
    Register(Language::English, en);
    Register(Language::Russian, ru);
}
