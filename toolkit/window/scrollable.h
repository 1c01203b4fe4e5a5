#pragma once

#include <vector>

#include "core/str.h"
#include "toolkit/window/window.h"
#include "window/windowspider.h"

class TSlider;
class RScrollable;
TWindow* RScrollableDynamicCreate();

// A window whose children are moved into an inner window that a slider child scrolls: vertically, or
// horizontally with "vscroll" false. Children named in "except", and the scrolling slider, stay outside.
// A slider at 0 shows the beginning of the content, at 1 its end; content smaller than the window does
// not move.
class RScrollable : public RWindow {
  HM_CREATABLE_WINDOW(RScrollable, RWindow)

 public:
  RScrollable();
  ~RScrollable() override;

  // Moves the children into the inner window, which then fits them and becomes the front child.
  void PostChildrenInit(TWindowStyle& style) override;
  // Takes every slider-changed message while it has a slider, and scrolls to that slider's value.
  bool OnMessage(TMessage* message) override;
  void SetInteriorPosition();

  RWindow* GetInterior() const { return mInterior; }
  TSlider* GetSlider() const { return mSlider; }
  // Where the content stands: 0 at its beginning, 1 at its end.
  float GetScrollPos() const { return mScrollPos; }

 private:
  friend class RGiveToInterior;

  RWindow* mInterior;
  TSlider* mSlider = nullptr;
  float mScrollPos = 0;
  bool mVertical = true;
  std::vector<str> mExcept;
};

// Takes a scrollable's children for its inner window, front to back, leaving the excepted ones and the
// first slider; then hands them over in their stacking order.
class RGiveToInterior : public TWindowSpider {
 public:
  explicit RGiveToInterior(RScrollable* scrollable) : mScrollable(scrollable) {}
  bool Process(TWindow* child) override;
  // Adopted back first, so that what was in front stays in front.
  void GiveAll();

 private:
  RScrollable* mScrollable;
  std::vector<TWindow*> mTaken;  // front to back
};
