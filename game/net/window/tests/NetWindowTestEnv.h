#pragma once
// One QApplication for a test program of the network window, with the framework's Qt side and the
// game's resources of both languages.
#include "game/res/Resources.h"
#include "platform/win32/StringTable.h"
#include "tests/QtTestEnv.h"

class NetWindowEnvironment : public QtEnvironment
{
public:
    NetWindowEnvironment() : QtEnvironment("netwindow_tests", &RegisterResources) {}
};
