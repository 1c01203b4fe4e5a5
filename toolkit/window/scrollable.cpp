/*
 * Splits a window's children between itself and an inner window, then shifts the inner window as
 * the slider moves. PostChildrenInit collects the children before it adopts the inner window, so
 * the inner window is not collected too. Afterwards OnMessage stores the slider's value in
 * mScrollPos, and SetInteriorPosition turns that into an offset.
 */
#include "toolkit/window/scrollable.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "script/luatable.h"
#include "widget/slider.h"
#include "window/message.h"
#include "window/windowstyle.h"

TWindow* RScrollableDynamicCreate() {
  return new RScrollable;
}

RScrollable::RScrollable() : mInterior(new RWindow) {}

RScrollable::~RScrollable() {
  // Until it is adopted the inner window belongs to the scrollable alone.
  if (mInterior->GetParent() != this) delete mInterior;
}

void RScrollable::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  if (!style.GetBool("vscroll", true)) mVertical = false;
  if (std::unique_ptr<TLuaTable> except = style.GetTable("except")) {
    // Lua arrays count from 1, hence the i + 1 in the lookup.
    for (int i = 0, count = except->GetSize(); i < count; ++i)
      mExcept.push_back(except->GetString(i + 1, ""));
  }
  RGiveToInterior giver(this);
  ForEachChild(&giver, false);
  giver.GiveAll();
  mInterior->FitToChildren();
  AdoptChild(mInterior, true);
}

bool RGiveToInterior::Process(TWindow* child) {
  RScrollable* scrollable = mScrollable;
  const auto& except = scrollable->mExcept;
  if (std::find(except.begin(), except.end(), child->GetName()) != except.end()) return true;
  // Only the first slider that is not excepted is kept as the scroller; a later one moves inside
  // with the other content.
  if (!scrollable->mSlider) {
    if (auto* slider = TWindow::GetCast<TSlider>(child)) {
      scrollable->mSlider = slider;
      return true;
    }
  }
  scrollable->OrphanChild(child);
  mTaken.push_back(child);
  return true;
}

void RGiveToInterior::GiveAll() {
  for (auto child = mTaken.rbegin(); child != mTaken.rend(); ++child)
    mScrollable->mInterior->AdoptChild(*child, true);
  mTaken.clear();
}

bool RScrollable::OnMessage(TMessage* message) {
  if (message->GetType() != TMessage::kSliderChanged || !mSlider) return false;
  mScrollPos = mSlider->GetValue();
  SetInteriorPosition();
  return true;
}

void RScrollable::SetInteriorPosition() {
  // How far the content reaches past the window along the axis; 0 when it fits.
  const auto offset = [this](int inner, int outer) {
    if (inner < outer) return 0;
    // Content 500 high in a window 300 high has a range of 200, so position 0.25 puts the inner
    // window at -50. A position of 1.5 would give 300 and is held at 200.
    const int range = inner - outer;
    const int off = int(float(range) * mScrollPos);
    return std::abs(off) > range ? range : off;
  };
  const TRect& rect = mInterior->GetRect();
  if (mVertical)
    mInterior->SetWindowPos(rect.left, -offset(mInterior->GetWindowHeight(), GetWindowHeight()));
  else
    mInterior->SetWindowPos(-offset(mInterior->GetWindowWidth(), GetWindowWidth()), rect.top);
}
