#pragma once

#include "core/str.h"
#include "platform/platform.h"

// The whole life of the engine: builds the platform layer, the facade and the renderer, reads the command
// line, starts sound, runs the game's main function until it returns, then tears everything down. The
// flag is handed to the platform layer, which does not read it.
void HollowmarExec(int argc, char** argv, TGameMain main, bool flag);

// The arguments after the program's name, each followed by one blank.
str JoinArguments(int argc, char** argv);
// The value of the last argument holding "--cheat": what follows eight characters after it, empty when
// the argument ends sooner. False when no argument holds it.
bool FindCheatCode(int argc, char** argv, str* code);
