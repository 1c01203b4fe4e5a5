#pragma once

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "core/str.h"
#include "toolkit/util/colorquad.h"
#include "widget/image.h"

class RWindow;
class TButton;
class TClock;
class TText;
class TTexture;
TWindow* RWindowDynamicCreate();

// The toolkit's base window, which every game screen is built on: an image window with an optional
// background colour under its picture, a transition request in its description ("effect" and
// "luastring"), frame times on the clock of the screen it was made on (so it pauses with that screen),
// and operations that find named windows inside it and change them. Scripts create it as "RWindow".
class RWindow : public TImage {
  HM_CREATABLE_WINDOW(RWindow, TImage)

 public:
  // Takes the clock of the modal window on top, which must exist: screens build their windows inside
  // their modal window.
  RWindow();

  // Reads "disable", "bgcolor", "effect" and "luastring", posts the transition request, starts the
  // 16 ms animation, then fits and places the window from its style.
  void PostChildrenInit(TWindowStyle& style) override;
  // The background, then the picture.
  void Draw() override;
  // Updates the frame times; the first tick counts 0. Derived windows call it first.
  bool OnTaskAnimate() override;

  // The quad has the window's size now; it does not follow later resizes.
  void SetBgColor(const TColor& color);

  // The string table's text for the label (its placeholder when the label is missing).
  str GetString(const str& label);
  // This window or the first window of that name inside it, at most depth levels down (-1: no limit),
  // when it is of the kind asked for; else null.
  TText* GetChildText(const str& name, int depth);
  TImage* GetChildImage(const str& name, int depth);
  TButton* GetChildButton(const str& name, int depth);

  // The operations below look at every depth and answer false, changing nothing, when there is no
  // window of that name and kind.
  // Leaves the window exactly the visible flag of its settable flags, or none.
  bool EnableChild(const str& name);
  bool DisableChild(const str& name);
  bool SetTextText(const str& name, const str& text);
  bool SetTextLabel(const str& name, const str& label);
  bool SetTextAlpha(const str& name, float alpha);
  // The text's line spacing, for its next layout.
  bool SetTextPadding(const str& name, int padding);
  bool SetImageAlpha(const str& name, float alpha);
  // Gives the image the texture at the scale; with fit, the scale is instead the largest whole
  // percentage at which the texture fits the image's current size. The image takes the texture's
  // scaled size. An empty texture gives false.
  bool SetImageTexture(const str& name, std::shared_ptr<TTexture> texture, float scale, bool fit);
  // The same with the texture loaded from the path; false when it cannot be loaded.
  bool SetImageTexture(const str& name, const str& path, float scale, bool fit);

  // The game's windows read and set these directly, also on windows other than themselves.
  uint32_t mTickTime = 0;           // clock time of the last tick; 0 before the first
  uint32_t mFrameTime = 0;          // time between the last two ticks
  uint32_t mRunningTime = 0;        // sum of the frame times
  TClock* mClock;                   // the clock of the modal window on top when the window was made
  TColor mBgColor{-1, -1, -1, -1};  // (-1, -1, -1, -1): none
  bool mHasBgColor = false;

 private:
  RColorQuad mBgQuad;
};
