#include "game/kitchen/dishlists.h"

#include "game/kitchen/dish.h"
#include "game/level/tolvash.h"
#include "game/shell/settings.h"
#include "xml/xmlnode.h"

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

str RDishLists::GetCurrentDishFile() {
  switch (GetCurrentKitchen()) {
    case 1:
      return "xml/asian.xml";
    case 2:
      return "xml/french.xml";
    default:
      return "xml/italian.xml";
  }
}

RDishLists::DishList& RDishLists::GetCurrentDishList() {
  switch (GetCurrentKitchen()) {
    case 1:
      return RECIPETAB_ASIAN;
    case 2:
      return RECIPETAB_FRENCH;
    default:
      return RECIPETAB_ITALIAN;
  }
}

void RDishLists::LoadDishes() {
  TXmlNode document;
  document.ParseFile(GetCurrentDishFile().c_str());
  TXmlNode* recipes = document.GetChild("recipes");
  if (!recipes) return;
  DishList& list = GetCurrentDishList();
  str name;
  TXmlNode* element = nullptr;
  recipes->ResetChildren();
  while (recipes->GetNextChild(name, element)) {
    if (name != "dish") continue;
    auto* dish = new RDish;
    str field;
    TXmlNode* child = nullptr;
    element->ResetChildren();
    while (element->GetNextChild(field, child)) {
      const str& text = child->GetContent();
      if (field == "id") {
        dish->mId = text.to_int();
      } else if (field == "image") {
        dish->mImageGood = text + "_good";
        dish->mImageBad = text + "_bad";
      } else if (field == "minlevel") {
        dish->mMinLevel = text.to_int();
      } else if (field == "starcost") {
        dish->mStarCost = text.to_int();
      } else if (field == "course") {
        dish->mCourse = RRecipe::StringToCourse(text);
      } else if (field == "xmlfile") {
        dish->mXmlFile = text;
      } else if (field == "starrating") {
        dish->mStarRating = text.to_int();
      }
    }
    list.push_back(dish);
  }
}

void RDishLists::DeleteDishLists() {
  for (DishList* list : {&RECIPETAB_ITALIAN, &RECIPETAB_ASIAN, &RECIPETAB_FRENCH}) {
    for (RDish* dish : *list) delete dish;
    list->clear();
  }
}
