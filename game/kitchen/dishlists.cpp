/*
 * Keeps a dish list for each kitchen and picks the current one by the kitchen in play: the
 * à-la-carte choice in that mode, else the player's location.
 */
#include "game/kitchen/dishlists.h"

#include "game/kitchen/dish.h"
#include "game/level/tolvash.h"
#include "game/shell/settings.h"

RDishLists::DishList RDishLists::RECIPETAB_ITALIAN;
RDishLists::DishList RDishLists::RECIPETAB_ASIAN;
RDishLists::DishList RDishLists::RECIPETAB_FRENCH;
unsigned RDishLists::ALACARTE_CURRENTLOCATION = 0;

namespace {
constexpr int kAlaCarteMode = 1;
}  // namespace

unsigned RDishLists::GetCurrentKitchen() {
  const TSettings* settings = TSettings::GetInstance();
  const bool alaCarte = settings && settings->GetCurrentGameMode() == kAlaCarteMode;
  return alaCarte ? ALACARTE_CURRENTLOCATION : RTolvash::GetCurrentLocation();
}

RDishLists::DishList& RDishLists::GetCurrentDishList() {
  switch (GetCurrentKitchen()) {
    case 1:
      return RECIPETAB_ASIAN;
    case 2:
      return RECIPETAB_FRENCH;
    // Kitchen 0 and any number above 2 get the Italian list.
    default:
      return RECIPETAB_ITALIAN;
  }
}

void RDishLists::DeleteDishLists() {
  for (DishList* list : {&RECIPETAB_ITALIAN, &RECIPETAB_ASIAN, &RECIPETAB_FRENCH}) {
    for (RDish* dish : *list) delete dish;
    // Emptied after the deletes, so a second call finds no dangling pointers to delete again.
    list->clear();
  }
}
