#pragma once

// Tells the player why the program cannot go on: the message on the standard error stream, then in the
// system's message box, which waits for the player's answer. Where neither DISPLAY nor WAYLAND_DISPLAY
// names a display the message is only written. The box is a process group of its own that the game waits for
// while it listens: SIGINT or SIGTERM ends the wait at once and takes the box away, so that a player logging
// out is not held.
void ShowErrorBox(const char* title, const char* message);
