#pragma once
// The installed game's folder as the marker file names it, and its removal. Uninstall deletes a whole
// folder tree on the strength of one line of text, so the line is checked first: the folder must be this
// game's folder inside the home folder, reached without passing through a link, and the removal itself
// never follows a link or leaves the folder's file system. The installer asks the same check of the
// folder it is about to install into, so that it never installs where Uninstall would refuse to go.
#include <string>
#include <string_view>
#include <vector>

namespace settings
{
enum class FolderVerdict
{
    Folder,       // a real folder that may be removed
    Gone,         // nothing has that path any more
    NotAbsolute,  // the line is not an absolute path ("C:\..." or "/..."), or has "." or ".." in it
    OutsideHome,  // the path lies outside the home folder
    HomeOrAbove,  // the home folder itself, "/", or a folder above the home folder
    OtherName,    // the last component is not the game's folder name
    Link,         // the folder, or a folder on the way to it, is a link
    NotFolder,    // something else than a folder has that path
};

struct InstallFolder
{
    FolderVerdict verdict = FolderVerdict::NotAbsolute;
    std::string path; // the real path, when the line could be read as one
};

// Checks the marker's first line against the game's folder name (the stored value Directory) and the
// home folder, which stands for drive C:. Both "C:\Program files\...\Zelk\" and a real absolute path are
// read, by the path rules every file name follows: '\' and '/' both separate, and a component is matched
// exactly first, then without regard to letter case. No other drive exists.
InstallFolder CheckInstallFolder(std::string_view markerLine, std::string_view directoryName,
                                 const std::string& homeDir);

struct LeftEntry
{
    std::string path;   // what stays behind
    std::string reason; // the system's reason
};

struct RemovalOutcome
{
    bool removed = false;        // the folder itself is gone
    std::vector<LeftEntry> left; // entries that could not be deleted, deepest first
};

// Removes a folder that CheckInstallFolder accepted, with everything in it. Read-only files and folders
// are deleted as well (a folder's write permission is added for the owner where needed, as the
// read-only attribute is cleared on Windows). Links inside the tree are deleted, never followed; a folder
// that belongs to another file system (a mount point) stays, with everything in it. The folder is
// reached from the home folder component by component, so a link put in its way in the meantime is not
// followed either.
RemovalOutcome RemoveInstallFolder(const InstallFolder& folder, const std::string& homeDir);
} // namespace settings
