/*
 * Registers every resource once for the suite, then checks the Russian and English sets against
 * each other and against exact expected values. The sets covered are the main and hint menus, the
 * string tables, the accelerators, the toolbars and the dialog templates. Helpers in the anonymous
 * namespace walk the menu trees: ForEachCommand visits commands depth first, Ids flattens one
 * level into comparable ids, and FindItem and Text look up single commands. Every test reads the
 * same tables that RegisterResources filled, so no test depends on another's order.
 */
#include "game/res/Resources.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using win32::Language;

namespace
{
// The two sets that every per-language loop below checks in turn.
constexpr Language kLanguages[] = {Language::Russian, Language::English};

// Labels failure messages; any value other than English prints as Russian.
const char* Name(Language lang)
{
    return lang == Language::English ? "English" : "Russian";
}

// SetUpTestSuite runs once before the first test of the suite, so the tables are registered a
// single time and shared read-only by every test.
struct Registered : ::testing::Test
{
    static void SetUpTestSuite() { RegisterResources(); }
};

// Every command item of a menu, depth first.
void ForEachCommand(std::span<const MenuItem> items, const std::function<void(const MenuItem&)>& fn)
{
    // Popups are recursed into rather than reported, and separators are skipped, so fn sees only
    // items that carry a command id.
    for (const MenuItem& item : items)
    {
        if (item.IsPopup())
            ForEachCommand(item.popup, fn);
        else if (!item.IsSeparator())
            fn(item);
    }
}

// Flattens one menu level without descending, putting MF_POPUP and MF_SEPARATOR in place of
// submenus and separators so the two languages compare by position; e.g. {New, separator, submenu}
// gives {ID_GAME_NEW, MF_SEPARATOR, MF_POPUP}.
std::vector<UINT> Ids(std::span<const MenuItem> items)
{
    std::vector<UINT> ids;
    for (const MenuItem& item : items)
        ids.push_back(item.IsPopup() ? MF_POPUP : item.IsSeparator() ? MF_SEPARATOR : item.id);
    return ids;
}

// Depth-first search returning the first command with that id, or nullptr; popup and separator
// entries are never matched by id even if their id field equals it.
const MenuItem* FindItem(std::span<const MenuItem> items, UINT id)
{
    for (const MenuItem& item : items)
    {
        if (!item.IsPopup() && !item.IsSeparator() && item.id == id) return &item;
        if (item.IsPopup())
            if (const MenuItem* found = FindItem(item.popup, id)) return found;
    }
    return nullptr;
}

// Returning "<missing>" instead of failing lets EXPECT_EQ print a readable mismatch for an absent
// command.
std::string Text(Language lang, UINT id)
{
    const MenuItem* item = FindItem(FindMenu(IDR_MAINFRAME, lang)->items, id);
    return item ? item->text : "<missing>";
}
} // namespace

