/*
 * Adds a background quad, frame timing and setters for named child windows to an image window. The
 * constructor picks the clock, PostChildrenInit applies the style and starts the animation, and
 * each tick OnTaskAnimate refreshes the times that derived windows read. The text and image
 * setters look up their window through ChildOfKind, so a missing window and one of the wrong kind
 * both end in false.
 */
#include "toolkit/window/window.h"

#include <algorithm>

#include "platform/platform.h"
#include "render/texture.h"
#include "task/clock.h"
#include "widget/button.h"
#include "widget/text.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"
#include "xml/stringtable.h"

namespace {

constexpr uint32_t kAnimationInterval = 16;

template <class T>
T* ChildOfKind(TWindow* window, const str& name, int depth) {
  // Only the one window that the name lookup returns is tested: if it is of another kind, the
  // search does not go on to a later window of the same name.
  return TWindow::GetCast<T>(window->GetChildWindow(name, depth));
}

// The whole percentage (as a fraction) at which a texture side fits the window side.
float FitScale(int32_t windowSide, uint32_t textureSide) {
  // A window side of 150 and a texture side of 400 give 37.5 percent, cut to 0.37, so the texture
  // takes 148 and stays inside. The lower bound of 0 matters because converting a negative float
  // to an unsigned integer is undefined.
  const float percent = std::max(0.0f, float(windowSide) / float(textureSide) * 100);
  return float(uint32_t(percent)) / 100;
}

}  // namespace

TWindow* RWindowDynamicCreate() {
  return new RWindow;
}

RWindow::RWindow() : TImage(true) {
  TWindowManager* manager = TWindowManager::GetInstance();
  TModalWindow* modal = manager ? manager->GetTopModalWindow() : nullptr;
  // Without a clock OnTaskAnimate returns early, and the three times stay at 0.
  mClock = modal ? modal->GetClock() : nullptr;
}

void RWindow::PostChildrenInit(TWindowStyle& style) {
  if (style.GetBool("disable", false)) SetFlags(0);

  // The current colour is the default, so a style without "bgcolor" compares equal below and does
  // not switch the background on.
  const TColor color = style.GetColor("bgcolor", mBgColor);
  if (color.red != mBgColor.red || color.green != mBgColor.green || color.blue != mBgColor.blue ||
      color.alpha != mBgColor.alpha) {
    SetBgColor(color);
  }

  const int effect = style.GetInt("effect", TMessage::kTransitionNone);
  if (effect != TMessage::kTransitionNone) {
    // The effect number itself becomes the message type, with "luastring" as its text. Without a
    // manager the request is dropped.
    if (TWindowManager* manager = TWindowManager::GetInstance())
      manager->PostWindowMessage(new TMessage(effect, style.GetString("luastring", ""), nullptr));
  }

  StartWindowAnimation(kAnimationInterval, true, true, false);
  TImage::PostChildrenInit(style);
}

bool RWindow::OnTaskAnimate() {
  if (!mClock) return true;
  const uint32_t now = mClock->GetTime();
  // Otherwise the first frame would last as long as the clock had already run.
  if (mTickTime == 0) mTickTime = now;
  // Signed: a clock set back (spatula time holds the level's) gives no time, not a wrapped one.
  const int32_t elapsed = int32_t(now - mTickTime);
  // Ticks at 1000, 1016, 1010 and 1026 give frame times 0, 16, 0 and 16, and a running time of 32.
  // The tick time follows the clock backwards too, so counting resumes from the new time.
  mFrameTime = elapsed > 0 ? uint32_t(elapsed) : 0;
  mTickTime = now;
  mRunningTime += mFrameTime;
  return true;
}

void RWindow::SetBgColor(const TColor& color) {
  mBgColor = color;
  mHasBgColor = true;
  mBgQuad.SetSize(float(GetWindowWidth()), float(GetWindowHeight()));
  mBgQuad.SetColor(TColor32(color));
}

void RWindow::Draw() {
  if (mHasBgColor) mBgQuad.Draw();
  TImage::Draw();
}

str RWindow::GetString(const str& label) {
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  // Without a platform or a string table the label itself comes back.
  return table ? table->GetString(label) : label;
}

TText* RWindow::GetChildText(const str& name, int depth) {
  return ChildOfKind<TText>(this, name, depth);
}

TImage* RWindow::GetChildImage(const str& name, int depth) {
  return ChildOfKind<TImage>(this, name, depth);
}

TButton* RWindow::GetChildButton(const str& name, int depth) {
  return ChildOfKind<TButton>(this, name, depth);
}

bool RWindow::EnableChild(const str& name) {
  TWindow* window = GetChildWindow(name, -1);
  if (window) window->SetFlags(kFlagVisible);
  return window != nullptr;
}

bool RWindow::DisableChild(const str& name) {
  TWindow* window = GetChildWindow(name, -1);
  if (window) window->SetFlags(0);
  return window != nullptr;
}

bool RWindow::SetTextText(const str& name, const str& text) {
  TText* window = GetChildText(name, -1);
  if (window) window->SetText(text);
  return window != nullptr;
}

bool RWindow::SetTextLabel(const str& name, const str& label) {
  return SetTextText(name, GetString(label));
}

bool RWindow::SetTextAlpha(const str& name, float alpha) {
  TText* window = GetChildText(name, -1);
  if (window) window->SetAlpha(alpha);
  return window != nullptr;
}

bool RWindow::SetTextPadding(const str& name, int padding) {
  TText* window = GetChildText(name, -1);
  if (window) window->SetLineSpacing(padding);
  return window != nullptr;
}

bool RWindow::SetImageAlpha(const str& name, float alpha) {
  TImage* window = GetChildImage(name, -1);
  if (window) window->SetAlpha(alpha);
  return window != nullptr;
}

bool RWindow::SetImageTexture(const str& name, std::shared_ptr<TTexture> texture, float scale, bool fit) {
  TImage* window = GetChildImage(name, -1);
  // The overload that takes a path passes its loaded texture straight here, so an empty one must
  // be stopped before its size is read.
  if (!window || !texture) return false;
  // The size test keeps FitScale from dividing by zero; a texture without a size keeps the
  // caller's scale.
  if (fit && texture->GetWidth() > 0 && texture->GetHeight() > 0) {
    // The smaller scale wins so that both sides fit: a 200 by 200 texture in a 100 by 50 image
    // gets 0.25, not 0.5.
    scale = std::min(FitScale(window->GetWindowWidth(), texture->GetWidth()),
                     FitScale(window->GetWindowHeight(), texture->GetHeight()));
  }
  // This changes the image's size, so the fit has to be worked out first. A later fit starts from
  // the new size: the 100 by 50 image above is then 50 by 50.
  window->SetTexture(std::move(texture), scale);
  return true;
}

bool RWindow::SetImageTexture(const str& name, const str& path, float scale, bool fit) {
  return SetImageTexture(name, TTexture::Get(path), scale, fit);
}
