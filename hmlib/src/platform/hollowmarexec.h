#pragma once

#include "core/str.h"
#include "platform/platform.h"

// The whole life of the engine: builds the platform layer, the facade and the renderer, reads the command
// line, starts sound, runs the game's main function until it returns, then tears everything down. The
// flag is handed to the platform layer, which does not read it. The program's exit status: 0, or 1 when
// the start failed or the game ended for a fault (TPlatform::ExitWithError, whose message box comes after
// the teardown, unless the game was already closing). A game asked to close (a quit signal, the window's
// close button, the game's own quit) ends with 0: a run it stopped for that is no fault. A settings file that
// does not give every setting the configuration value "requiredsettings" names, or whose preference key
// deciphers nothing of the saved games, or an archive "requiredarchives" names that cannot be used whole,
// fails it before a window opens, with no file written: a message box names the file and asks the player to
// reinstall. A process that may not hold open the files the game needs fails it first (CheckOpenFiles).
int HollowmarExec(int argc, char** argv, TGameMain main, bool flag);

// What the player is told when the process may not hold open as many files as the game needs at once
// (RLIMIT_NOFILE); "" when it may, if need be once its soft limit is raised within its hard limit.
str CheckOpenFiles();
// What the player is told when the start cannot go on, once the facade has read the settings: the first
// fault of the three checks below, in their order; "" when there is none.
str CheckInstall();
// What the player is told when the settings file lacks a required setting (it is missing, cannot be read
// or is damaged); "" when it gives them all.
str CheckRequiredSettings();
// What the player is told when the saved games hold enciphered records and the configured preference key
// deciphers not one of them: that the settings file is damaged when checks show the saved games whole
// (the game never changes its key), else that the saved games in the user folder cannot be read with the
// key, either being damaged, and what to do; "" when it deciphers some, or there is nothing to decipher.
str CheckPreferenceKey();
// What the player is told when a required archive cannot be used whole; "" when every one can.
str CheckRequiredArchives();

// The arguments after the program's name, each followed by one blank.
str JoinArguments(int argc, char** argv);
// The value of the last argument holding "--cheat": what follows eight characters after it, empty when
// the argument ends sooner. False when no argument holds it.
bool FindCheatCode(int argc, char** argv, str* code);
