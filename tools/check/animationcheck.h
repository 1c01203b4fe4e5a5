#pragma once

#include "datacheck.h"
#include "sprite/animatedtexturedata.h"

// Every animation (an XML file whose top element is "sequence") loads as the game loads it: it has a
// sheet picture, found in the animation's folder or by its name alone, and at least one frame, and every
// frame lies on the sheet. The animations the program reads by name are such animations. A chef's frames
// are cut close around the chef, so the outermost pixels of each are transparent: a drawing that grew
// past its frame would be cut off.
class TAnimationCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;

 private:
  // False when the file is no animation at all.
  bool CheckAnimation(TDataCheck& data, const std::string& name);
  // The frame's outermost rows and columns are transparent.
  static bool EdgesClear(const TDecodedPicture& picture, const TAnimationFrame& frame);
};
