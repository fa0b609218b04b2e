/*
 * Holds the dialog templates of the frame's own dialogs in an English and a Russian set, finds a
 * template by id and language, and registers every set once at start-up. FindDialog searches the
 * English sets only for English, and then always falls back to the Russian sets, which act as the
 * language-neutral ones, so the statistics bar resolves for English too. The network templates
 * come from NetworkDialogs and join both the lookup and the registration.
 */
#include "game/res/Resources.h"
#include "game/res/Strings.h"

// Dialog templates of the frame and its option dialogs, both languages. Sizes are in dialog units and
// every dialog uses "MS Sans Serif" 8 (the Qt layer maps it to the desktop's sans-serif font). The
// statistics bar (128) exists only in the language-neutral set and serves English too.
namespace
{
constexpr const char* kFont = "MS Sans Serif";
// SS_CENTER centres the text horizontally, SS_CENTERIMAGE centres the single line vertically in
// the 12-unit-high pane, and SS_SUNKEN draws a status pane's recessed border.
constexpr DWORD kCentredSunken = SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN;
// ES_NUMBER lets only digits be typed, so the field holds a whole number of milliseconds with no
// sign.
constexpr DWORD kDelayEdit = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// UDS_AUTOBUDDY takes the control just before the up-down in item order as its buddy, so each
// UpDown entry must directly follow its Edit. UDS_SETBUDDYINT writes the position into that edit
// as text, and UDS_ALIGNRIGHT puts the arrows on the edit's right edge.
constexpr DWORD kDelaySpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
// LBS_USETABSTOPS expands tab characters in item text into columns. LBS_NOINTEGRALHEIGHT keeps the
// list at exactly 72 units instead of shrinking it to whole rows.
constexpr DWORD kRecordList =
    LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// ---- About (100) ----
constexpr DlgItem enAbout[] = {
    {DlgCtl::Static, IDC_ABOUT_VERSION, "Orvane Version 1.0", 10, 10, 196, 10, SS_NOPREFIX},
    {DlgCtl::Static, IDC_ABOUT_CREDIT1, "Rules, program and computer opponent: the Orvane team", 10, 24, 196,
     16, 0},
    {DlgCtl::Static, IDC_ABOUT_CREDIT2, "Board, stones and interface art: the Orvane team", 10, 42, 196, 16,
     0},
    {DlgCtl::Static, IDC_ABOUT_CREDIT3, "Write to us: orvane@example.org", 10, 60, 196, 8, 0},
    {DlgCtl::DefPushButton, IDOK, "OK", 83, 72, 50, 14, WS_TABSTOP | WS_GROUP},
};
// The Russian About box is 40 units wider, and its OK button stays centred: (256 - 50) / 2 = 103,
// as (216 - 50) / 2 = 83 in the English set.
constexpr DlgItem ruAbout[] = {
    {DlgCtl::Static, IDC_ABOUT_VERSION, "Орвейн Версия 1.0", 10, 10, 236, 10, SS_NOPREFIX},
    {DlgCtl::Static, IDC_ABOUT_CREDIT1, "Правила, программа и компьютерный противник: команда Орвейн", 10, 26,
     236, 16, 0},
    {DlgCtl::Static, IDC_ABOUT_CREDIT2, "Доска, камни и оформление: команда Орвейн", 10, 46, 236, 16, 0},
    {DlgCtl::Static, IDC_ABOUT_CREDIT3, "Пишите нам: orvane@example.org", 10, 66, 236, 8, 0},
    {DlgCtl::DefPushButton, IDOK, "OK", 103, 88, 50, 14, WS_TABSTOP | WS_GROUP},
};

// ---- statistics bar (128), a child dialog; the texts are placeholders the frame replaces ----
constexpr DlgItem ruStatistics[] = {
    {DlgCtl::Static, IDC_STAT_DOUBLES, "Дублей: %d / %d", 0, 2, 86, 12, kCentredSunken},
    {DlgCtl::Static, IDC_STAT_ROLLED, "Всего очков: %d / %d", 87, 2, 86, 12, kCentredSunken},
    {DlgCtl::Static, IDC_STAT_SKIPPED, "Пропущено: %d / %d", 174, 2, 86, 12, kCentredSunken},
    {DlgCtl::Static, IDC_STAT_HITS, "Побито: %d / %d", 261, 2, 75, 12, kCentredSunken | SS_NOTIFY},
};

// ---- texture brightness (132) ----
constexpr DlgItem enBrightness[] = {
    {DlgCtl::Trackbar, IDC_BRIGHTNESS_SLIDER, "", 7, 7, 104, 18, TBS_AUTOTICKS | TBS_TOP | WS_TABSTOP},
    {DlgCtl::Static, IDC_BRIGHTNESS_DARK, "Dark", 7, 25, 40, 8, SS_LEFT},
    {DlgCtl::Static, IDC_BRIGHTNESS_BRIGHT, "Bright", 71, 25, 40, 8, SS_RIGHT},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 36, 50, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 61, 36, 50, 14, WS_TABSTOP},
};
// Label and slider right edges line up: in English Bright ends at 71 + 40 = 111 = 7 + 104, and
// here at 77 + 45 = 122 = 7 + 115, to fill the wider 129-unit dialog.
constexpr DlgItem ruBrightness[] = {
    {DlgCtl::Trackbar, IDC_BRIGHTNESS_SLIDER, "", 7, 7, 115, 18, TBS_AUTOTICKS | TBS_TOP | WS_TABSTOP},
    {DlgCtl::Static, IDC_BRIGHTNESS_DARK, "Темно", 7, 25, 45, 8, SS_LEFT},
    {DlgCtl::Static, IDC_BRIGHTNESS_BRIGHT, "Светло", 77, 25, 45, 8, SS_RIGHT},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 36, 55, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Нет уж", 67, 36, 55, 14, WS_TABSTOP},
};

