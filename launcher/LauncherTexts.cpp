/*
 * Holds the launcher's refusal and failure messages in English and Russian, each keyed by an IDS_
 * identifier and written as a printf-style format whose slots callers fill in the order noted
 * beside the identifier. RegisterLauncherTexts hands both tables to the string table registry
 * behind a once flag, so any number of calls, from any threads, registers each table once.
 */
#include "launcher/LauncherTexts.h"

#include "platform/win32/StringTable.h"

#include <mutex>

namespace launcher
{
namespace
{
// Each format here takes the same placeholders, in the same count and order, as the Russian entry
// with the same identifier, so one set of arguments fits whichever language is selected.
const win32::StringEntry kEnglish[] = {
    {IDS_INSTALLER_MISSING, "The installer was not found:\n%s"},
    {IDS_INSTALLER_NOT_STARTED, "The installer could not be started:\n%s"},
    {IDS_NOTHING_REMOVED, "Nothing was removed."},
    {IDS_FOLDER_NOT_ABSOLUTE, "The installation file %s does not name a full folder path:\n\"%s\""},
    {IDS_FOLDER_OUTSIDE_HOME, "The folder %s, named by %s, lies outside your home folder."},
    {IDS_FOLDER_HOME_OR_ABOVE, "The folder %s, named by %s, is your home folder or one that contains it."},
    {IDS_FOLDER_OTHER_NAME, "The folder %s, named by %s, is not the game's folder \"%s\"."},
    {IDS_FOLDER_LINK, "The folder %s, named by %s, is a link or is reached through one."},
    {IDS_FOLDER_NOT_FOLDER, "%s, named by %s, is not a folder."},
    {IDS_FOLDER_LEFT,
     "%s was not removed completely. These could not be deleted:\n%s\n"
     "The installation file %s is kept, so Uninstall can be tried again."},
    {IDS_FOLDER_LEFT_MORE, "and %d more"},
    {IDS_ADDRESS_REFUSED, "This address cannot be opened:\n%s"},
};

// Lists the same twelve identifiers in the same order as the English table; an identifier added to
// one table needs its twin here with matching placeholders.
const win32::StringEntry kRussian[] = {
    {IDS_INSTALLER_MISSING, "Программа установки не найдена:\n%s"},
    {IDS_INSTALLER_NOT_STARTED, "Не удалось запустить программу установки:\n%s"},
    {IDS_NOTHING_REMOVED, "Ничего не удалено."},
    {IDS_FOLDER_NOT_ABSOLUTE, "Файл установки %s не содержит полного пути к папке:\n\"%s\""},
    {IDS_FOLDER_OUTSIDE_HOME, "Папка %s, указанная в %s, находится вне вашей домашней папки."},
    {IDS_FOLDER_HOME_OR_ABOVE, "Папка %s, указанная в %s, - ваша домашняя папка или содержит её."},
    {IDS_FOLDER_OTHER_NAME, "Папка %s, указанная в %s, - не папка игры \"%s\"."},
    {IDS_FOLDER_LINK, "Папка %s, указанная в %s, - ссылка или находится за ссылкой."},
    {IDS_FOLDER_NOT_FOLDER, "%s, указанный в %s, - не папка."},
    {IDS_FOLDER_LEFT,
     "Игра %s удалена не полностью. Не удалось удалить:\n%s\n"
     "Файл установки %s сохранён, чтобы удаление можно было повторить."},
    {IDS_FOLDER_LEFT_MORE, "и ещё %d"},
    {IDS_ADDRESS_REFUSED, "Этот адрес открыть нельзя:\n%s"},
};
} // namespace

void RegisterLauncherTexts()
{
    static std::once_flag once;
    // std::call_once runs the lambda once even if several threads call together; if the lambda
    // throws, the flag stays unset and the next call tries again.
    std::call_once(once,
                   []
                   {
                       // Each table is registered under its own language; which one a lookup uses
                       // follows the resource language, which main sets from the system language
                       // and the tests set to English.
                       win32::RegisterStringTable(win32::Language::English, kEnglish);
                       win32::RegisterStringTable(win32::Language::Russian, kRussian);
                   });
}
} // namespace launcher
