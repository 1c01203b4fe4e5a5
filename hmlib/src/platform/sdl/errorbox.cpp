#include "platform/sdl/errorbox.h"

#include <SDL.h>

#include "core/debug.h"

void ShowErrorBox(const char* title, const char* message) {
  WriteDbg("%s: %s", title, message);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr) != 0)
    WriteDbg("The message box cannot be shown: %s", SDL_GetError());
}