// ---- record table (133) ----
constexpr DlgItem enRecords[] = {
    {DlgCtl::Static, IDC_RECORD_TITLE, "-Layout Name-", 7, 7, 178, 10, SS_CENTER},
    {DlgCtl::ListBox, IDC_RECORD_LIST, "", 7, 20, 178, 72, kRecordList},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 98, 56, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDC_CLEAR_ALL, "Clear &All", 68, 98, 56, 14, WS_TABSTOP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 129, 98, 56, 14, WS_TABSTOP},
};
// Same ids, styles and geometry as enRecords; only the captions of the two right-hand buttons
// differ.
constexpr DlgItem ruRecords[] = {
    {DlgCtl::Static, IDC_RECORD_TITLE, "-Layout Name-", 7, 7, 178, 10, SS_CENTER},
    {DlgCtl::ListBox, IDC_RECORD_LIST, "", 7, 20, 178, 72, kRecordList},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 98, 56, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDC_CLEAR_ALL, "&Очистить!", 68, 98, 56, 14, WS_TABSTOP},
    {DlgCtl::PushButton, IDCANCEL, "Ну и ладно", 129, 98, 56, 14, WS_TABSTOP},
};

// ---- move-animation delay (144) and dieroll delay (146): label, edit with an up-down, OK, Cancel ----
constexpr DlgItem enMoveDelay[] = {
    {DlgCtl::Static, IDC_DELAY_LABEL, "Delay, msec", 7, 7, 104, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_DELAY_EDIT, "", 7, 18, 104, 14, kDelayEdit},
    {DlgCtl::UpDown, IDC_DELAY_SPIN, "", 101, 18, 10, 14, kDelaySpin},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 41, 50, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 61, 41, 50, 14, WS_TABSTOP},
};
constexpr DlgItem ruMoveDelay[] = {
    {DlgCtl::Static, IDC_DELAY_LABEL, "Задержка, мсек", 7, 7, 104, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_DELAY_EDIT, "", 7, 18, 104, 14, kDelayEdit},
    {DlgCtl::UpDown, IDC_DELAY_SPIN, "", 101, 18, 10, 14, kDelaySpin},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 41, 50, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 61, 41, 50, 14, WS_TABSTOP},
};
// The roll-delay dialog is 32 units wider than the move-delay one. The spin still closes the
// edit's right edge (133 + 10 = 143 = 7 + 136), and the buttons span 7..73 and 77..143.
constexpr DlgItem ruRollDelay[] = {
    {DlgCtl::Static, IDC_DELAY_LABEL, "Задержка, мсек", 7, 7, 136, 8, SS_LEFT},
    {DlgCtl::Edit, IDC_DELAY_EDIT, "", 7, 18, 136, 14, kDelayEdit},
    {DlgCtl::UpDown, IDC_DELAY_SPIN, "", 133, 18, 10, 14, kDelaySpin},
    {DlgCtl::DefPushButton, IDOK, "OK", 7, 42, 66, 14, WS_TABSTOP | WS_GROUP},
    {DlgCtl::PushButton, IDCANCEL, "Cancel", 77, 42, 66, 14, WS_TABSTOP},
};

