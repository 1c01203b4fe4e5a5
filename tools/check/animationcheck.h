#pragma once

#include "datacheck.h"

// Every animation (an XML file whose top element is "sequence") loads as the game loads it: it has a
// sheet picture, found in the animation's folder or by its name alone, and at least one frame, and every
// frame lies on the sheet. The animations the program reads by name are such animations.
class TAnimationCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;

 private:
  // False when the file is no animation at all.
  bool CheckAnimation(TDataCheck& data, const std::string& name);
};
