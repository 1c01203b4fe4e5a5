#pragma once

#include <string>
#include <vector>

class TDataCheck;
class TModalWindow;
class TWindow;

// A window class as the game's code casts to it.
struct TWindowClass {
  int id;  // 0: the screen's modal window
  const char* name;
};

// A window the code finds by name ("": the first window of the class) below the window it looks from, at
// any depth, or as its child (generation 1) or grandchild (2).
struct TNamedWindow {
  std::string name;
  TWindowClass type;
  int generation = 0;
};

// The windows the code looks up from one window of a screen: the window of that name, else the first of
// the class, or that window's parent (up 1) or grandparent (up 2).
struct TLookup {
  TWindowClass from;
  std::string fromName;
  int up;
  std::vector<TNamedWindow> windows;
};

// What the game's code needs of the screen a script builds.
struct TScreenRules {
  const char* script;
  const char* modal;  // the name the game closes it by; null for a part built into another window
  std::vector<TLookup> lookups;
  // A further rule on the built screen, or null.
  void (*extra)(TDataCheck& data, const std::string& script, TModalWindow* modal) = nullptr;
  const char* over = nullptr;  // the screen the game opens it over, built first
};

// The screens of the game whose windows its code looks up by name: the level screen and its tutorials,
// the end of a level, the kitchen preparation and the recipe book's rows, the danger zone and its
// result, the achievement pop-up and screen, the kitchen choice, the loading screen and the story.
const std::vector<TScreenRules>& ScreenRules();

// The first window of the class at or below the window, front to back; null when there is none.
TWindow* FindFirst(TWindow* window, int classId);
