/*
 * Builds the frame's menu bar and an unused hint popup for English and Russian as nested constexpr
 * arrays, and finds a menu by id and language. Cmd, Sep and Popup produce MenuItem values: a
 * command carries its id, a separator only MF_SEPARATOR, and a popup a span over its child array.
 * The whole tree is therefore static data with nothing to allocate or free. FindMenu picks the
 * language's table with no fallback between languages.
 */
#include "game/res/Resources.h"

// Menu 128 in both languages, item for item as the frame shows it. The two differ in two places only:
// the Russian View popup has the statistics-bar item, and the variants are listed Long, Short,
// Symmetrical in Russian but Short, Long, Symmetrical in English. A submenu runs to the next separator
// or to the end of its popup. Check and radio marks are set at run time by the update handlers.
namespace
{
// A separator has no text and command id 0, and its span of children is empty.
constexpr MenuItem Sep{nullptr, 0, MF_SEPARATOR, {}};

// Taking the array by reference lets N be deduced, so the span always covers the whole child
// array; passing a pointer would not compile.
template <size_t N> constexpr MenuItem Popup(const char* text, const MenuItem (&items)[N])
{
    return MenuItem{text, 0, MF_POPUP, std::span<const MenuItem>(items)};
}

// Flags 0 is MF_STRING in the platform headers: an enabled, unchecked text item with no children.
constexpr MenuItem Cmd(const char* text, UINT id)
{
    return MenuItem{text, id, 0, {}};
}

// ---- English ----
constexpr MenuItem enGame[] = {
    Cmd("&New", ID_GAME_NEW),
    Sep,
    Cmd("Play white", ID_PLAY_WHITE),
    Cmd("Play black", ID_PLAY_BLACK),
    Cmd("Play both sides (hotseat)", ID_PLAY_BOTH),
    Cmd("Computer plays both sides (demo)", ID_PLAY_DEMO),
    Sep,
    Cmd("Roll dice (new turn)", ID_GAME_ROLL),
    Cmd("&Undo last move", ID_GAME_UNDO),
    Cmd("Hint (let AI make move)", ID_GAME_HINT),
    Sep,
    Cmd("E&xit", ID_APP_EXIT),
};
// The level ids run downward from Easy (32890) to Hard (32888), so the items are ordered by
// difficulty, not by id.
constexpr MenuItem enLevel[] = {
    Cmd("Easy", ID_LEVEL_EASY),
    Cmd("Normal", ID_LEVEL_NORMAL),
    Cmd("Hard", ID_LEVEL_HARD),
};
constexpr MenuItem enMoveOff[] = {
    Cmd("With any double roll", ID_MOVEOFF_ANY_DOUBLE),
    Cmd("With a double roll on very 1st move", ID_MOVEOFF_FIRST_DOUBLE),
    Cmd("With a double-4 or double-6 on 1st move", ID_MOVEOFF_FIRST_4_6),
};
constexpr MenuItem enEndTurn[] = {
    Cmd("Manual (press button)", ID_ENDTURN_MANUAL),
    Cmd("Normal", ID_ENDTURN_NORMAL),
    Cmd("Automatic", ID_ENDTURN_AUTO),
};
// The three variant commands have no mnemonics here, while the Russian list gives each one (&Д,
// &К, &С).
constexpr MenuItem enOptions[] = {
    Cmd("Short nards", ID_VARIANT_SHORT),
    Cmd("Long nards", ID_VARIANT_LONG),
    Cmd("Symmetrical nards", ID_VARIANT_SYMMETRICAL),
    Sep,
    Popup("Computer AI Difficulty", enLevel),
    Sep,
    Popup("Move off 2 stones", enMoveOff),
    Sep,
    Popup("End turn mode", enEndTurn),
    Sep,
    Cmd("Move animation delay...", ID_MOVE_DELAY),
    Cmd("Dieroll delay...", ID_ROLL_DELAY),
};
constexpr MenuItem enView[] = {
    Cmd("T&oolbar", ID_VIEW_TOOLBAR),
    Cmd("&Status Bar", ID_VIEW_STATUS_BAR),
    Cmd("Bac&kground", ID_VIEW_BACKGROUND),
    Sep,
    Cmd("Interface Th&eme...", ID_INTERFACE_THEME),
    Sep,
    Cmd("&Highlight possible moves", ID_HIGHLIGHT_MOVES),
};
constexpr MenuItem enFiltering[] = {
    Cmd("&None", ID_FILTER_NONE),
    Cmd("&Linear", ID_FILTER_LINEAR),
    Cmd("Texture &Brightness...", ID_TEXTURE_BRIGHTNESS),
};
constexpr MenuItem en3D[] = {
    Cmd("&2D Mode", ID_VIEW_2D),
    Cmd("&3D Mode", ID_VIEW_3D),
    Sep,
    Cmd("&Normalize Camera", ID_CAMERA_NORMALIZE),
    Cmd("&Refresh Screen", ID_REFRESH_SCREEN),
    Sep,
    Popup("Texture &Filtering", enFiltering),
};
constexpr MenuItem enNetwork[] = {
    Cmd("Start network game", ID_NET_CONNECT),
    Cmd("Disconnect from network", ID_NET_DISCONNECT),
    Sep,
    Cmd("Network state", ID_NET_STATE),
};
constexpr MenuItem enHelp[] = {
    Cmd("&Help Topics", ID_HELP_FINDER),
    Sep,
    Cmd("&About Orvane...", ID_APP_ABOUT),
};
// The popups' positions are fixed: popup i is 32813 + i, so Network at index 4 maps to 32817 and
// Help at index 5 to 32818.
constexpr MenuItem enMain[] = {
    Popup("&Game", enGame), Popup("Game &Options", enOptions), Popup("&View", enView),
    Popup("&3D", en3D),     Popup("&Network", enNetwork),      Popup("&Help", enHelp),
};

// ---- Russian ----
constexpr MenuItem ruGame[] = {
    Cmd("&Новая игра", ID_GAME_NEW),
    Sep,
    Cmd("Играть белыми", ID_PLAY_WHITE),
    Cmd("Играть черными", ID_PLAY_BLACK),
    Cmd("Играть за обе стороны", ID_PLAY_BOTH),
    Cmd("Компьютер играет за обе стороны", ID_PLAY_DEMO),
    Sep,
    Cmd("Выбросить кости (новый ход)", ID_GAME_ROLL),
    Cmd("&Ход назад", ID_GAME_UNDO),
    Cmd("Подсказка", ID_GAME_HINT),
    Sep,
    Cmd("В&ыход", ID_APP_EXIT),
};
constexpr MenuItem ruLevel[] = {
    Cmd("Легкий", ID_LEVEL_EASY),
    Cmd("Нормальный", ID_LEVEL_NORMAL),
    Cmd("Сложный", ID_LEVEL_HARD),
};
constexpr MenuItem ruMoveOff[] = {
    Cmd("При любом дубле", ID_MOVEOFF_ANY_DOUBLE),
    Cmd("При дубле на первом броске", ID_MOVEOFF_FIRST_DOUBLE),
    Cmd("При дубль-4 или дубль-6 на первом броске", ID_MOVEOFF_FIRST_4_6),
};
constexpr MenuItem ruEndTurn[] = {
    Cmd("Ручной (по нажатию кнопки)", ID_ENDTURN_MANUAL),
    Cmd("Нормальный", ID_ENDTURN_NORMAL),
    Cmd("Автоматический", ID_ENDTURN_AUTO),
};
constexpr MenuItem ruOptions[] = {
    Cmd("&Длинные нарды", ID_VARIANT_LONG),
    Cmd("&Короткие нарды", ID_VARIANT_SHORT),
    Cmd("&Симметричные нарды", ID_VARIANT_SYMMETRICAL),
    Sep,
    Popup("Уровень игры компьютера", ruLevel),
    Sep,
    Popup("Снимать два &камня", ruMoveOff),
    Sep,
    Popup("Переход хода", ruEndTurn),
    Sep,
    Cmd("Задержка между анимацией ходов...", ID_MOVE_DELAY),
    Cmd("Задержка перед броском костей...", ID_ROLL_DELAY),
};
// The only popup longer than its English twin: the statistics-bar item at index 1 pushes the
// status-bar item and everything below it down by one.
constexpr MenuItem ruView[] = {
    Cmd("Панель &инструментов", ID_VIEW_TOOLBAR),
    Cmd("Панель статистики", ID_VIEW_STATISTICS),
    Cmd("&Cтрока подсказки", ID_VIEW_STATUS_BAR), // begins with a Latin capital C
    Cmd("&Фон", ID_VIEW_BACKGROUND),
    Sep,
    Cmd("Т&ема интерфейса...", ID_INTERFACE_THEME),
    Sep,
    Cmd("&Подсвечивать допустимые ходы", ID_HIGHLIGHT_MOVES),
};
constexpr MenuItem ruFiltering[] = {
    Cmd("&Нет", ID_FILTER_NONE),
    Cmd("&Линейная", ID_FILTER_LINEAR),
    Cmd("&Яркость...", ID_TEXTURE_BRIGHTNESS),
};
constexpr MenuItem ru3D[] = {
    Cmd("&2D режим", ID_VIEW_2D),
    Cmd("&3D режим", ID_VIEW_3D),
    Sep,
    Cmd("&Ориентировать камеру", ID_CAMERA_NORMALIZE),
    Cmd("Об&новить экран", ID_REFRESH_SCREEN),
    Sep,
    Popup("&Фильтрация текстур", ruFiltering),
};
constexpr MenuItem ruNetwork[] = {
    Cmd("Установить связь", ID_NET_CONNECT),
    Cmd("Разорвать связь", ID_NET_DISCONNECT),
    Sep,
    Cmd("Состояние связи", ID_NET_STATE),
};
constexpr MenuItem ruHelp[] = {
    Cmd("&Оглавление", ID_HELP_FINDER),
    Sep,
    Cmd("О &программе...", ID_APP_ABOUT),
};
// Same six popups in the same order as enMain, so popup indices agree between the languages.
constexpr MenuItem ruMain[] = {
    Popup("&Игра", ruGame), Popup("&Настройки игры", ruOptions), Popup("&Вид", ruView),
    Popup("&3D", ru3D),     Popup("Се&тевая игра", ruNetwork),   Popup("&Справка", ruHelp),
};

// Menu 145: nothing in the game loads it. The popup's own caption is not shown anywhere.
constexpr MenuItem enHint[] = {
    Cmd("Let AI make move", ID_GAME_HINT),
    Cmd("Auto end turn", ID_AUTO_END_TURN),
};
constexpr MenuItem ruHint[] = {
    Cmd("Подсказать", ID_GAME_HINT),
    Cmd("Автоматический переход хода", ID_AUTO_END_TURN),
};
// Each hint popup is wrapped in a one-item top-level list, the same shape as enMain, so the
// resource's items are one popup and its children.
constexpr MenuItem enHintTop[] = {Popup("", enHint)};
constexpr MenuItem ruHintTop[] = {Popup("", ruHint)};

// Each language table pairs resource ids with top-level item lists; both tables hold the same two
// ids.
constexpr MenuResource enMenus[] = {{IDR_MAINFRAME, enMain}, {IDR_HINT_MENU, enHintTop}};
constexpr MenuResource ruMenus[] = {{IDR_MAINFRAME, ruMain}, {IDR_HINT_MENU, ruHintTop}};
} // namespace

const MenuResource* FindMenu(UINT id, win32::Language lang)
{
    // std::span over each array deduces a fixed extent of 2, so the conditional compiles only
    // while both tables have the same length. Any language other than English uses the Russian
    // table.
    for (const MenuResource& m : lang == win32::Language::English ? std::span(enMenus) : std::span(ruMenus))
        if (m.id == id) return &m;
    // An id missing from the chosen table gives nullptr; no other language is tried.
    return nullptr;
}

const MenuResource* FindMenu(UINT id)
{
    // Uses the current resource language, so the menu follows whatever GetResourceLanguage reports
    // at call time.
    return FindMenu(id, win32::GetResourceLanguage());
}
