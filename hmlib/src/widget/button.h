#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "window/layeredwindow.h"

class TButton;
class TLuaFunction;
class TSound;
class TTexture;
TWindow* TButtonDynamicCreate();

// The standard push, toggle and radio button. Its layers are its looks: a push button shows layer 0
// normal, 1 pressed and 2 hovered; a toggle or radio button 0 off, 1 on, 2 off and hovered, 3 on and
// hovered. Children adopted after Init (a caption) show in every look. It follows the mouse through the
// states normal, pressed and hover, plays a hover and a click sound, ignores presses on dark pixels of
// a click mask, and on a click posts its messages and runs its command. Radio buttons turn the other
// buttons of their group off; a group starts at a button with the begin-group flag.
class TButton : public TLayeredWindow {
  HM_CREATABLE_WINDOW(TButton, TLayeredWindow)

 public:
  enum EKind { kPush = 0, kToggle = 1, kRadio = 2 };
  // Only normal, pressed and hover are stored; clicked is passed to StateUpdate during a click.
  enum EMouseState { kNormal = 0, kPressed = 1, kHover = 2, kClicked = 3 };

  // What a click runs; the button owns it.
  class Action {
   public:
    virtual ~Action() = default;
    virtual void DoAction(TButton* button) = 0;
  };

  // Runs a Lua function: hands a kLuaAction message and the function to the window script.
  class LuaAction : public Action {
   public:
    explicit LuaAction(std::unique_ptr<TLuaFunction> function);
    ~LuaAction() override;
    void DoAction(TButton* button) override;

   private:
    std::unique_ptr<TLuaFunction> mFunction;
  };

  TButton();
  ~TButton() override;

  bool OnNewParent() override;
  // Reads the button's keys and makes one image for each look of "graphics".
  void Init(TWindowStyle& style) override;
  // Shows the look of the normal state.
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  bool IsDefaultButton() const override { return mDefault; }
  // What a click does besides its looks and sounds: the close message (with the button's name as the
  // dialog's result), the command, and the press message. True when the command took the button off the
  // screen; the press message then goes only to a send-to-parent button's receiver.
  bool DoCommand() override;

  // Plays the new state's sound (never the click sound) and shows the state's look.
  virtual void StateUpdate(EMouseState newState, EMouseState oldState);
  virtual void SetState(EMouseState state);
  EMouseState GetState() const { return mState; }

  int GetKind() const { return mKind; }
  // Turning a radio button on turns the other buttons of its group off; the look follows at once.
  void SetOn(bool on);
  bool IsOn() const { return mOn; }
  // Replaces the command; null removes it. A command may replace itself while it runs.
  void SetCommand(std::unique_ptr<Action> command);
  // The sound of a state from an Ogg file; an empty name or a file that cannot be loaded removes it.
  void SetSound(EMouseState state, const str& file);
  // Copies the texture's pixels: presses on pixels whose red, green and blue are all below 20 miss the
  // button. An empty texture or one that cannot be locked changes nothing.
  void SetClickMask(const std::shared_ptr<TTexture>& texture);
  // The text of the caption, the text window child named "label"; "" without one.
  str GetLabel() const;
  void SetLabel(const str& label);
  // True when the point (client coordinates) is off the button or on a dark mask pixel; the button has
  // then left its pressed or hovered state.
  bool ReleaseCapture(const TPoint& point);

 private:
  friend class TRadioButtonSpider;

  // Reads "command": a function becomes the button's Lua command.
  void ReadCommand(TWindowStyle& style);
  void MakeLooks(TWindowStyle& style, int type, float scale);
  void PlaySound(const std::shared_ptr<TSound>& sound) const;
  TWindow* FindLabel() const;

  int mKind = kPush;
  EMouseState mState = kNormal;
  bool mSendToParent = false;
  bool mOn = false;
  bool mClose = false;
  bool mDefault = false;
  // Shared only while it runs, so that a command that replaces itself finishes first.
  std::shared_ptr<Action> mCommand;
  std::shared_ptr<TSound> mSounds[3];
  std::vector<TColor32> mMask;
  int32_t mMaskWidth = 0;
  int32_t mMaskHeight = 0;
};
