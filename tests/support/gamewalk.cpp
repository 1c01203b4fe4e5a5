/*
 * Each step factory returns a closure that is polled: while the top screen is not ready it returns
 * false and queues nothing, and on the pass that finds it ready it pushes its SDL events and
 * returns true. Windows are looked up by name again on every pass, so no window pointer is kept
 * between passes. The closures keep the bare character pointers they are given, so those strings
 * must outlive the steps; literals do.
 */
#include "support/gamewalk.h"

#include <memory>
#include <utility>

#include "script/luabind.h"
#include "script/runbudget.h"
#include "widget/text.h"
#include "window/windowscriptbase.h"

namespace gamewalk {

TWindow* OnTop(const str& name) {
  TModalWindow* top = Windows()->GetTopModalWindow();
  return top ? top->GetChildWindow(name, -1) : nullptr;
}

std::string TextOf(const str& name) {
  const TText* text = OnTopAs<TText>(name);
  return text ? text->GetText().c_str() : "(no text window " + std::string(name.c_str()) + ")";
}

void PushMouse(Uint32 type, const TPoint& point) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = point.x;
    event.motion.y = point.y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = point.x;
    event.button.y = point.y;
  }
  SDL_PushEvent(&event);
}

// The centre is worked out in the window's own coordinates, then translated in place: an 80 by 30
// window gives (40, 15) before ClientToScreen. On false, the caller's point is left untouched.
bool CentreOf(const char* name, TPoint* centre) {
  TWindow* window = OnTop(name);
  if (!window || !window->IsShownUpToModal()) return false;
  *centre = TPoint(window->GetWindowWidth() / 2, window->GetWindowHeight() / 2);
  window->ClientToScreen(centre);
  return true;
}

Step Screen(const char* name) {
  return [name] { return OnTop(name) && Windows()->IsTopShown(); };
}

Step Click(const char* name) {
  return [name] {
    TPoint centre;
    if (!Windows()->IsTopShown() || !CentreOf(name, &centre)) return false;
    PushMouse(SDL_MOUSEMOTION, centre);
    PushMouse(SDL_MOUSEBUTTONDOWN, centre);
    PushMouse(SDL_MOUSEBUTTONUP, centre);
    return true;
  };
}

Step Key(SDL_Keycode key) {
  return [key] {
    if (!Windows()->IsTopShown()) return false;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
    return true;
  };
}

Step Hover(const char* name) {
  return [name] {
    TPoint centre;
    if (!CentreOf(name, &centre)) return false;
    PushMouse(SDL_MOUSEMOTION, centre);
    PushMouse(SDL_MOUSEMOTION, centre);
    return true;
  };
}

Step Type(const char* text) {
  return [text] {
    if (!Windows()->IsTopShown()) return false;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL's text field holds 32 bytes, so one step carries at most 31 and the terminator; longer
    // text is cut.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
    return true;
  };
}

// The count is shared by all copies of the step, so a copy goes on counting where another left
// off. With passes = 3 and a condition that stays false, the first two calls return false and the
// third true.
Step UntilAtMost(int passes, std::function<bool()> condition) {
  auto waited = std::make_shared<int>(0);
  return [passes, condition, waited] { return condition() || ++*waited >= passes; };
}

Step Check(std::function<void()> check) {
  return [check] {
    check();
    return true;
  };
}

Step Foreground(bool gained) {
  return [gained] {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    return true;
  };
}

std::vector<Step> NewPlayer(const char* name, const char* languageButton) {
  std::vector<Step> steps = {Screen("language_ok")};
  if (languageButton) steps.push_back(Click(languageButton));
  // Typing names no window and goes ahead on any shown screen, so the wait for entername_field
  // must come before it.
  steps.insert(steps.end(),
               {Click("language_ok"), Screen("mainmenu_play"), Click("mainmenu_players"),
                Screen("chooseplayer_new_button"), Click("chooseplayer_new_button"),
                Screen("entername_field"), Type(name), Click("entername_ok"), Screen("chooseplayer_button_0"),
                Click("chooseplayer_ok_button"), Screen("mainmenu_play")});
  return steps;
}

std::vector<Step> StopTheFlow() {
  return {Check([] {
            // Not a script of ours stopped under the tests' strict limit: stopped on purpose.
            const uint32_t limit = TRunBudget::GetLimit();
            TRunBudget::SetLimit(TRunBudget::kLimit);
            // Static because neither lambda captures anything: the unary plus makes the second a
            // plain function pointer.
            static bool asked;
            TRunBudget::SetInterruptCheck([] { return std::exchange(asked, false); });
            TScript* script = Windows()->GetScript();
            hmLua::RegisterGlobal(
                script->GetState(), "AskToClose", +[] { asked = true; });
            // The loop has no end of its own; the flag set just before it makes the next interrupt
            // check answer yes.
            script->DoLuaString("AskToClose() while true do end");
            TRunBudget::SetInterruptCheck(nullptr);
            script->DoLuaString("AskToClose = nil");  // the game's own functions stay the game's
            TRunBudget::SetLimit(limit);
          }),
          Screen("mainmenu_play")};
}

}  // namespace gamewalk
