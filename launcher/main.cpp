// Zorvik: the disc's launcher menu. It takes no command line and writes nothing.
#include "launcher/Autox1.h"
#include "platform/win32/StringTable.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    win32::SetResourceLanguage(win32::SystemLanguage());
    TAutoform form;
    vcl::Application->MainForm = &form;
    vcl::Application->Run();
    return 0;
}
