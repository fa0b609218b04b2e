#include "game/res/Resources.h"

// Toolbar 128 (22 by 20 pixel buttons) and the one-button toolbar 131 of the menu bar's system button
// (16 by 15). Both language sets hold the same toolbars. The picture strips are drawn at build time, one
// image per button in this order. The tile-solitaire toolbars 129, 130 and 132 are loaded by nothing and
// are not kept.
namespace
{
constexpr UINT mainButtons[] = {
    ID_GAME_NEW,  ID_SEPARATOR,        ID_GAME_ROLL,       ID_SEPARATOR,   ID_GAME_HINT, ID_SEPARATOR,
    ID_GAME_UNDO, ID_SEPARATOR,        ID_INTERFACE_THEME, ID_SEPARATOR,   ID_VIEW_2D,   ID_VIEW_3D,
    ID_SEPARATOR, ID_CAMERA_NORMALIZE, ID_SEPARATOR,       ID_HELP_FINDER,
};
constexpr UINT systemButton[] = {ID_MENUBAR_SYSTEM};

constexpr ToolbarResource toolbars[] = {
    {IDR_MAINFRAME, 22, 20, mainButtons},
    {IDB_MENUBAR_SYSTEM, 16, 15, systemButton},
};
} // namespace

const ToolbarResource* FindToolbar(UINT id, win32::Language)
{
    for (const ToolbarResource& t : toolbars)
        if (t.id == id) return &t;
    return nullptr;
}

const ToolbarResource* FindToolbar(UINT id)
{
    return FindToolbar(id, win32::GetResourceLanguage());
}
