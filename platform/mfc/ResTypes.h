#pragma once
// The shapes of the program's resources, kept as plain data: menus, accelerator tables, toolbars and
// dialog templates. The game's resource folder holds the instances of both languages; the Qt layer builds
// widgets from them. Dialog templates are registered here so that a dialog finds its template by number
// in the current resource language, as the platform's resource loader does.
#include "platform/mfc/AfxRes.h"
#include "platform/win32/StringTable.h"

#include <span>
#include <string>

// ---- menus ----------------------------------------------------------------------------------------
#define MF_GRAYED 0x0001u
#define MF_CHECKED 0x0008u
#define MF_POPUP 0x0010u
#define MFT_RADIOCHECK 0x0200u
#define MF_SEPARATOR 0x0800u

// One item: a command {text, id}, a separator {nullptr, 0, MF_SEPARATOR} or a popup {text, 0, MF_POPUP,
// its items}. Texts are UTF-8 with "&" before the mnemonic letter.
struct MenuItem
{
    const char* text;
    UINT id;
    UINT flags;
    std::span<const MenuItem> popup;

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsPopup() const { return (flags & MF_POPUP) != 0; }
};

struct MenuResource
{
    UINT id;
    std::span<const MenuItem> items; // the top level, as the menu bar shows it
};

// ---- accelerators ---------------------------------------------------------------------------------
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

#define VK_BACK 0x08
#define VK_RETURN 0x0D
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F6 0x75

// key is a virtual-key code: an upper-case Latin letter or a digit stands for its own key.
struct ACCEL
{
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

struct AcceleratorTable
{
    UINT id;
    std::span<const ACCEL> entries;
};

// ---- toolbars -------------------------------------------------------------------------------------
#define ID_SEPARATOR 0

// Buttons left to right; ID_SEPARATOR is a gap. The n-th button that is not a gap shows image n of the
// toolbar's picture strip (images cx by cy pixels).
struct ToolbarResource
{
    UINT id;
    int cx;
    int cy;
    std::span<const UINT> items;

    // The image of command nID, or -1 when no button carries it.
    int ImageIndex(UINT nID) const;
    int ButtonCount() const; // buttons with an image, gaps not counted
};

// ---- dialogs --------------------------------------------------------------------------------------
enum class DlgCtl
{
    Static,
    PushButton,
    DefPushButton,
    Edit,
    ListBox,
    Trackbar,
    UpDown,
    RadioButton, // an automatic radio button; WS_GROUP starts a new group
    CheckBox,    // an automatic check box
    GroupBox,
    ListView, // a list view in list mode: one column of text items
};

// Control styles the templates use.
#define SS_LEFT 0x0000u
#define SS_CENTER 0x0001u
#define SS_RIGHT 0x0002u
#define SS_NOPREFIX 0x0080u
#define SS_NOTIFY 0x0100u
#define SS_CENTERIMAGE 0x0200u
#define SS_SUNKEN 0x1000u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NUMBER 0x2000u
#define LBS_NOTIFY 0x0001u
#define LBS_USETABSTOPS 0x0080u
#define LBS_NOINTEGRALHEIGHT 0x0100u
#define TBS_AUTOTICKS 0x0001u
#define TBS_TOP 0x0004u
#define UDS_SETBUDDYINT 0x0002u
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_AUTOBUDDY 0x0010u
#define UDS_ARROWKEYS 0x0020u
#define WS_TABSTOP 0x00010000u
#define WS_GROUP 0x00020000u
#define WS_VSCROLL 0x00200000u
#define WS_BORDER 0x00800000u
#define WS_DISABLED 0x08000000u
#define LBS_SORT 0x0002u
#define LVS_LIST 0x0003u
#define LVS_SINGLESEL 0x0004u
#define LVS_ALIGNLEFT 0x0800u

// Rectangles are in dialog units: x units are a quarter, y units an eighth of the dialog font's average
// character width and height.
struct DlgItem
{
    DlgCtl kind;
    UINT id;
    const char* text;
    short x, y, cx, cy;
    DWORD style;
};

struct DialogTemplate
{
    UINT id;
    const char* caption; // nullptr for a child dialog (a dialog bar)
    short cx, cy;
    const char* font;
    int pointSize;
    std::span<const DlgItem> items;
    bool child = false; // a dialog bar's template: no caption, no frame

    const DlgItem* FindItem(UINT nID) const;
};

// Registers templates of one language; a later template with the same id replaces the earlier one.
void AfxRegisterDialogTemplates(win32::Language lang, std::span<const DialogTemplate> templates);
// The template of nID in lang; a template that exists only in the language-neutral (Russian) set serves
// every language, as the resource loader falls back to it. Null when there is none.
const DialogTemplate* AfxFindDialogTemplate(UINT nID, win32::Language lang);
// The same in the current resource language.
const DialogTemplate* AfxFindDialogTemplate(UINT nID);

// ---- command prompts ----
// A command's string "status text\ntooltip": the part before the line break is shown in the status bar
// while its menu item is highlighted or the pointer rests on its button, the part after it is the
// button's tooltip. False when the current resource set has no string for nID.
bool AfxLoadPrompt(UINT nID, std::string* pStatus, std::string* pTooltip);