// Popup 1 holds the three rule variants in a different order per language, and popup 2 has an
// extra Russian statistics item; both differences are checked exactly, then removed so every other
// position must match.
TEST_F(Registered, BothMenusDifferOnlyInTheStatisticsItemAndTheOrderOfTheVariants)
{
    const MenuResource* ru = FindMenu(IDR_MAINFRAME, Language::Russian);
    const MenuResource* en = FindMenu(IDR_MAINFRAME, Language::English);
    ASSERT_TRUE(ru && en);
    ASSERT_EQ(ru->items.size(), 6u);
    ASSERT_EQ(en->items.size(), 6u);
    for (size_t popup = 0; popup < 6; ++popup)
    {
        ASSERT_TRUE(ru->items[popup].IsPopup() && en->items[popup].IsPopup());
        std::vector<UINT> r = Ids(ru->items[popup].popup), e = Ids(en->items[popup].popup);
        // After each order is checked, sorting the first three ids of both lists makes the later
        // equality ignore only the variant order.
        if (popup == 1)
        {
            EXPECT_EQ((std::vector<UINT>(r.begin(), r.begin() + 3)),
                      (std::vector<UINT>{ID_VARIANT_LONG, ID_VARIANT_SHORT, ID_VARIANT_SYMMETRICAL}));
            EXPECT_EQ((std::vector<UINT>(e.begin(), e.begin() + 3)),
                      (std::vector<UINT>{ID_VARIANT_SHORT, ID_VARIANT_LONG, ID_VARIANT_SYMMETRICAL}));
            std::sort(r.begin(), r.begin() + 3);
            std::sort(e.begin(), e.begin() + 3);
        }
        // The Russian statistics command sits second; erasing it leaves r comparable to the
        // English list.
        if (popup == 2)
        {
            ASSERT_GT(r.size(), 2u);
            EXPECT_EQ(r[1], ID_VIEW_STATISTICS);
            r.erase(r.begin() + 1);
        }
        EXPECT_EQ(r, e) << "popup " << popup;
        // Submenus have the same commands in both languages.
        for (size_t i = 0, j = 0; i < ru->items[popup].popup.size(); ++i)
        {
            const MenuItem& a = ru->items[popup].popup[i];
            if (!a.IsPopup()) continue;
            // j walks the English popup in step with i, skipping non-popups so the k-th Russian
            // submenu is paired with the k-th English one; this relies on both popups having the
            // same layout, which the equality above checks.
            while (!en->items[popup].popup[j].IsPopup())
                ++j;
            EXPECT_EQ(Ids(a.popup), Ids(en->items[popup].popup[j++].popup)) << a.text;
        }
    }
    // The statistics command exists only in the Russian menu.
    EXPECT_EQ(FindItem(en->items, ID_VIEW_STATISTICS), nullptr);
}

// Exact menu captions, including accelerator ampersands, looked up anywhere in the main menu tree.
TEST_F(Registered, MenuTextsAreTheGamesOwn)
{
    struct Case
    {
        Language lang;
        UINT id;
        const char* text;
    } cases[] = {
        {Language::English, ID_GAME_NEW, "&New"},
        {Language::Russian, ID_GAME_NEW, "&Новая игра"},
        {Language::English, ID_PLAY_DEMO, "Computer plays both sides (demo)"},
        {Language::Russian, ID_MOVEOFF_FIRST_4_6, "При дубль-4 или дубль-6 на первом броске"},
        {Language::English, ID_MOVEOFF_FIRST_DOUBLE, "With a double roll on very 1st move"},
        {Language::Russian, ID_VIEW_STATUS_BAR, "&Cтрока подсказки"},
        {Language::Russian, ID_REFRESH_SCREEN, "Об&новить экран"},
        {Language::English, ID_TEXTURE_BRIGHTNESS, "Texture &Brightness..."},
        {Language::Russian, ID_NET_CONNECT, "Установить связь"},
        {Language::English, ID_APP_ABOUT, "&About Orvane..."},
        {Language::Russian, ID_APP_EXIT, "В&ыход"},
    };
    // Text returns "<missing>" for an absent id, so a missing command fails here as a text
    // mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.lang, c.id), c.text) << Name(c.lang) << " " << c.id;
    // The Russian status-bar item starts with a Latin capital C, not the Cyrillic one.
    EXPECT_EQ(Text(Language::Russian, ID_VIEW_STATUS_BAR).substr(0, 2), "&C");

    // Top-level bar captions in order; both bars have six popups, matching the size asserted in
    // the first test.
    const std::vector<std::string> ruBar = {"&Игра", "&Настройки игры", "&Вид",
                                            "&3D",   "Се&тевая игра",   "&Справка"};
    const std::vector<std::string> enBar = {"&Game", "Game &Options", "&View", "&3D", "&Network", "&Help"};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(FindMenu(IDR_MAINFRAME, Language::Russian)->items[i].text, ruBar[i]);
        EXPECT_EQ(FindMenu(IDR_MAINFRAME, Language::English)->items[i].text, enBar[i]);
    }
    // Submenus as the menus show them, and where they end.
    const MenuItem& options = FindMenu(IDR_MAINFRAME, Language::English)->items[1];
    // The ninth item of the options popup is a submenu holding the three end-turn modes, and the
    // popup's last item is the roll-delay command.
    EXPECT_EQ(Ids(options.popup[8].popup),
              (std::vector<UINT>{ID_ENDTURN_MANUAL, ID_ENDTURN_NORMAL, ID_ENDTURN_AUTO}));
    EXPECT_EQ(options.popup.back().id, static_cast<UINT>(ID_ROLL_DELAY));
    // The last item of the Russian fourth popup is the texture-filtering submenu.
    const MenuItem& filtering = FindMenu(IDR_MAINFRAME, Language::Russian)->items[3].popup.back();
    EXPECT_STREQ(filtering.text, "&Фильтрация текстур");
    EXPECT_EQ(Ids(filtering.popup),
              (std::vector<UINT>{ID_FILTER_NONE, ID_FILTER_LINEAR, ID_TEXTURE_BRIGHTNESS}));
}

