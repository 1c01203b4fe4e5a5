#pragma once

#include "datacheck.h"

// The three kitchens' dish lists (xml/italian.xml, xml/asian.xml, xml/french.xml) hold the 75 dishes the
// saved blocks are sized for, ids 0 to 74, each once; every dish has a known course, a price above 0 (so
// buying every dish can be counted), 0 to 5 rating ribbons, a good and a bad picture, its name and
// description in every language, and a recipe file of its own that exists; dish 3, which the recipe-book
// tutorial buys and refunds, is Italian, costs 10 and is listed by level 4.
class TDishCheck : public TCheck {
 public:
  static constexpr int kDishes = 75;
  void Run(TDataCheck& data) override;
};
