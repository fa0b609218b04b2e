// The game's program: the application object, the toolkit and the resources of the system's language.
#include "game/res/Resources.h"
#include "game/shell/OrvaneApp.h"
#include "platform/dplay8/dplay8.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // Art, the themes and the help lie beside the program, and every name of them is relative: the game
    // works from its own folder wherever it was started from, as its menu entry starts it.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    AfxInstallQt();
    RegisterResources();
    win32::SetResourceLanguage(win32::SystemLanguage());
    AfxSetToolkitLanguage(win32::GetResourceLanguage());
    // The network port can be moved, so that several pairs of games (and their tests) share a machine.
    if (const char* port = std::getenv("ORVANE_NET_PORT"))
    {
        const long n = std::strtol(port, nullptr, 10);
        if (n > 0 && n < 65536) DPlay8SetPort(static_cast<WORD>(n));
    }
    int result = 0;
    {
        COrvaneApp theApp;
        result = AfxRunApp(theApp);
    }
    AfxUninstallQt();
    return result;
}
