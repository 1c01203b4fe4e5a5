#pragma once

#include <vector>

#include "core/rect.h"
#include "core/vec.h"
#include "game/activity/timed.h"

class TImage;

// The last activity of every recipe; it cannot be clicked. It shows the recipe's stars one every 600 ms,
// lets the top star fade away over 15 s at a time while the player waits for the other bars, and once
// every bar holds its final dish runs 5100 ms more and adds the stars to the level score.
class RFinalDish : public RTimed {
 public:
  static const TVec2 STAR_CENTER;
  static const TPoint PERFECT_STAR_CENTER;
  static constexpr float FINALDISH_STARDECAY_MINALPHA = 0.15f;
  static constexpr unsigned kStarDelay = 600;    // ms between two stars shown
  static constexpr unsigned kStarDecay = 15000;  // ms for a star to fade and go
  static constexpr unsigned kServeTime = 5100;   // ms of the timer once every bar is at its final dish

  RFinalDish();

  bool OnNewParent() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override { return false; }
  // Every other activity of the recipe goes first.
  bool HasRequirements() override;
  // The recipe's score, 0 to 100.
  unsigned GetQuality() override;

  void ShowStar();
  void ShowPerfectStar();
  TPoint GetStarPosition(unsigned index) const;

  unsigned mStars = 0;
  unsigned mStarsShown = 0;
  unsigned mDecayStart = 0;  // ms of running time; 0: not yet
  std::vector<TImage*> mStarImages;
  unsigned mStarsLost = 0;

 private:
  // The dish's star rating in the current kitchen's list raises the recipe's bonus.
  void AddRatingBonus();
  // One step of the top star's fade.
  void DecayStars();
};
