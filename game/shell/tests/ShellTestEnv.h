#pragma once
// One QApplication for a shell test program, with the framework's Qt parts and the game's resources.
#include "game/res/Resources.h"
#include "platform/mfc/win/QtFramework.h"
#include "tests/GLDriverPin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>

class ShellEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        AfxInstallQt();
        RegisterResources();
    }
    void TearDown() override
    {
        // The view's OpenGL driver keeps allocations until exit; keep it loaded so they are reported
        // under its name, which the leak suppressions know.
        PinLoadedGLDrivers();
        AfxUninstallQt();
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// Runs the event loop until done() holds; false when it did not within the generous limit.
inline bool ProcessUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done())
    {
        if (t.elapsed() > limitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
