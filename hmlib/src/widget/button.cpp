/*
 * A push, toggle or radio button that shows one of several picture layers. Mouse events move it
 * between normal, hover and pressed, and SetState passes the change to StateUpdate, which picks
 * the layer and any sound. Releasing the mouse while pressed runs DoCommand, which posts messages
 * and runs the command if there is one. The button joins the window manager's mouse listeners when
 * a mouse event takes it out of the normal state, and OnMouseLeave takes it off again.
 */
#include "widget/button.h"

#include <algorithm>

#include "render/drawspec.h"
#include "render/texture.h"
#include "script/luatable.h"
#include "sound/sound.h"
#include "widget/image.h"
#include "widget/text.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "window/windowspider.h"
#include "window/windowstyle.h"

namespace {

// Mask pixels darker than this in red, green and blue are off the button.
constexpr int kDarkMask = 20;

void InvalidateScreen() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}

}  // namespace

// Turns off the other buttons of a radio button's group. Visiting the parent's children from the
// earliest adopted, pass 0 finds the group's start (the last begin-group window at or before the
// button) and pass 1 turns off every other button from there to the next begin-group window.
class TRadioButtonSpider : public TWindowSpider {
 public:
  explicit TRadioButtonSpider(TButton* button) : mButton(button) {}

  // Returns false to end a pass. With children A, B, C and D, where A and D begin groups, turning
  // on B finds A in pass 0; pass 1 turns off A and C and stops at D.
  bool Process(TWindow* window) override {
    const bool beginsGroup = (window->GetFlags() & TWindow::kFlagBeginGroup) != 0;
    if (mPass == 0) {
      if (beginsGroup) mGroupStart = window;
      return window != mButton;
    }
    if (window == mGroupStart) {
      mInGroup = true;
    } else if (mInGroup && beginsGroup) {
      return false;
    }
    if (!mInGroup || window == mButton) return true;
    if (auto* button = GetCast<TButton>(window)) button->SetOn(false);
    return true;
  }

  void TurnOthersOff(TWindow* parent) {
    parent->ForEachChild(this, true);
    // With no begin-group window at or before the button there is no group, and the others stay as
    // they are.
    if (!mGroupStart) return;
    mPass = 1;
    parent->ForEachChild(this, true);
  }

 private:
  int mPass = 0;
  bool mInGroup = false;
  TWindow* mGroupStart = nullptr;
  TButton* mButton;
};

TWindow* TButtonDynamicCreate() {
  return new TButton;
}

// Four layers hold the looks. A push button uses 0 normal, 1 pressed and 2 hover; a toggle or
// radio button uses 0 off, 1 on, 2 hover while off and 3 hover while on.
TButton::TButton() : TLayeredWindow(4) {}

TButton::~TButton() = default;

bool TButton::OnNewParent() {
  SetState(kNormal);
  return true;
}

void TButton::Init(TWindowStyle& style) {
  TLayeredWindow::Init(style);
  const str sound = style.GetString("sound", "");
  const str rolloverSound = style.GetString("rolloversound", "");
  const str mask = style.GetString("mask", "");
  const int type = style.GetInt("type", 0);
  // Set before SetOn below, which needs the kind to clear a radio group and choose a layer.
  mKind = type & 0xF;
  InvalidateScreen();
  const float scale = float(style.GetNumber("scale", 1.0));
  const bool sendToParent = style.GetBool("sendToParent", false);
  const bool beginGroup = style.GetBool("beginGroup", false);
  const bool close = style.GetBool("close", false);
  const bool isDefault = style.GetBool("default", false);
  if (style.GetBool("on", false)) SetOn(true);
  if (beginGroup) AddFlags(kFlagBeginGroup);
  mSendToParent = sendToParent;
  mClose = close;
  mDefault = isDefault;
  // Kept under kPressed but played by OnMouseUp when the click completes; StateUpdate is silent on
  // a press.
  if (!sound.empty()) SetSound(kPressed, sound);
  if (!rolloverSound.empty()) SetSound(kHover, rolloverSound);
  if (!mask.empty()) SetClickMask(TTexture::Get(mask, 0));
  MakeLooks(style, type, scale);
  ReadCommand(style);
  // MakeLooks leaves the last look's layer current. That is undone here, and PostChildrenInit then
  // picks the normal look.
  SetCurrentLayer(kAllLayers);
}

