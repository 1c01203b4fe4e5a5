#pragma once

#include "datacheck.h"

// The story's 45 level files (levels/level01.xml to level45.xml): each has a goal above 0, names a
// kitchen-preparation picture that exists, asks for at most three dishes a course and puts its preset
// dishes on bars 0 to 2. The reference check finds the level files and the recipe files their dishes name.
class TLevelCheck : public TCheck {
 public:
  static constexpr int kLevels = 45;
  void Run(TDataCheck& data) override;
};