// The end-turn modes must have an empty prompt and every other command a non-empty one; comparing
// has with set membership fails in both directions.
TEST_F(Registered, EveryMenuAndToolbarCommandHasAPromptInBothSets)
{
    const std::set<UINT> withoutPrompt = {ID_ENDTURN_MANUAL, ID_ENDTURN_NORMAL, ID_ENDTURN_AUTO};
    for (Language lang : kLanguages)
    {
        ForEachCommand(FindMenu(IDR_MAINFRAME, lang)->items,
                       [&](const MenuItem& item)
                       {
                           const bool has = win32::LoadResString(lang, item.id).size() > 0;
                           EXPECT_EQ(has, withoutPrompt.count(item.id) == 0) << Name(lang) << " " << item.id;
                       });
        // Toolbar entries equal to ID_SEPARATOR are gaps with no command, so they need no prompt.
        for (UINT id : FindToolbar(IDR_MAINFRAME, lang)->items)
        {
            if (id != ID_SEPARATOR)
            {
                EXPECT_FALSE(win32::LoadResString(lang, id).empty()) << Name(lang) << " " << id;
            }
        }
    }
}

// Exact string-table contents, byte for byte, including blanks and missing tooltips.
TEST_F(Registered, PromptsAndFrameStringsAreExact)
{
    struct Case
    {
        Language lang;
        UINT id;
        const char* text;
    } cases[] = {
        {Language::English, IDR_MAINFRAME, "Orvane"},
        {Language::Russian, IDR_MAINFRAME, "Рило Орвейн"},
        {Language::English, AFX_IDS_APP_TITLE, "Orvane"},
        {Language::Russian, AFX_IDS_APP_TITLE, "Orvane"},
        {Language::Russian, AFX_IDS_IDLEMESSAGE, "   "},
        {Language::English, ID_INDICATOR_PLACE, "Место: 9th [00:00] "},
        {Language::Russian, ID_INDICATOR_PENALTY, " +00:00 "},
        {Language::English, ID_INDICATOR_ELAPSED, "  00:00  "},
        // Status text before "\n", tooltip after it.
        {Language::English, ID_GAME_NEW,
         "Start a new game (with currently selected rules and settings)\nNew game"},
        {Language::Russian, ID_GAME_ROLL, "Бросить кости и начать новый ход\nБросить кости"},
        {Language::English, ID_GAME_HINT,
         "Ask computer to make a move for you (highest difficulty algorithm will be used)\nHint please"},
        // Kept as they stand: a trailing blank, a missing tooltip, a quote inside, an unclosed bracket.
        {Language::English, ID_PLAY_WHITE, "Select white stones as yours, opponent plays black "},
        {Language::Russian, ID_VARIANT_LONG, "Выбрать вариант правил 'Длинные нарды' "},
        {Language::Russian, ID_INTERFACE_THEME,
         "Изменить внешний вид игры (оформление доски, камней, фон элементов интерфейса)"},
        {Language::English, ID_ROLL_DELAY,
         "Set up delay (in milliseconds) in the beginning of each turn, before performing dieroll (to let "
         "human "
         "player visually \"assess the position\" before rolling, if he so likes)"},
        {Language::Russian, ID_REFRESH_SCREEN,
         "Перерисовать весь экран (может помочь при \"глюках\" графики\nОбновить экран"},
        {Language::Russian, ID_VIEW_STATISTICS,
         "Показать.спрятать панель статистики (в верхней части игрового окна)"},
        {Language::English, ID_VIEW_STATISTICS, ""},
        {Language::English, ID_APP_ABOUT, "Program version, developer details etc.."},
        {Language::Russian, ID_MENUBAR_POPUP_FIRST + 1, " "},
        {Language::English, IDS_STAT_STONES_HIT, "Beaten: %d / %d"},
        {Language::Russian, IDS_STAT_PIPS_ROLLED, "Всего очков: %d / %d"},
        {Language::English, IDS_CANT_LOAD_PICTURE, "Cant load a picture: %s"},
        {Language::English, IDS_PLACE_NONE, " Место: --- [--:--]"},
        {Language::English, IDS_LAYOUT_TITLE, "Расклад: %s"},
    };
    // LoadResString gives an empty string for an absent entry, as the English ID_VIEW_STATISTICS
    // case expects.
    for (const Case& c : cases)
        EXPECT_EQ(win32::LoadResString(c.lang, c.id), c.text) << Name(c.lang) << " " << c.id;
}

