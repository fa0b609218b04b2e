#pragma once
// The one application object of a launcher test program, made on first use.
#include <QApplication>

namespace launcher_test
{
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "launcher_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
} // namespace launcher_test
