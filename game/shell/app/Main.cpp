// The game's program: the application object, the toolkit and the resources of the system's language.
#include "game/res/Resources.h"
#include "game/shell/OrvaneApp.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QDir>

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
    int result = 0;
    {
        COrvaneApp theApp;
        result = AfxRunApp(theApp);
    }
    AfxUninstallQt();
    return result;
}