// English texts are compared exactly; the Russian ones only structurally, since their wording is
// free.
TEST_F(Registered, MessagesOfTheCodeComeFromBothSets)
{
    // The English texts as the game has always shown them; the Russian set has its own, in Cyrillic, and
    // the file-dialog filters keep their patterns in both.
    const struct
    {
        UINT id;
        const char* english;
    } cases[] = {
        {IDS_FRAME_NOT_CREATED, "The game window could not be created."},
        {IDS_HELP_NOT_FOUND, "Cannot open the help file %s."},
        {IDS_STATUSBAR_FAILED, "Unable to create Statusbar."},
        {IDS_D3D_CREATE_DEVICE, "Could not create the graphics device."},
        {IDS_D3D_NO_LIBRARY, "Could not initialise the graphics library."},
        {IDS_D3D_NO_DEVICE, "Could not find a graphics device the program can use."},
        {IDS_D3D_SCENE_FAILED, "The program could not prepare its scene."},
        {IDS_FILTER_BITMAPS, "Bitmap Files (*.bmp);;All Files (*)"},
        {IDS_FILTER_PICTURES, "Picture Files (*.bmp *.gif *.jpg *.tga *.tiff);;All Files (*)"},
        {IDS_FILTER_THEMES, "Interface Theme Files (*.tem);;All Files (*)"},
    };
    // Concatenates every parenthesised group of a string; e.g. "Bitmap Files (*.bmp);;All Files
    // (*)" gives "(*.bmp)(*)", while a message without parentheses gives an empty string on both
    // sides.
    auto patterns = [](const std::string& filter)
    {
        std::string out;
        for (size_t open = filter.find('('); open != std::string::npos; open = filter.find('(', open + 1))
            out += filter.substr(open, filter.find(')', open) - open + 1);
        return out;
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(win32::LoadResString(Language::English, c.id), c.english) << c.id;
        const std::string ru = win32::LoadResString(Language::Russian, c.id);
        EXPECT_NE(ru.find("\xD0"), std::string::npos) << c.id << ": " << ru; // Cyrillic letters
        // The Russian filter must offer the same file patterns as the English one.
        EXPECT_EQ(patterns(ru), patterns(c.english)) << c.id;
        // Both texts must agree on containing %s, so the argument the code formats in is used in
        // either language.
        EXPECT_EQ(ru.find("%s") != std::string::npos, std::string(c.english).find("%s") != std::string::npos)
            << c.id;
    }
}

