#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The width in pixels that a run of UTF-8 text takes in a font.
using TTextWidth = std::function<int(const char* text, size_t length)>;

// The message in lines no wider than the width, for a box that does not wrap what it shows. The
// message's own lines stay; each breaks at its last blank that fits, and a word too long for a whole line
// (a folder's path) after its last slash that fits, else before the character that overflows. No break
// falls inside a UTF-8 character, and every line holds at least one character.
std::string WrapBoxText(const std::string& message, int width, const TTextWidth& measure);

// The message laid out for the system's message box on this display (called in the box's own process,
// as it sets the locale): lines measured in the face the box draws with, at most as wide as a box that
// leaves a margin of the screen on either side. Without the display's face, lines of a width that any
// face of its size keeps inside a 1024-pixel screen.
std::string LayOutBoxText(const char* message);
