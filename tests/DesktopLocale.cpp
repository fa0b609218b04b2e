// Linked into test programs that have no QApplication: the process locale follows the environment, as
// the game's does once Qt has set it up, so their second run under LANG=ru_RU.UTF-8 reads and writes
// numbers as a Russian desktop would have them.
#include <clocale>

namespace
{
const bool g_bDesktopLocale = std::setlocale(LC_ALL, "") != nullptr;
} // namespace
