#pragma once
// The launcher's own messages, beyond the texts the settings file supplies: what Uninstall and Install
// report when they refuse or cannot finish. Both languages, chosen like every resource text.
#include "platform/win32/Types.h"

namespace launcher
{
enum : UINT
{
    IDS_INSTALLER_MISSING = 6101,   // %s: the installer's path
    IDS_INSTALLER_NOT_STARTED,      // %s: the installer's path
    IDS_NOTHING_REMOVED,            // heading of every refusal below
    IDS_FOLDER_NOT_ABSOLUTE,        // %s: the marker file, %s: its line
    IDS_FOLDER_OUTSIDE_HOME,        // %s: the folder, %s: the marker file
    IDS_FOLDER_HOME_OR_ABOVE,       // %s: the folder, %s: the marker file
    IDS_FOLDER_OTHER_NAME,          // %s: the folder, %s: the marker file, %s: the game's folder name
    IDS_FOLDER_LINK,                // %s: the folder, %s: the marker file
    IDS_FOLDER_NOT_FOLDER,          // %s: the path, %s: the marker file
    IDS_FOLDER_LEFT,                // %s: the game, %s: the list of what stays, %s: the marker file
    IDS_FOLDER_LEFT_MORE,           // %d: how many more entries stay
    IDS_ADDRESS_REFUSED,            // %s: the address
};

// Registers the texts of both languages (once; later calls do nothing).
void RegisterLauncherTexts();
} // namespace launcher
