#pragma once

#include <list>

class RDish;

// The dish lists of the three kitchens, kept for the life of the program; the final dish reads the star
// ratings of the current kitchen's list.
class RDishLists {
 public:
  using DishList = std::list<RDish*>;

  static DishList RECIPETAB_ITALIAN, RECIPETAB_ASIAN, RECIPETAB_FRENCH;
  // The kitchen chosen in a-la-carte mode: 0 Italian, 1 Asian, 2 French.
  static unsigned ALACARTE_CURRENTLOCATION;

  static DishList& GetCurrentDishList();
  static void DeleteDishLists();

 private:
  // The chosen kitchen in a-la-carte mode, else the player's.
  static unsigned GetCurrentKitchen();
};
