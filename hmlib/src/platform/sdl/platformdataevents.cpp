// The platform layer's translation of SDL events into engine event records.
#include <SDL.h>

#include <cctype>

#include "platform/flashhost.h"
#include "platform/sdl/glwindow.h"
#include "platform/sdl/platformdata.h"
#include "window/windowmanager.h"

namespace {

// The one-byte codes of the keys that type no text; 0 for any other key.
int32_t ControlKeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return TEvent::kEnter;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_DELETE:
      return TEvent::kDelete;
    case SDLK_LEFT:
      return TEvent::kLeft;
    case SDLK_RIGHT:
      return TEvent::kRight;
    case SDLK_UP:
      return 30;
    case SDLK_DOWN:
      return 31;
    case SDLK_HOME:
      return 1;
    case SDLK_END:
      return 4;
    case SDLK_PAGEUP:
      return 11;
    case SDLK_PAGEDOWN:
      return 12;
    default:
      return 0;
  }
}

// A printable key's character (unshifted): SDL names those keys by their ASCII code.
unsigned char PrintableKey(SDL_Keycode key) {
  return key >= ' ' && key < 127 ? static_cast<unsigned char>(key) : 0;
}

// Characters travel as signed bytes; only ASCII letters change case.
int32_t AsTyped(unsigned char character) {
  return static_cast<signed char>(character);
}

int32_t UpperCase(unsigned char character) {
  return character < 128 ? std::toupper(character) : AsTyped(character);
}

// The next code point of UTF-8 text, stepping past it; a broken sequence gives one byte above 255.
uint32_t NextCodePoint(const unsigned char*& text) {
  const unsigned char lead = *text++;
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra == 0) return 0xFFFD;
  uint32_t code = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if ((*text & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (*text++ & 0x3F);
  }
  return code;
}

