#include "game/res/Resources.h"

// Accelerator table 128; the two language sets hold identical copies. Every key is a virtual key and
// does not invert the menu. The tile-solitaire keys stay in the table although nothing in the game
// handles their commands, so they do nothing.
namespace
{
constexpr BYTE V = FVIRTKEY | FNOINVERT;

constexpr ACCEL mainKeys[] = {
    {V | FCONTROL, '2', ID_VIEW_2D},
    {V | FCONTROL, '3', ID_VIEW_3D},
    {V | FCONTROL, VK_RETURN, ID_CAMERA_NORMALIZE},
    {V | FCONTROL, 'T', ID_INTERFACE_THEME},
    {V | FCONTROL, 'R', ID_RECORD_TABLE},
    {V | FCONTROL, 'Z', ID_GAME_UNDO},
    {V | FALT, VK_BACK, ID_GAME_UNDO},
    {V | FCONTROL, VK_BACK, ID_TILE_REDO},
    {V | FCONTROL, 'X', ID_TILE_REDO},
    {V | FCONTROL, 'N', ID_TILE_NEW_GAME},
    {V | FCONTROL, 'L', ID_TILE_CHANGE_LAYOUT},
    {V | FCONTROL, 'M', ID_TILE_SHUFFLE},
    {V | FCONTROL, 'H', ID_TILE_HINT},
    {V | FCONTROL, 'Q', ID_TILE_HINT},
    {V | FCONTROL, 'J', ID_TILE_NEXT_PAIR},
    {V | FCONTROL, 'W', ID_TILE_NEXT_PAIR},
    {V, VK_F1, ID_HELP},
    {V | FSHIFT, VK_F1, ID_CONTEXT_HELP},
    {V, VK_F6, ID_NEXT_PANE},
    {V | FSHIFT, VK_F6, ID_PREV_PANE},
};

constexpr AcceleratorTable tables[] = {{IDR_MAINFRAME, mainKeys}};
} // namespace

const AcceleratorTable* FindAccelerators(UINT id, win32::Language)
{
    for (const AcceleratorTable& t : tables)
        if (t.id == id) return &t;
    return nullptr;
}

const AcceleratorTable* FindAccelerators(UINT id)
{
    return FindAccelerators(id, win32::GetResourceLanguage());
}