// Both accelerator tables must hold the same twenty entries in the same order, each bound to a
// known command and each key combination used once.
TEST_F(Registered, AcceleratorsAreTheSameInBothSetsAndNameKnownCommands)
{
    const AcceleratorTable* ru = FindAccelerators(IDR_MAINFRAME, Language::Russian);
    const AcceleratorTable* en = FindAccelerators(IDR_MAINFRAME, Language::English);
    ASSERT_TRUE(ru && en);
    ASSERT_EQ(ru->entries.size(), 20u);
    ASSERT_EQ(en->entries.size(), 20u);

    // Known commands: the menu's, plus those the frame or the framework handle or ignore by design.
    std::set<UINT> known = {ID_RECORD_TABLE, ID_TILE_REDO, ID_TILE_NEW_GAME,  ID_TILE_CHANGE_LAYOUT,
                            ID_TILE_SHUFFLE, ID_TILE_HINT, ID_TILE_NEXT_PAIR, ID_HELP,
                            ID_CONTEXT_HELP, ID_NEXT_PANE, ID_PREV_PANE};
    // Adds every command of the Russian menu, which holds all English commands plus the statistics
    // item.
    ForEachCommand(FindMenu(IDR_MAINFRAME, Language::Russian)->items,
                   [&](const MenuItem& i) { known.insert(i.id); });

    // Pairs of modifiers and key; insert reports false on a second entry with the same pair.
    std::set<std::pair<BYTE, WORD>> keys;
    for (size_t i = 0; i < 20; ++i)
    {
        const ACCEL& a = ru->entries[i];
        EXPECT_EQ(a.fVirt, en->entries[i].fVirt);
        EXPECT_EQ(a.key, en->entries[i].key);
        EXPECT_EQ(a.cmd, en->entries[i].cmd);
        // Each entry must at least have FVIRTKEY and FNOINVERT set; other flag bits are not
        // checked here.
        EXPECT_EQ(a.fVirt & (FVIRTKEY | FNOINVERT), FVIRTKEY | FNOINVERT);
        EXPECT_TRUE(known.count(a.cmd)) << a.cmd;
        // Masking keeps only the modifier bits, so two entries differing only in other flags still
        // count as the same key.
        EXPECT_TRUE(keys.insert({static_cast<BYTE>(a.fVirt & (FSHIFT | FCONTROL | FALT)), a.key}).second)
            << "key used twice: " << a.key;
    }
    // Returns the command of the first entry whose modifiers match exactly, or -1; e.g. plain F4
    // gives -1 because no entry binds it without modifiers.
    auto commandOf = [&](BYTE mods, WORD key) -> int
    {
        for (const ACCEL& a : ru->entries)
            if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods && a.key == key) return a.cmd;
        return -1;
    };
    EXPECT_EQ(commandOf(FCONTROL, VK_RETURN), ID_CAMERA_NORMALIZE);
    EXPECT_EQ(commandOf(FALT, VK_BACK), ID_GAME_UNDO);
    EXPECT_EQ(commandOf(FCONTROL, VK_BACK), ID_TILE_REDO);
    EXPECT_EQ(commandOf(FSHIFT, VK_F1), ID_CONTEXT_HELP);
    EXPECT_EQ(commandOf(FSHIFT, VK_F6), ID_PREV_PANE);
    EXPECT_EQ(commandOf(FCONTROL, '3'), ID_VIEW_3D);
    EXPECT_EQ(commandOf(0, VK_F4), -1);
}

