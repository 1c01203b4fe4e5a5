#pragma once

#include <memory>

#include "core/color.h"
#include "window/window.h"

class TText;
class TTextGraphic;
TWindow* TTextDynamicCreate();

// The standard text window: marked-up text laid out in the window's box. Its text comes from the
// description's "label", looked up in the string table unless it is marked literal. It scrolls
// vertically, turns and fades, and its links act as buttons: a click on a link runs the command of the
// button that the link's id names. Buttons show their caption with a text window named "label". A text
// marked "fit" that runs past its box is laid out in a smaller size, down to kLeastFitSize, so that a
// long text given at run time (a folder's path) is not cut at the box's edges.
class TText : public TWindow {
  HM_CREATABLE_WINDOW(TText, TWindow)

 public:
  // Cached sets the cached-drawing flag, which changes nothing.
  explicit TText(bool cached);
  ~TText() override;

  static constexpr unsigned kLeastFitSize = 11;

  // Reads "label", "font", "flags", "defflags", "padding", "fit" and the rotation keys and lays the text out
  // in the window's size; a window of no width or height shows nothing.
  void Init(TWindowStyle& style) override;
  void Draw() override;
  // The fraction of the text's scroll range (the second value is not used).
  void SetScroll(float fraction, float unused) override;
  // A press on a link is taken; a release on the same link runs the command of the button it names.
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  // Shows the link under the pointer as hovered.
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // Lays the text out again when it changed; nothing before Create.
  virtual void SetText(const str& text);
  virtual str GetText() const;

  // Makes the text graphic in a box of that size (the window's new size) and gives it the text; false,
  // with nothing done, for a box of no width or height.
  bool Create(const str& text, unsigned width, unsigned height, unsigned flags, const char* fontName,
              unsigned size, const TColor& color);
  void SetAlpha(float alpha) { mAlpha = alpha; }
  float GetAlpha() const { return mAlpha; }
  // Turns the text about the origin, in the window's coordinates.
  void SetRotation(float degrees, int originX, int originY);
  // Extra pixels between lines ("padding").
  void SetLineSpacing(int spacing) { mLineSpacing = spacing; }
  int GetLineSpacing() const { return mLineSpacing; }
  TTextGraphic* GetTextGraphic() const { return mGraphic.get(); }

 private:
  struct TGraphicDeleter {
    void operator()(TTextGraphic* graphic) const;
  };

  // With "fit": the text's own size, from which it shrinks until its lines fit the box.
  void FitToBox();

  std::unique_ptr<TTextGraphic, TGraphicDeleter> mGraphic;
  unsigned mFitSize = 0;  // 0 without "fit"
  float mScale = 1;
  float mAlpha = 1;
  int mLineSpacing = 0;
  str mPressedLink;
};
