#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "core/color.h"
#include "core/rect.h"
#include "core/str.h"
#include "toolkit/window/window.h"

class TTextGraphic;

// A short piece of marked-up text floating over a screen, such as the points where a match was made:
// its own text graphic laid out in a box centred on a point. Derived texts move, fade and end
// themselves in Update.
class RActiveText {
 public:
  // Defaults for callers: opaque black, the game's body face, the origin.
  static TColor DEFAULT_COLOR;
  static str DEFAULT_FONT;
  static TPoint DEFAULT_DESTPOINT;

  RActiveText(const str& text, const TPoint& centre, unsigned width, unsigned height, unsigned flags,
              const str& font, unsigned size, const TColor& color);
  virtual ~RActiveText();
  RActiveText(const RActiveText&) = delete;
  RActiveText& operator=(const RActiveText&) = delete;

  // Draws the text in its box (halves rounded down) at its scale, line spacing and alpha.
  virtual void Draw();
  // One tick of the layer holding it, with the time since the last; false ends the text.
  virtual bool Update(uint32_t elapsedMs) { return true; }
  virtual void SetText(const str& text);

  // The box the text is drawn in, in the layer's coordinates.
  TRect GetDrawRect() const;
  TTextGraphic* GetTextGraphic() const { return mTextGraphic; }

 protected:
  TTextGraphic* mTextGraphic;
  TPoint mCentre;
  float mScale = 1;
  int32_t mLineSpacing = 0;
  float mAlpha = 1;
  uint32_t mWidth, mHeight;
  uint32_t mFlags;
  str mFont;
  uint32_t mSize;
  TColor mColor;
};

class RActiveTextLayer;
TWindow* RActiveTextLayerDynamicCreate();

// The window that holds a screen's active texts: it updates them every 16 ms of its screen's clock,
// draws them in the order they were given, and deletes each as soon as its Update is done. While it
// holds texts the screen keeps redrawing.
class RActiveTextLayer : public RWindow {
  HM_CREATABLE_WINDOW(RActiveTextLayer, RWindow)

 public:
  ~RActiveTextLayer() override;

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  void Draw() override;

  // The layer owns the text from now on; null is ignored.
  void AdoptText(RActiveText* text);
  size_t GetTextCount() const { return mTexts.size(); }

 private:
  std::list<std::unique_ptr<RActiveText>> mTexts;
};
