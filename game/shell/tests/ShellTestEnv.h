#pragma once
// One QApplication for a shell test program, with the framework's Qt parts and the game's resources.
#include "game/res/Resources.h"
#include "tests/QtTestEnv.h"

class ShellEnvironment : public QtEnvironment
{
public:
    ShellEnvironment() : QtEnvironment("shell_tests", &RegisterResources) {}
};
