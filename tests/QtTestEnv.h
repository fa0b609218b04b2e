#pragma once
// One QApplication for a whole test program, with the framework's Qt side installed, and a way to run the
// event loop until something has happened. Programs that need more (the game's resources) pass it as the
// set-up step.
#include "platform/mfc/win/QtFramework.h"
#include "tests/GLDriverPin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

class QtEnvironment : public ::testing::Environment
{
public:
    explicit QtEnvironment(std::string name = "qt_tests", std::function<void()> setUp = {})
        : m_name(std::move(name)), m_setUp(std::move(setUp))
    {
    }
    void SetUp() override
    {
        static int argc = 1;
        m_argv[0] = m_name.data();
        m_app = new QApplication(argc, m_argv);
        AfxInstallQt();
        if (m_setUp) m_setUp();
    }
    void TearDown() override
    {
        // A view's OpenGL driver keeps allocations until exit; keep it loaded so they are reported under
        // its name, which the leak suppressions know.
        PinLoadedGLDrivers();
        AfxUninstallQt();
        delete m_app; // the program's windows and dialogs go with it
        m_app = nullptr;
    }

private:
    std::string m_name;
    std::function<void()> m_setUp;
    char* m_argv[2] = {nullptr, nullptr};
    QApplication* m_app = nullptr;
};

// Runs the event loop until done() holds; false when it did not within the generous limit.
inline bool ProcessUntil(const std::function<bool()>& done, int limitMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done())
    {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