// The player's input: its records carry when it reached the game.
bool IsInput(uint32_t type) {
  switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TPlatformData::QueueEvent(const SDL_Event& event) {
  const size_t before = mQueue.size();
  switch (event.type) {
    case SDL_KEYDOWN:
      QueueKeyDown(event);
      break;
    case SDL_KEYUP: {
      const SDL_Keycode key = event.key.keysym.sym;
      const int32_t code = ControlKeyCode(key);
      const unsigned char character = code ? static_cast<unsigned char>(code) : PrintableKey(key);
      const TPoint mouse = GetMouse();
      if (character) Queue(TEvent::kEventKeyUp, UpperCase(character), mouse.x, mouse.y);
      break;
    }
    case SDL_TEXTINPUT:
      QueueTextInput(event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      QueueMouseButton(event, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEMOTION: {
      const TPoint point = WindowToDisplay(event.motion.x, event.motion.y);
      Queue(TEvent::kEventMouseMove, 0, point.x, point.y);
      if (mWindowManager) mWindowManager->InvalidateScreen();
      break;
    }
    case SDL_MOUSEWHEEL:
      QueueWheel(event);
      break;
    case SDL_WINDOWEVENT:
      QueueWindowEvent(event);
      break;
    case SDL_QUIT:
      RequestQuit();
      break;
    default:
      break;
  }
  // An event without engine meaning still gives its idle tick.
  if (mQueue.size() == before) Queue(TEvent::kEventIdle, 0, 0, 0);
  StampInput(event, before);
}

// SDL stamps an event as it takes it from the system, on its own clock: the stamp's age moves it onto the
// engine's timer. An event made by hand has no stamp.
void TPlatformData::StampInput(const SDL_Event& event, size_t first) {
  if (!IsInput(event.type) || event.common.timestamp == 0) return;
  uint32_t reached = TPlatform::Timer() - (SDL_GetTicks() - event.common.timestamp);
  // The two clocks tick up to a millisecond apart: what SDL took in by the moment the last frame showed
  // counts as made before it on the engine's timer too.
  if (static_cast<int32_t>(event.common.timestamp - mLastShown.sdlTicks) <= 0 &&
      reached == mLastShown.timer + 1)
    reached = mLastShown.timer;
  const bool repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
  for (size_t at = first; at < mQueue.size(); ++at) {
    mQueue[at].reached = reached;
    mQueue[at].repeat = repeat;
  }
}

void TPlatformData::QueueKeyDown(const SDL_Event& event) {
  const SDL_Keycode key = event.key.keysym.sym;
  const int32_t code = ControlKeyCode(key);
  if (code == TEvent::kEnter && (Modifiers() & TEvent::kModifierOption)) {
    if (gbFlashPlaying) return;
    SetFullscreen(!mFullscreen);
    Queue(TEvent::kEventDisplayModeChanged, 0, 0, 0);
    return;
  }
  // Printable keys type through text input, except with Control held, which types no text.
  unsigned char character = static_cast<unsigned char>(code);
  if (!character && (Modifiers() & TEvent::kModifierControl)) character = PrintableKey(key);
  if (character) QueueCharacter(character, GetMouse());
}

void TPlatformData::QueueTextInput(const char* utf8) {
  const TPoint mouse = GetMouse();
  for (auto text = reinterpret_cast<const unsigned char*>(utf8); *text;) {
    const uint32_t code = NextCodePoint(text);
    QueueCharacter(code < 256 ? static_cast<unsigned char>(code) : '?', mouse);
  }
}

// The key-down record, then the character typed.
void TPlatformData::QueueCharacter(unsigned char character, const TPoint& mouse) {
  Queue(TEvent::kEventKeyDown, UpperCase(character), mouse.x, mouse.y);
  Queue(TEvent::kEventChar, AsTyped(character), mouse.x, mouse.y);
}

void TPlatformData::QueueMouseButton(const SDL_Event& event, bool down) {
  const TPoint point = WindowToDisplay(event.button.x, event.button.y);
  int button;
  switch (event.button.button) {
    case SDL_BUTTON_LEFT:
      button = 1;
      break;
    case SDL_BUTTON_RIGHT:
      button = 2;
      break;
    case SDL_BUTTON_MIDDLE:
      button = 3;
      break;
    default:
      button = 3 + event.button.button - SDL_BUTTON_MIDDLE;
      break;
  }
  const int32_t modifiers = Modifiers();
  if (modifiers & TEvent::kModifierControl)
    button = 2;
  else if (modifiers & TEvent::kModifierOption)
    button = 3;

  int32_t type = TEvent::kEventIdle, data = 0;
  if (button == 1) {
    type = down ? TEvent::kEventMouseDown : TEvent::kEventMouseUp;
  } else if (button == 2 || button == 3) {
    type = TEvent::kEventMouseExtended;
    data = button == 2 ? (down ? TPlatform::kControlClick : TPlatform::kControlClickUp)
                       : (down ? TPlatform::kOptionClick : TPlatform::kOptionClickUp);
  }
  if (down) {
    if (type != TEvent::kEventIdle) Queue(type, data, point.x, point.y);
    return;
  }
  // A release, whichever button, is followed by a move to its point.
  Queue(type, data, type == TEvent::kEventIdle ? 0 : point.x, type == TEvent::kEventIdle ? 0 : point.y);
  Queue(TEvent::kEventMouseMove, 0, point.x, point.y);
}

void TPlatformData::QueueWheel(const SDL_Event& event) {
  const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  const int vertical = event.wheel.y * sign, horizontal = event.wheel.x * sign;
  int32_t code;
  if (vertical != 0)
    code = vertical > 0 ? TPlatform::kWheelYPositive : TPlatform::kWheelYNegative;
  else
    code = horizontal >= 0 ? TPlatform::kWheelXPositive : TPlatform::kWheelXNegative;
  const TPoint mouse = GetMouse();
  Queue(TEvent::kEventMouseExtended, code, mouse.x, mouse.y);
}

void TPlatformData::QueueWindowEvent(const SDL_Event& event) {
  // Whatever changed, the window may have another size now, and what it shows may have been covered or
  // lost: an idle screen is drawn again.
  if (mWindow) mWindow->UpdateSize();
  if (mWindowManager) mWindowManager->InvalidateScreen();
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      if (mSwappedOut) SwapDisplayMode();
      SetForeground(true);
      Queue(TEvent::kEventActivate, 1, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      SetForeground(false);
      Queue(TEvent::kEventActivate, 0, 0, 0);
      if (mFullscreen && !mSwappedOut) SwapDisplayMode();
      break;
    case SDL_WINDOWEVENT_LEAVE: {
      const TPoint mouse = GetMouse();
      Queue(TEvent::kEventMouseExited, 0, mouse.x, mouse.y);
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      RequestQuit();
      break;
    default:
      break;
  }
}
