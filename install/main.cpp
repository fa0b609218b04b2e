// The installer: the wizard over its backdrop.
#include "install/Back.h"
#include "install/Inst1.h"
#include "platform/vcl/FileUtil.h"
#include "platform/win32/StringTable.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("install"));
    win32::SetResourceLanguage(win32::SystemLanguage());
    const std::string exeDir = vcl::ExtractFilePath(vcl::Application->ExeName());
    // The wizard first: the backdrop takes its tint from the settings the wizard has read.
    TInstform* form = new TInstform(exeDir);
    vcl::Application->MainForm = form;
    BackForm = new TBackForm(form->RxGradient.StartColor);
    BackForm->Show();
    vcl::Application->Run();
    delete BackForm;
    BackForm = nullptr;
    delete form;
    return 0;
}
