#pragma once

// Tells the player why the program cannot go on: the message on the standard error stream, then in the
// system's message box, which waits for the player's answer. Without a display the message is only
// written.
void ShowErrorBox(const char* title, const char* message);
