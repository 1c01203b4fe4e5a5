#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "core/rect.h"
#include "core/str.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

// Steps of a walk through the real game: waiting for a screen, clicking a named window, typing. Input
// goes onto the system's event queue, so the game's own event loop takes it as a player's.
namespace gamewalk {

// A step of a walk: true once it is done. Steps run on the platform's idle passes while the game's own
// main loop runs.
using Step = std::function<bool()>;

inline TWindowManager* Windows() {
  return TWindowManager::GetInstance();
}

// The named window on the top screen, or null.
TWindow* OnTop(const str& name);

template <class T>
T* OnTopAs(const str& name) {
  return GetCast<T>(OnTop(name));
}

std::string TextOf(const str& name);
void PushMouse(Uint32 type, const TPoint& point);
// The centre of the named window on the top screen, in screen coordinates; false while it is not shown.
bool CentreOf(const char* name, TPoint* centre);

// The named window on the top screen, once a frame has shown that screen: only then does the player see
// it, and a press go to it. Presses (clicks, keys, text) wait for that too.
Step Screen(const char* name);
Step Click(const char* name);
Step Key(SDL_Keycode key);
// The pointer moves onto the window's centre. It moves twice: a button the pointer was over takes the
// first move alone, to learn that the pointer left it.
Step Hover(const char* name);
Step Type(const char* text);
// Waits until the condition holds.
inline Step Until(std::function<bool()> condition) {
  return condition;
}
// Waits until the condition holds, at most that many passes; a check after it tells whether it did.
Step UntilAtMost(int passes, std::function<bool()> condition);
Step Check(std::function<void()> check);
// The game's window gains or loses the foreground.
Step Foreground(bool gained);
// The first start: the language offered taken (or the one whose button is named), then a new player of
// that name at the main menu.
std::vector<Step> NewPlayer(const char* name, const char* languageButton = nullptr);
// The flow's own run stopped, as a request to close the game stops it, but a request taken back at once
// (the check says yes once, as the run asks, then no: the game does not end, and the stop is a failure
// of the flow): the flow starts again at the main menu.
std::vector<Step> StopTheFlow();

}  // namespace gamewalk
