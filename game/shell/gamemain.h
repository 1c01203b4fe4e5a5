#pragma once

class TPlatform;
struct TEvent;

// The game's own entry. main() calls BrightfoldInit, then hands Main to the engine, which calls it once
// its platform layer, window manager, window script and renderer exist. BrightfoldInit names the
// publisher and the archives of the game's data, without which the engine does not start the game.
void BrightfoldInit();
// Brings up the settings and the game's managers, registers the game's window types, runs
// "scripts/mainloop.lua", which opens the first screen, then pumps events into the window manager until
// the platform reports quit, and tears the managers down again. A game asked to close before Main starts
// builds nothing.
void Main(TPlatform* platform, const char* commandLine);

// One event of Main's loop: the mouse monitor, the pause screen when the application loses the
// foreground inside a game, the full-screen setting, then the window manager. False for the events that
// end the loop, which go no further.
bool HandleGameEvent(TPlatform* platform, TEvent* event);
