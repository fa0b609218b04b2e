#pragma once
// One QApplication for a test program of the network window, with the framework's Qt side and the
// game's resources of both languages.
#include "game/res/Resources.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>

class NetWindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "netwindow_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        AfxInstallQt();
        RegisterResources();
    }
    void TearDown() override
    {
        AfxUninstallQt();
        delete m_app; // the program's dialogs go with it
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// Runs the event loop until done() holds; false when it did not within the limit.
inline bool ProcessUntil(const std::function<bool()>& done, int limitMs = 15000)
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
