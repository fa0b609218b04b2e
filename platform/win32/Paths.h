#pragma once
// Path rules. Names are written the Windows way ("Art\Mramor.bmp") in texts and messages and become real
// paths only when a file is opened:
//  - '\' becomes '/';
//  - each component is matched exactly first, then without regard to letter case;
//  - drive "C:\" is the user's home folder, and no other drive letter exists;
//  - a name ending in ".exe" names the program without the extension.
// Names taken from files or peers never leave their folder (no absolute paths, no drive, no "..").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32
{
// The folder that stands for "C:\".
std::string HomeDir();
// Tests point "C:\" somewhere else; an empty string goes back to the user's home.
void SetHomeDirForTesting(const std::string& dir);

// The real path for a Windows-style name. A relative name is taken from baseDir (the current folder when
// empty). Components that do not exist (yet) are kept as written.
std::string ResolvePath(std::string_view name, const std::string& baseDir = {});

// True when the name has a drive letter other than C:, which does not exist here.
bool HasForeignDrive(std::string_view name);

// "Orvane.exe" -> "Orvane"; names without the extension stay as they are.
std::string ProgramName(std::string_view exeName);

// True for a relative name that stays inside its folder: not empty, no drive, no leading separator,
// no ".." component.
bool IsConfinedName(std::string_view name);

// The real path of a name taken from a file or a peer, inside folder; nothing when the name would escape.
std::optional<std::string> ConfinedPath(const std::string& folder, std::string_view name);
// The non-empty components of a path, split at '/' and, with bBackslashToo, at '\\' as well.
std::vector<std::string> SplitPathComponents(std::string_view s, bool bBackslashToo = true);
} // namespace win32