void TButton::MakeLooks(TWindowStyle& style, int type, float scale) {
  const std::unique_ptr<TLuaTable> graphics = style.GetTable("graphics");
  if (!graphics) return;
  const int looks = type == 0 ? 3 : 4;
  uint32_t drawFlags = 0;
  if (style.GetBool("hflip", false)) drawFlags |= TDrawSpec::kMirrorHorizontal;
  if (style.GetBool("vflip", false)) drawFlags |= TDrawSpec::kMirrorVertical;
  const bool rotate = style.GetBool("rotate", false);
  // A look without a picture of its own shows the last picture before it.
  TImage* image = nullptr;
  for (int i = 0; i < looks; ++i) {
    // Lua tables count from 1. With type 0 and two files, look 2 finds no name and shows the
    // picture of look 1 again.
    const str file = graphics->GetString(i + 1, "");
    if (!file.empty()) {
      image = new TImage(true);
      image->SetTexture(TTexture::Get(file, 0), scale);
      image->SetName(str::getFormatted("image%d", i));
      image->SetDrawFlags(drawFlags);
      image->SetRotate(rotate);
    }
    // The layer must be current before the adoption, as AdoptChild is not told which look the
    // picture is for.
    SetCurrentLayer(i);
    if (image) AdoptChild(image, true);
  }
  FitToChildren();
}

void TButton::PostChildrenInit(TWindowStyle& style) {
  TLayeredWindow::PostChildrenInit(style);
  SetState(kNormal);
}

void TButton::SetState(EMouseState state) {
  const EMouseState previous = mState;
  mState = state;
  StateUpdate(state, previous);
}

void TButton::StateUpdate(EMouseState newState, EMouseState oldState) {
  // Sounds belong to a real change into normal or hover, so setting the same state again just
  // refreshes the layer.
  if (newState != oldState && newState != kPressed && newState != kClicked && oldState != kClicked &&
      IsVisible()) {
    PlaySound(mSounds[newState]);
  }
  if (newState == kClicked) return;
  int layer;
  if (mKind == kPush) {
    layer = newState == kPressed ? 1 : newState == kHover ? 2 : 0;
  } else if (mKind == kToggle || mKind == kRadio) {
    // Pressed shows the look the click will produce.
    layer = newState == kPressed ? (mOn ? 0 : 1) : newState == kHover ? (mOn ? 3 : 2) : (mOn ? 1 : 0);
  } else {
    return;
  }
  SetCurrentLayer(layer);
}

void TButton::PlaySound(const std::shared_ptr<TSound>& sound) const {
  if (sound) sound->Play(false);
}

void TButton::SetOn(bool on) {
  // The other buttons get SetOn(false), which does not start another spider, so this cannot
  // recurse.
  if (on && mKind == kRadio && GetParent()) TRadioButtonSpider(this).TurnOthersOff(GetParent());
  mOn = on;
  // Setting the state it already has picks the layer for the new mOn without a sound.
  SetState(mState);
}

void TButton::SetCommand(std::unique_ptr<Action> command) {
  // The sole owner becomes a shared one here, which lets DoCommand hold the command while it runs.
  mCommand = std::move(command);
}

void TButton::SetSound(EMouseState state, const str& file) {
  // The state is used as an index into mSounds, so others are ignored. An empty file name removes
  // the sound.
  if (state < kNormal || state > kHover) return;
  mSounds[state] = file.empty() ? nullptr : TSound::Get(file, true, 0);
}

void TButton::SetClickMask(const std::shared_ptr<TTexture>& texture) {
  TColor32* pixels = nullptr;
  unsigned pitch = 0;
  if (!texture || !texture->Lock(&pixels, &pitch)) return;
  mMaskWidth = int32_t(texture->GetWidth());
  mMaskHeight = int32_t(texture->GetHeight());
  mMask.resize(size_t(mMaskWidth) * size_t(mMaskHeight));
  for (int32_t row = 0; row < mMaskHeight; ++row) {
    // Pitch counts pixels, not bytes, because it moves a TColor32 pointer. The copy drops any
    // padding, so ReleaseCapture can find a pixel at row * mMaskWidth + column.
    const TColor32* from = pixels + size_t(row) * pitch;
    std::copy(from, from + mMaskWidth, mMask.begin() + ptrdiff_t(row) * mMaskWidth);
  }
  texture->Unlock();
}

TWindow* TButton::FindLabel() const {
  for (TWindow* child : GetChildren()) {
    if (child->GetName() == "label") return child;
  }
  return nullptr;
}

str TButton::GetLabel() const {
  const TText* label = GetCast<TText>(FindLabel());
  return label ? label->GetText() : str();
}

void TButton::SetLabel(const str& text) {
  if (TText* label = GetCast<TText>(FindLabel())) label->SetText(text);
}

