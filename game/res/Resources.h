#pragma once
// The game's resources of both languages, kept as data: menus, accelerator tables, toolbars and dialog
// templates (the string tables are registered by RegisterStringTables). The Russian set is the
// language-neutral one; a resource that exists only there serves English as well.
#include "game/res/Resource.h"
#include "platform/mfc/ResTypes.h"
#include "platform/win32/StringTable.h"

const MenuResource* FindMenu(UINT id, win32::Language lang);
const AcceleratorTable* FindAccelerators(UINT id, win32::Language lang);
const ToolbarResource* FindToolbar(UINT id, win32::Language lang);
const DialogTemplate* FindDialog(UINT id, win32::Language lang);
// The templates of network play in one language's set (FindDialog finds them too).
std::span<const DialogTemplate> NetworkDialogs(win32::Language lang);

// The same in the current resource language.
const MenuResource* FindMenu(UINT id);
const AcceleratorTable* FindAccelerators(UINT id);
const ToolbarResource* FindToolbar(UINT id);

// Registers the string tables and hands the dialog templates to the framework, so that a dialog finds
// its template by number. Safe to call more than once.
void RegisterResources();