// Each entry pairs a dialog id with its caption, size in dialog units, font, point size and items.
// The English roll-delay dialog reuses enMoveDelay, so its label and geometry equal the move-delay
// dialog's.
constexpr DialogTemplate enDialogs[] = {
    {IDD_ABOUTBOX, "About Orvane", 216, 95, kFont, 8, enAbout},
    {IDD_BRIGHTNESS, "Texture Brightness", 118, 55, kFont, 8, enBrightness},
    {IDD_RECORD_TABLE, "Hall of Fame", 192, 119, kFont, 8, enRecords},
    {IDD_MOVE_DELAY, "Move Animation Delay", 118, 62, kFont, 8, enMoveDelay},
    {IDD_ROLL_DELAY, "Dieroll Delay", 118, 62, kFont, 8, enMoveDelay},
};
// The statistics bar is a child dialog with a null caption. It is 340 units wide, so its four
// abutting panes fit with 4 units spare: the last ends at 261 + 75 = 336.
constexpr DialogTemplate ruDialogs[] = {
    {IDD_ABOUTBOX, "О программке (и о нас, любимых)", 256, 111, kFont, 8, ruAbout},
    {IDD_STATISTICS_BAR, nullptr, 340, 16, kFont, 8, ruStatistics, true},
    {IDD_BRIGHTNESS, "Яркость текстур", 129, 55, kFont, 8, ruBrightness},
    {IDD_RECORD_TABLE, "Таблица Рекордов", 192, 119, kFont, 8, ruRecords},
    {IDD_MOVE_DELAY, "Задержка между ходами", 118, 62, kFont, 8, ruMoveDelay},
    {IDD_ROLL_DELAY, "Задержка перед броском костей", 150, 63, kFont, 8, ruRollDelay},
};
} // namespace

const DialogTemplate* FindDialog(UINT id, win32::Language lang)
{
    // As the resource loader does: the asked language first, then the language-neutral set.
    if (lang == win32::Language::English)
    {
        for (const DialogTemplate& t : enDialogs)
            if (t.id == id) return &t;
        for (const DialogTemplate& t : NetworkDialogs(lang))
            if (t.id == id) return &t;
    }
    // Any language other than English starts here. For English this is the fallback:
    // IDD_STATISTICS_BAR misses both English sets and is found in ruDialogs.
    for (const DialogTemplate& t : ruDialogs)
        if (t.id == id) return &t;
    // NetworkDialogs(Russian) holds IDD_SERVER_OPTIONS, so English requests for it also resolve
    // here. A Russian request for IDD_CLIENT_OPTIONS finds nothing and gets nullptr.
    for (const DialogTemplate& t : NetworkDialogs(win32::Language::Russian))
        if (t.id == id) return &t;
    return nullptr;
}

void RegisterResources()
{
    // The static flag turns every call after the first into a no-op. The string tables are
    // registered before any dialog template.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStringTables();
    AfxRegisterDialogTemplates(win32::Language::English, enDialogs);
    AfxRegisterDialogTemplates(win32::Language::Russian, ruDialogs);
    // NetworkDialogs picks its set by language, so English registers the set with client options
    // and Russian the set with server options.
    AfxRegisterDialogTemplates(win32::Language::English, NetworkDialogs(win32::Language::English));
    AfxRegisterDialogTemplates(win32::Language::Russian, NetworkDialogs(win32::Language::Russian));
}
