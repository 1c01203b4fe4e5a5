#pragma once

#include <list>

#include "core/str.h"

class RDish;

// The dish lists of the three kitchens, read once from "xml/italian.xml", "xml/asian.xml" and
// "xml/french.xml" and kept for the life of the program. The recipe book takes them over as its own
// class-wide data; the final dish reads the star ratings.
class RDishLists {
 public:
  using DishList = std::list<RDish*>;

  static DishList RECIPETAB_ITALIAN, RECIPETAB_ASIAN, RECIPETAB_FRENCH;
  // The kitchen chosen in a-la-carte mode: 0 Italian, 1 Asian, 2 French.
  static unsigned ALACARTE_CURRENTLOCATION;

  // Appends the current kitchen's dish list file to its list.
  static void LoadDishes();
  static str GetCurrentDishFile();
  static DishList& GetCurrentDishList();
  static void DeleteDishLists();

 private:
  // The chosen kitchen in a-la-carte mode, else the player's.
  static unsigned GetCurrentKitchen();
};
