/*
 * Floating texts and the window that runs them. Each text creates a text graphic and destroys it
 * in its destructor. The layer takes ownership in AdoptText, passes its frame time to each text's
 * Update on every tick, and draws the surviving texts over its own picture. A text without a
 * graphic is still updated but draws nothing.
 */
#include "toolkit/widget/activetext.h"

#include "render/renderer.h"
#include "text/textgraphic.h"
#include "toolkit/util/util.h"

TColor RActiveText::DEFAULT_COLOR(0, 0, 0, 1);
str RActiveText::DEFAULT_FONT("fonts/body_sans.mvec");
TPoint RActiveText::DEFAULT_DESTPOINT(0, 0);

RActiveText::RActiveText(const str& text, const TPoint& centre, unsigned width, unsigned height,
                         unsigned flags, const str& font, unsigned size, const TColor& color)
    : mTextGraphic(TTextGraphic::Create("", width, height, flags, font.c_str(), size, color)),
      mCentre(centre),
      mWidth(width),
      mHeight(height),
      mFlags(flags),
      mFont(font),
      mSize(size),
      mColor(color) {
  // During construction this runs RActiveText's own SetText, even for a derived class that
  // overrides it.
  SetText(text);
}

RActiveText::~RActiveText() {
  if (mTextGraphic) TTextGraphic::Destroy(mTextGraphic);
}

TRect RActiveText::GetDrawRect() const {
  // A width of 101 gives halves of 50, so the box is 100 wide.
  const int halfWidth = int(mWidth / 2), halfHeight = int(mHeight / 2);
  return TRect(mCentre.x - halfWidth, mCentre.y - halfHeight, mCentre.x + halfWidth, mCentre.y + halfHeight);
}

void RActiveText::Draw() {
  if (!mTextGraphic) return;
  TBegin2d scope;
  mTextGraphic->Draw(GetDrawRect(), mScale, mLineSpacing, mAlpha, nullptr);
  scope.Done();
}

void RActiveText::SetText(const str& text) {
  if (mTextGraphic) mTextGraphic->SetText(text);
}

TWindow* RActiveTextLayerDynamicCreate() {
  return new RActiveTextLayer;
}

RActiveTextLayer::~RActiveTextLayer() = default;

void RActiveTextLayer::AdoptText(RActiveText* text) {
  if (text) mTexts.emplace_back(text);
}

void RActiveTextLayer::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  StartWindowAnimation(16, true, true, false);
}

bool RActiveTextLayer::OnTaskAnimate() {
  RWindow::OnTaskAnimate();
  // erase deletes the text and returns the one after it, so the walk goes on without touching a
  // dead iterator.
  for (auto text = mTexts.begin(); text != mTexts.end();)
    text = (*text)->Update(mFrameTime) ? std::next(text) : mTexts.erase(text);
  return true;
}

void RActiveTextLayer::Draw() {
  RWindow::Draw();
  for (const auto& text : mTexts) text->Draw();
  if (!mTexts.empty()) RUtil::InvalidateScreen();
}
