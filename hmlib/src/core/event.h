#pragma once

#include <cstdint>
#include <optional>

// One input event as the platform layer delivers it to the game's main loop and the window manager.
// x and y are the pointer in the window's content, which are screen coordinates for the window tree.
struct TEvent {
  // Event types; 2 (ignored by the window manager) and 3 (ends the game's main loop) have no name.
  enum EType : int32_t {
    kEventIdle = 1,
    kEventQuit = 4,
    kEventMouseDown = 5,
    kEventMouseExtended = 6,  // data: a TPlatform::ExtendedMouseEvents value
    kEventMouseUp = 7,
    kEventMouseMove = 8,
    kEventMouseExited = 9,
    kEventMouseHover = 10,
    kEventKeyDown = 11,  // data: the character, upper-cased
    kEventKeyUp = 12,
    kEventChar = 13,  // data: the character as typed
    kEventRedraw = 14,
    kEventDropRenderTarget = 16,
    kEventActivate = 17,  // data: 1 activated, 0 deactivated
    kEventDisplayModeChanged = 18,
  };

  // Key codes in key and character events.
  enum EKey : int32_t { kPaste = 0, kEnter = 13, kLeft = 28, kRight = 29, kDelete = 127 };

  enum EModifier : int32_t { kModifierShift = 1, kModifierControl = 2, kModifierOption = 4 };

  // The mouse kinds: their point is converted into each receiving window's client coordinates.
  bool IsMouse() const {
    return type == kEventMouseDown || type == kEventMouseExtended || type == kEventMouseUp ||
           type == kEventMouseMove || type == kEventMouseHover;
  }

  int32_t type = 0;
  int32_t data = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t modifiers = 0;
  // When the player's input reached the game, on TPlatform::Timer; none for records that no input made
  // (tests', the idle tick).
  std::optional<uint32_t> reached;
  // Made by the system's repeat of a held key.
  bool repeat = false;
};
