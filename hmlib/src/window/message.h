#pragma once

#include <cstdint>

#include "core/classid.h"
#include "core/str.h"

class TWindow;

// A window message: a type, a name whose meaning depends on the type, and an optional target window.
// Posted messages belong to the window manager until a receiver handles them or the window script
// takes them; handlers never keep or delete the message they are shown.
class TMessage {
  HM_ROOT_CLASS(TMessage)

 public:
  enum EMessageType : int32_t {
    kCloseWindow = 1,    // name: the modal window to close, by name or id ("%8x")
    kDefaultAction = 2,  // Enter with no default button to take it
    kButtonPress = 3,    // name: the button's name
    kPressAnyKey = 4,    // name: "mouse:up", or "raw:" and the key's character
    kQuitNow = 5,        // ends the program
    kModalClosed = 6,    // name: the closed modal window's id ("%8x")
    kTextEditInput = 7,  // name: the text edit's name
    kLuaAction = 8,      // name: "LuaAction:" and the button's name
    kSliderChanged = 9,  // name: the slider's name, and the same for the slider messages below
    kSliderReleased = 10,
    kSliderClickBefore = 11,  // a press on the rail before the handle's leading edge
    kSliderClickAfter = 12,   // a press on the rail after it
    // Screen transitions, each named by the Lua text to run when it ends; kTransitionNone asks for none
    // and is no transition: it goes on to the other receivers like any message.
    kTransitionNone = 1000,
    kTransitionBlackIn = 1001,
    kTransitionBlackOut = 1002,
    kTransitionWhiteIn = 1003,
    kTransitionWhiteOut = 1004,
    kTransitionCrossFadeIn = 1005,
    kTransitionCrossFadeOut = 1006,
    kTransitionBounceOffBack = 1007,
    kTransitionBounceOffOpposite = 1008,
    kTransitionBounceOffSideA = 1009,
    kTransitionBounceOffSideB = 1010,
  };

  TMessage(int32_t type, const str& name, TWindow* target) : mType(type), mName(name), mTarget(target) {}
  virtual ~TMessage() = default;
  TMessage(const TMessage&) = delete;
  TMessage& operator=(const TMessage&) = delete;

  // What listeners and default-focus windows are shown: the message itself, or the message it stands
  // for when it stands for one that Lua owns.
  virtual TMessage* GetPayload() { return this; }

  int32_t GetType() const { return mType; }
  void SetType(int32_t type) { mType = type; }
  const str& GetName() const { return mName; }
  void SetName(const str& name) { mName = name; }
  TWindow* GetTarget() const { return mTarget; }
  void SetTarget(TWindow* target) { mTarget = target; }
  // A close message's: the window manager's push count when it was posted. The close leaves the modal
  // windows pushed after that on the stack (kEveryPush: it may take any).
  static constexpr uint64_t kEveryPush = UINT64_MAX;
  uint64_t GetPushesBefore() const { return mPushesBefore; }
  void SetPushesBefore(uint64_t pushes) { mPushesBefore = pushes; }

 private:
  int32_t mType;
  str mName;
  TWindow* mTarget;
  uint64_t mPushesBefore = kEveryPush;
};

// Sees untargeted messages before any window; the window manager owns adopted listeners.
class TMessageListener {
 public:
  virtual ~TMessageListener() = default;
  // True consumes the message.
  virtual bool OnMessage(TMessage* message) = 0;
};
