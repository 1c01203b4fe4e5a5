#pragma once

#include <cstdint>

#include "toolkit/widget/activetext.h"

// The points of one piece of a run, floating over the board: it grows for half a second, rises, fades
// out between 750 and 1000 ms and is gone after two seconds.
class RDangerZoneText : public RActiveText {
 public:
  RDangerZoneText(const str& text, const TPoint& centre);

  bool Update(uint32_t elapsedMs) override;
  uint32_t GetAge() const { return mAge; }
  float GetScale() const { return mScale; }
  float GetAlpha() const { return mAlpha; }
  const TPoint& GetCentre() const { return mCentre; }

 private:
  uint32_t mAge = 0;
  TPoint mStart;
};
