#pragma once
// The Program Manager's group and item macros, carried out as freedesktop menu entries:
//  - a group is a menu folder: a menu file under the user's config folder
//    (menus/applications-merged/progman-<group>.menu) and its directory entry under the user's data
//    folder (desktop-directories/progman-<group>.directory);
//  - an item is a desktop entry in applications/progman-<group>-<item>.desktop, started with its working
//    folder; a command line that names no program (a text file) is opened with the desktop's handler.
// Names are written with the desktop-entry and menu-file quoting rules, so no name can add an entry or a
// key of its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progman
{
// $XDG_DATA_HOME or ~/.local/share; $XDG_CONFIG_HOME or ~/.config.
std::string DataHome();
std::string ConfigHome();

// One conversation with the Program Manager (service and topic "ProgMan"). Macros act on the group that
// the conversation created last.
class CProgmanConversation
{
public:
    // Runs the macros of a text ("[CreateGroup(Games,1)][AddItem(...)]", blanks and line ends between);
    // false at the first macro that is malformed, unknown or fails (the rest are not run).
    bool ExecuteMacro(std::string_view macros);

    bool CreateGroup(const std::string& name);
    bool DeleteGroup(const std::string& name);
    // Items of the current group. The command line, icon file and working folder are Windows-style paths.
    bool AddItem(const std::string& cmdLine, const std::string& name, const std::string& iconFile,
                 const std::string& workDir);
    bool DeleteItem(const std::string& name);

private:
    std::string m_group;
};

// Deletes every item whose working folder is the real folder given or lies inside it, and each group
// left without items by that; the number of items deleted.
int DeleteEntriesIn(const std::string& folder);

// A macro argument as it may stand between the parentheses: quoted when it holds a separator; nothing
// when it cannot be written (a double quote or a line break in it).
std::optional<std::string> QuoteMacroArgument(std::string_view arg);

// Splits macro text into commands and arguments; nothing when the text is malformed.
struct Macro
{
    std::string command;
    std::vector<std::string> args;
};
std::optional<std::vector<Macro>> ParseMacros(std::string_view text);

// File names of a group's files (for tests and the launcher's checks).
std::string GroupMenuFile(const std::string& group);
std::string GroupDirectoryFile(const std::string& group);
std::vector<std::string> GroupEntryFiles(const std::string& group);

// The desktop-entry string escape and the Exec argument quoting.
std::string EscapeDesktopString(std::string_view s);
std::string QuoteExecArgument(std::string_view s);
} // namespace progman