// Returns true when the point is off the button, after taking it back to normal through
// OnMouseLeave. Callers must then stop treating the button as hovered or pressed.
bool TButton::ReleaseCapture(const TPoint& point) {
  TRect client;
  GetClientRect(&client);
  const bool inside = client.Contains(point);
  // Without a mask the whole client rectangle counts as the button.
  if (inside && (mMask.empty() || mMaskWidth <= 0 || mMaskHeight <= 0)) return false;
  if (inside) {
    // The mask is stretched over the window: with a mask 64 wide and a button 128 wide, x 100
    // reads column 50.
    const auto column = int32_t(float(point.x) * float(mMaskWidth) / float(GetWindowWidth()));
    const auto row = int32_t(float(point.y) * float(mMaskHeight) / float(GetWindowHeight()));
    if (column < mMaskWidth && row < mMaskHeight) {
      const TColor32 pixel = mMask[size_t(row) * size_t(mMaskWidth) + size_t(column)];
      if (pixel.Red() >= kDarkMask || pixel.Green() >= kDarkMask || pixel.Blue() >= kDarkMask) return false;
    }
  }
  OnMouseLeave();
  return true;
}

bool TButton::OnMouseDown(const TPoint& point) {
  TWindowManager* manager = TWindowManager::GetInstance();
  // A button already in hover is listening, so it is added from the normal state alone.
  if (mState == kNormal && manager) manager->AddMouseListener(this);
  SetState(kPressed);
  // Must follow SetState: a press on a masked-out spot is undone by OnMouseLeave, which removes
  // the listener only if the state is not normal.
  ReleaseCapture(point);
  return true;
}

bool TButton::OnMouseMove(const TPoint& point) {
  if (ReleaseCapture(point)) return false;
  // Hover and pressed stay as they are while the mouse moves over the button.
  if (mState != kNormal) return true;
  SetState(kHover);
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->AddMouseListener(this);
  return true;
}

bool TButton::OnMouseLeave() {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (mState != kNormal && manager) manager->RemoveMouseListener(this);
  SetState(kNormal);
  return true;
}

bool TButton::OnMouseUp(const TPoint& point) {
  // In the normal state there is no press to finish, and a release off the button cancels the
  // press without running the command.
  if (mState == kNormal || ReleaseCapture(point)) return true;
  bool modalOnTop = true;
  if (mState == kPressed) {
    // Reported without SetState, so mState stays kPressed until the end of the click.
    StateUpdate(kClicked, kPressed);
    // Comes before DoCommand, which may change what is shown; the same test is made again below
    // for that reason.
    if (IsShownUpToModal()) PlaySound(mSounds[kPressed]);
    // After true the button goes back to normal, and a toggle or radio button does not change its
    // on state.
    if (DoCommand()) {
      OnMouseLeave();
      return true;
    }
    TWindowManager* manager = TWindowManager::GetInstance();
    // Looked up after the command, which may have opened a modal window over the button; hover
    // would then be wrong.
    modalOnTop = manager && FindParentModal() == manager->GetTopModalWindow();
    if (mKind == kRadio) {
      SetOn(true);
    } else if (mKind == kToggle) {
      // No SetState is needed here, since both branches below set a state and so pick the layer
      // for the new value.
      mOn = !mOn;
    }
  }
  if (IsShownUpToModal() && modalOnTop) {
    SetState(kHover);
  } else {
    OnMouseLeave();
  }
  return true;
}

// Returns true when the command has run and the button is no longer inside the manager's screen,
// or there is no screen; OnMouseUp then does no more than leave.
bool TButton::DoCommand() {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return false;
  // A close button outside any modal window has nothing to close.
  TModalWindow* modal = FindParentModal();
  if (mClose && modal) {
    auto close = std::make_unique<TMessage>(TMessage::kCloseWindow, modal->GetWindowIdText(), nullptr);
    // The push count is read before the command runs, so it leaves out anything the command
    // pushes.
    close->SetPushesBefore(manager->GetPushCount());
    manager->PostWindowMessage(close.release());
    if (TWindowScriptBase* script = manager->GetScript()) script->SetGlobalString("gReturnValue", GetName());
  }
  TWindow* target = GetParent();
  // The target is settled before the command runs, so a modal window the command opens does not
  // change it. With no modal window on top the target is null.
  if (mSendToParent) {
    TModalWindow* top = manager->GetTopModalWindow();
    target = top ? top->GetParent() : nullptr;
  }
  auto press = std::make_unique<TMessage>(TMessage::kButtonPress, GetName(), target);
  if (!mCommand) {
    manager->PostWindowMessage(press.release());
    return false;
  }
  // Kept alive through its own run: the command may replace itself (a Lua command calling SetCommand).
  const std::shared_ptr<Action> command = mCommand;
  command->DoAction(this);
  TScreen* screen = manager->GetScreen();
  if (screen && IsInside(screen)) {
    manager->PostWindowMessage(press.release());
    return false;
  }
  // Off the screen, the press message is posted just for sendToParent; otherwise it is freed with
  // press.
  if (mSendToParent) manager->PostWindowMessage(press.release());
  return true;
}