// In the toolbar, 0 marks a gap; an image index is the position among the nine buttons, so
// ID_VIEW_3D, the seventh button, has index 6, and a command not on the bar has -1.
TEST_F(Registered, ToolbarButtonsImagesAndGaps)
{
    for (Language lang : kLanguages)
    {
        const ToolbarResource* tb = FindToolbar(IDR_MAINFRAME, lang);
        ASSERT_TRUE(tb);
        EXPECT_EQ(tb->cx, 22);
        EXPECT_EQ(tb->cy, 20);
        const std::vector<UINT> items(tb->items.begin(), tb->items.end());
        EXPECT_EQ(items, (std::vector<UINT>{ID_GAME_NEW, 0, ID_GAME_ROLL, 0, ID_GAME_HINT, 0, ID_GAME_UNDO, 0,
                                            ID_INTERFACE_THEME, 0, ID_VIEW_2D, ID_VIEW_3D, 0,
                                            ID_CAMERA_NORMALIZE, 0, ID_HELP_FINDER}));
        EXPECT_EQ(tb->ButtonCount(), 9);
        EXPECT_EQ(tb->ImageIndex(ID_GAME_NEW), 0);
        EXPECT_EQ(tb->ImageIndex(ID_VIEW_3D), 6);
        EXPECT_EQ(tb->ImageIndex(ID_HELP_FINDER), 8);
        EXPECT_EQ(tb->ImageIndex(ID_APP_EXIT), -1);
        // Every button is also a menu command, so the owner-drawn menus show its image.
        for (UINT id : items)
        {
            // Gaps are skipped; each button id must also be a command in the same language's menu.
            if (id)
            {
                EXPECT_NE(FindItem(FindMenu(IDR_MAINFRAME, lang)->items, id), nullptr) << id;
            }
        }
        // The system-menu image strip is a separate toolbar resource with smaller images.
        const ToolbarResource* sys = FindToolbar(IDB_MENUBAR_SYSTEM, lang);
        ASSERT_TRUE(sys);
        EXPECT_EQ(sys->ImageIndex(ID_MENUBAR_SYSTEM), 0);
        EXPECT_EQ(sys->cx, 16);
        EXPECT_EQ(sys->cy, 15);
    }
    // English tooltips of the buttons follow the "\n".
    EXPECT_EQ(win32::LoadResString(Language::English, ID_HELP_FINDER),
              "Display help (game rules and program usage info)\nHelp");
}

