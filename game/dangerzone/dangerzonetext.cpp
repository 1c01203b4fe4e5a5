/*
 * Animates floating points from their age alone: Update adds the frame's time, derives scale,
 * height and alpha, and returns false once the lifetime is over.
 */
#include "game/dangerzone/dangerzonetext.h"

#include <algorithm>

namespace {

constexpr unsigned kWidth = 200, kHeight = 50;
constexpr unsigned kCentred = 5;
constexpr uint32_t kGrowTime = 500;
constexpr uint32_t kLifetime = 2000;
constexpr uint32_t kFadeStart = 750, kFadeTime = 250;
constexpr float kRise = 50;

str Markup(const str& text) {
  return str("<font color=\"000000\" size=\"30\">") + text + "</font>";
}

}  // namespace

RDangerZoneText::RDangerZoneText(const str& text, const TPoint& centre)
    : RActiveText("", centre, kWidth, kHeight, kCentred, "fonts/body_sans.mvec", 18,
                  TColor(0.298f, 0.243f, 0.827f, 1)),
      mStart(centre) {
  SetText(Markup(text));
  mScale = 0;
}

bool RDangerZoneText::Update(uint32_t elapsedMs) {
  mAge += elapsedMs;
  if (mAge >= kLifetime) return false;
  mScale = mAge < kGrowTime ? float(mAge) / kGrowTime : 1;
  if (mAge > kGrowTime) {
    // The rise is spread over the whole lifetime although it starts after the growth. At 1000 ms
    // it is 500 / 2000 * 50, cut to 12, just as the alpha reaches 0.
    mCentre.y = mStart.y - int32_t(float(mAge - kGrowTime) / float(kLifetime) * kRise);
  }
  // Past the fade's end too, so a long frame never leaves the text showing.
  if (mAge > kFadeStart) mAlpha = std::max(0.0f, 1 - float(mAge - kFadeStart) / kFadeTime);
  return true;
}
