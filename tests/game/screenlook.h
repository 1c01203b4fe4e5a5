#pragma once

#include <string>
#include <vector>

#include "core/rect.h"

class TText;
class TWindow;
class TWindowManager;

// A screen of the game looked at as a player looks at it, once it is drawn: each text drawn where it
// stands, inside its box, no word broken, every character in its own face; every picture there; no
// achievement pop-up over a heading; nothing a slot holds spilling off its face; no mark of an activity's
// gauge over its name, over another mark or hanging below the gauge; no tutorial's arrow over a text; no
// tip over what the player works or reads while it is up; nothing a player reads or presses within a few
// pixels of the screen's edge or cut by it. Each fault is one line naming the window.
namespace screenlook {

// What a player must be able to read or press keeps this far from the screen's edges.
constexpr int kEdgeMargin = 6;
constexpr int kScreenWidth = 800, kScreenHeight = 600;

// A text of the screen a player sees, with its box on the screen, the part of the box its lines take and
// the part its letters cover once drawn (empty until then).
struct ShownText {
  TText* text;
  TRect box;
  TRect lines;
  TRect ink;
};

TRect ScreenRect(const TWindow* window);
// The shown texts under the window that have something to say.
std::vector<ShownText> CollectTexts(TWindow* window);
// What is wrong with the text's layout in a box that wide: lines below its box, a line wider than it, a
// word broken across lines, a character its face lacks.
std::string LayoutFaults(const TText& text, int width);

// What a tip of the level screen that is up covers of what the player works or reads meanwhile: a step
// at rest on a bar with a dish (its picture, icon and gauge), a bar's thermometer, a button, the score and
// goal panel. The tip's box is its card and its texts' lines as laid out. One line each.
std::vector<std::string> TipCoverFaults(TWindow* top);

// Draws the windows' normal layer (inside a frame the caller has begun) and looks at the top screen:
// its texts' layout and drawing, its pictures, pop-ups, gauges and edges. The faults found, each with
// the name given.
std::vector<std::string> Look(TWindowManager* windows, const std::string& name);

}  // namespace screenlook