// Per dialog, both sets must exist with the expected sizes and captions, hold the same controls in
// the same order, keep each control inside the dialog, and make OK the default button.
TEST_F(Registered, DialogTemplatesOfBothSets)
{
    struct Case
    {
        UINT id;
        short enCx, enCy, ruCx, ruCy;
        const char* enCaption;
        const char* ruCaption;
    } cases[] = {
        {IDD_ABOUTBOX, 216, 95, 256, 111, "About Orvane", "О программке (и о нас, любимых)"},
        {IDD_BRIGHTNESS, 118, 55, 129, 55, "Texture Brightness", "Яркость текстур"},
        {IDD_RECORD_TABLE, 192, 119, 192, 119, "Hall of Fame", "Таблица Рекордов"},
        {IDD_MOVE_DELAY, 118, 62, 118, 62, "Move Animation Delay", "Задержка между ходами"},
        {IDD_ROLL_DELAY, 118, 62, 150, 63, "Dieroll Delay", "Задержка перед броском костей"},
    };
    for (const Case& c : cases)
    {
        const DialogTemplate* en = FindDialog(c.id, Language::English);
        const DialogTemplate* ru = FindDialog(c.id, Language::Russian);
        ASSERT_TRUE(en && ru) << c.id;
        EXPECT_EQ(en, AfxFindDialogTemplate(c.id, Language::English));
        EXPECT_EQ(ru, AfxFindDialogTemplate(c.id, Language::Russian));
        EXPECT_EQ(std::make_pair(en->cx, en->cy), std::make_pair(c.enCx, c.enCy)) << c.id;
        EXPECT_EQ(std::make_pair(ru->cx, ru->cy), std::make_pair(c.ruCx, c.ruCy)) << c.id;
        EXPECT_STREQ(en->caption, c.enCaption);
        EXPECT_STREQ(ru->caption, c.ruCaption);
        // The same controls in both sets, each id once, every control inside its dialog, OK the default.
        ASSERT_EQ(en->items.size(), ru->items.size()) << c.id;
        // Each set is checked against the other by index, so a control moved in only one set fails
        // on id or kind.
        for (const DialogTemplate* t : {en, ru})
        {
            std::set<UINT> ids;
            for (size_t i = 0; i < t->items.size(); ++i)
            {
                const DlgItem& item = t->items[i];
                EXPECT_TRUE(ids.insert(item.id).second) << c.id << " control " << item.id;
                EXPECT_EQ(item.id, (t == en ? ru : en)->items[i].id);
                EXPECT_EQ(item.kind, (t == en ? ru : en)->items[i].kind);
                // Bounds are in the template's own units; a control may touch but not cross the
                // right or bottom edge.
                EXPECT_TRUE(item.x >= 0 && item.y >= 0 && item.x + item.cx <= t->cx &&
                            item.y + item.cy <= t->cy)
                    << c.id << " control " << item.id << " outside the dialog";
            }
            // ASSERT stops this test before dereferencing a missing OK button.
            ASSERT_TRUE(t->FindItem(IDOK));
            EXPECT_EQ(t->FindItem(IDOK)->kind, DlgCtl::DefPushButton);
        }
    }
    EXPECT_STREQ(FindDialog(IDD_ABOUTBOX, Language::Russian)->FindItem(IDC_ABOUT_VERSION)->text,
                 "Орвейн Версия 1.0");
    EXPECT_TRUE(FindDialog(IDD_ABOUTBOX, Language::English)->FindItem(IDC_ABOUT_VERSION)->style &
                SS_NOPREFIX);
    EXPECT_STREQ(FindDialog(IDD_RECORD_TABLE, Language::Russian)->FindItem(IDC_CLEAR_ALL)->text,
                 "&Очистить!");
    EXPECT_STREQ(FindDialog(IDD_ROLL_DELAY, Language::English)->FindItem(IDCANCEL)->text, "Cancel");
    EXPECT_STREQ(FindDialog(IDD_BRIGHTNESS, Language::Russian)->FindItem(IDCANCEL)->text, "Нет уж");

    // The statistics bar exists only in the neutral set and serves English too.
    const DialogTemplate* stats = FindDialog(IDD_STATISTICS_BAR, Language::English);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats, FindDialog(IDD_STATISTICS_BAR, Language::Russian));
    EXPECT_EQ(stats, AfxFindDialogTemplate(IDD_STATISTICS_BAR, Language::English));
    // The statistics bar is a child template, laid out in one strip.
    EXPECT_TRUE(stats->child);
    EXPECT_EQ(stats->cx, 340);
    EXPECT_EQ(stats->cy, 16);
    const DlgItem* hits = stats->FindItem(IDC_STAT_HITS);
    ASSERT_TRUE(hits);
    EXPECT_EQ((std::vector<short>{hits->x, hits->y, hits->cx, hits->cy}),
              (std::vector<short>{261, 2, 75, 12}));
    EXPECT_STREQ(hits->text, "Побито: %d / %d");
    // An id with no template in any set yields nullptr.
    EXPECT_EQ(FindDialog(999, Language::English), nullptr);
}

// Both hint menus are a single popup holding the hint and auto-end-turn commands.
TEST_F(Registered, TheHintMenuNothingLoads)
{
    for (Language lang : kLanguages)
    {
        const MenuResource* m = FindMenu(IDR_HINT_MENU, lang);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->items.size(), 1u);
        EXPECT_EQ(Ids(m->items[0].popup), (std::vector<UINT>{ID_GAME_HINT, ID_AUTO_END_TURN}));
    }
    EXPECT_STREQ(FindMenu(IDR_HINT_MENU, Language::Russian)->items[0].popup[0].text, "Подсказать");
    EXPECT_STREQ(FindMenu(IDR_HINT_MENU, Language::English)->items[0].popup[1].text, "Auto end turn");
}
