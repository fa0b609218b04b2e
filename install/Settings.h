#pragma once
// The disc's settings file and the marker file, shared by the installer and the launcher.
//
// The settings file is gdata\config.dat beside the program: one INI section of stored properties (the
// controls' captions, colours and fonts) and stored values (the game's names and the texts of questions),
// the values scrambled under a key string of each value's own. The two programs hold the same key
// strings, since they read one file.
//
// The marker file, "c:\" + Directory + "path.sys", holds one line: the folder the game was installed to.
#include "platform/vcl/FormStorage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings
{
// The section both programs read.
inline constexpr const char* kSection = "Kelvo software installer";

// The key string of a stored value's name (letter case ignored); empty for an unknown name.
std::string_view KeyString(std::string_view valueName);

// Every name that has a key string, in the installer's order.
const std::vector<std::string>& StoredValueNames();

// The installer's and the launcher's stored values with their built-in values and key strings.
std::vector<vcl::TStoredValue> InstallerStoredValues();
std::vector<vcl::TStoredValue> LauncherStoredValues();

// "c:\" + directory + "path.sys": no separator between the folder name and "path.sys".
std::string MarkerFileName(std::string_view directory);

// The text in the resource language, for the messages both programs write themselves.
std::string OwnText(const char* en, const char* ru);

// The rules both programs hold the settings' names to before a name reaches a file name, a folder, a
// menu entry or a message: Directory is one plain folder name; ExeName, ExeNameS and Namerun (empty:
// none) stay inside the game's folder; GameName is a title. None holds a control character (a NUL
// would cut a file name short), and none is longer than kMaxNameBytes. Gives the problem in the
// resource language, or an empty text when the names are sound.
inline constexpr size_t kMaxNameBytes = 200;
std::string CheckNames(const vcl::TFormStorage& storage);

// What both programs say of a settings file that is there but cannot be used.
std::string SettingsFileMessage(const std::string& fileName, const vcl::TStorageError& error);

// The marker's text for a folder: the folder and CR LF in Windows-1251; nothing when the folder has a
// letter that code page lacks (the marker could not name it again).
std::optional<std::string> MarkerText(const std::string& folder);
// True for what a marker file holds: one line naming a folder (ending in a separator) and its line end,
// no longer than kMaxMarkerBytes.
inline constexpr size_t kMaxMarkerBytes = 4096;
bool IsMarkerText(std::string_view bytes);

// Turns an INI text (UTF-8, stored values in plain text) into the disc's file: the stored values of the
// section scrambled under their key strings, the whole in Windows-1251 with CR LF line ends.
std::string ScrambleSettingsText(std::string_view plainUtf8);
} // namespace settings
