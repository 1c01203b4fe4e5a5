/*
 * Shows one course's dishes as rows and handles choosing and buying them. Dishes are parsed from
 * XML into static lists that own them, while purchases, stars and counts live in the player's
 * saved blocks. A row is tied to its dish only by the id in its window names: AddDish writes the
 * id there, and OnMessage reads it back before handing over to OnDishClicked or OnBuyClicked.
 * PostChildrenInit sets the starting order: selections are cleared, free dishes bought, then the
 * first rows built. The static functions also work without a tab on screen.
 */
#include "game/kitchen/recipetab.h"

#include "core/debug.h"
#include "game/achievement/achievementmanager.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/dishbutton.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/kptutorial.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/shell/playervalue.h"
#include "render/texture.h"
#include "script/boundglobals.h"
#include "toolkit/sound/soundmanager.h"
#include "widget/button.h"
#include "widget/slider.h"
#include "window/message.h"
#include "window/windowmanager.h"
#include "xml/xmlnode.h"

TWindow* RRecipeTabDynamicCreate() {
  return new RRecipeTab;
}

// These lists own their dishes through raw pointers. A dish pointer taken from them is good only
// until DeleteDishLists runs.
RRecipeTab::DishList RRecipeTab::RECIPETAB_ITALIAN;
RRecipeTab::DishList RRecipeTab::RECIPETAB_ASIAN;
RRecipeTab::DishList RRecipeTab::RECIPETAB_FRENCH;
// All tabs share these three. ON and OVER are swapped when the course changes, so they must be set
// before rows are drawn with them.
std::shared_ptr<TTexture> RRecipeTab::RECIPETAB_DISH_OFF;
std::shared_ptr<TTexture> RRecipeTab::RECIPETAB_DISH_ON;
std::shared_ptr<TTexture> RRecipeTab::RECIPETAB_DISH_OVER;

namespace {

// The course's tab button, and the row pictures of a dish on the menu and hovered.
struct CourseLook {
  const char* button;
  const char* on;
  const char* over;
};
// The index is the RRecipe::ECourse value, so the entries must stay in the order of that enum.
constexpr CourseLook kCourseLooks[] = {
    {"kitchenprep_appetizers", "buttons/recipebar_appetizer_down", "buttons/recipebar_appetizer_over"},
    {"kitchenprep_entrees", "buttons/recipebar_entree_down", "buttons/recipebar_entree_over"},
    {"kitchenprep_desserts", "buttons/recipebar_dessert_down", "buttons/recipebar_dessert_over"},
};

// The number after the prefix in a button's name.
unsigned IdAfter(const str& name, const char* prefix) {
  // The prefix must occur in the name, which OnMessage tests first. For "dish_button_12" the
  // prefix is found at 0 and is 12 characters long, so the text from position 12 on, "12", gives
  // 12.
  const unsigned at = name.find(str(prefix));
  return unsigned(name.substr(at + str(prefix).length()).to_int());
}

bool Contains(const str& name, const char* part) {
  return name.find(str(part)) != str::npos;
}

// The kitchen's dish list file; the Italian one for anything that is no kitchen, as GetDishList does.
const char* DishFile(int kitchen) {
  // These cases must match those of GetDishList, or LoadDishes would fill one kitchen's list from
  // another kitchen's file.
  switch (kitchen) {
    case RKitchenChoice::kAsian:
      return "xml/asian.xml";
    case RKitchenChoice::kFrench:
      return "xml/french.xml";
    default:
      return "xml/italian.xml";
  }
}

// The dish's saved byte when the id lies in the row of dishes; null otherwise.
VBinaryBlock* DishesBlock(int id) {
  // Ids 0 to 74 pass. IsDishPurchased and PurchaseDish index the block with the id and rely on
  // this check, so neither tests the range itself.
  if (id < 0 || id >= RRecipeTab::kNumDishes) return nullptr;
  return PlayerBlock<VBinaryBlock>("kx_dishes");
}

}  // namespace

RRecipeTab::RRecipeTab() {
  // The OFF picture stands for all three, since DeleteDishLists resets them together; a tab made
  // after that fetches them again. The entree look fits the course that PostChildrenInit shows
  // first.
  if (!RECIPETAB_DISH_OFF) {
    RECIPETAB_DISH_OFF = TTexture::Get("buttons/recipebar_up", 0);
    RECIPETAB_DISH_ON = TTexture::Get(kCourseLooks[RRecipe::eEntree].on, 0);
    RECIPETAB_DISH_OVER = TTexture::Get(kCourseLooks[RRecipe::eEntree].over, 0);
  }
  BindGlobals();
}

RRecipeTab::~RRecipeTab() = default;

RRecipeTab::DishList& RRecipeTab::GetDishList(int kitchen) {
  switch (kitchen) {
    case RKitchenChoice::kAsian:
      return RECIPETAB_ASIAN;
    case RKitchenChoice::kFrench:
      return RECIPETAB_FRENCH;
    default:
      return RECIPETAB_ITALIAN;
  }
}

str RRecipeTab::GetCurrentDishFile() {
  return DishFile(RKitchenChoice::GetCurrentKitchen());
}

// Returns the shared list itself, so changes made to its dishes are seen by every later caller.
RRecipeTab::DishList& RRecipeTab::GetCurrentDishList() {
  LoadDishes();
  return GetDishList(RKitchenChoice::GetCurrentKitchen());
}

void RRecipeTab::LoadDishes() {
  LoadDishes(RKitchenChoice::GetCurrentKitchen());
}

void RRecipeTab::LoadDishes(int kitchen) {
  DishList& list = GetDishList(kitchen);
  // A filled list counts as loaded. A list that came out empty, because the file held no dishes,
  // is read again on the next call.
  if (!list.empty()) return;
  const char* file = DishFile(kitchen);
  TXmlNode document;
  document.ParseFile(file);
  TXmlNode* recipes = document.GetChild("recipes");
  if (!recipes) {
    WriteDbg("RECIPETAB: %s holds no dish list", file);
    return;
  }
  str name;
  TXmlNode* element = nullptr;
  recipes->ResetChildren();
  while (recipes->GetNextChild(name, element)) {
    if (name != "dish") continue;
    auto* dish = new RDish;
    str field;
    TXmlNode* child = nullptr;
    element->ResetChildren();
    // Fields may come in any order and unknown ones are skipped. A missing field keeps the value
    // RDish starts with, and a repeated one overwrites the earlier.
    while (element->GetNextChild(field, child)) {
      const str& text = child->GetContent();
      if (field == "id") {
        dish->mId = text.to_int();
      } else if (field == "image") {
        // One entry names both end-of-level pictures: "soup" becomes "soup_good" and "soup_bad",
        // between which GetDishImageForEnd chooses.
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
    // From here the list owns the dish.
    list.push_back(dish);
  }
}

void RRecipeTab::ResetSelections() {
  for (RDish* dish : GetCurrentDishList()) dish->mSelected = false;
}

// Every dish pointer held elsewhere dangles after this. The emptied lists make the next LoadDishes
// read the files again.
void RRecipeTab::DeleteDishLists() {
  for (DishList* list : {&RECIPETAB_ITALIAN, &RECIPETAB_ASIAN, &RECIPETAB_FRENCH}) {
    for (RDish* dish : *list) delete dish;
    list->clear();
  }
  RECIPETAB_DISH_OFF.reset();
  RECIPETAB_DISH_ON.reset();
  RECIPETAB_DISH_OVER.reset();
}

unsigned RRecipeTab::GetCurrentLevel() {
  // With no saved count the fallback of -1 gives level 0; with 3 levels beaten the result is 4.
  return unsigned(PlayerValue<RIntBlock>("kx_levelsbeat", -1) + 1);
}

std::shared_ptr<TTexture> RRecipeTab::GetDishImageForEnd(int id, bool good) {
  int kitchen = RKitchenChoice::ALACARTE_CURRENTLOCATION;
  if (!RKitchenChoice::IsAlaCarte()) {
    // The level just played, which the levels beaten may already count.
    const int beaten = PlayerValue<RIntBlock>("kx_levelsbeat", 0);
    const int level = RTolvash::gLevel ? int(RTolvash::gLevel->mNumber) : beaten;
    // Each kitchen covers 15 levels, counted from 1: level 15 gives 14 / 15 = 0 and level 16 gives
    // 15 / 15 = 1. Level 0 has no predecessor to divide and takes kitchen 0.
    kitchen = level > 0 ? (level - 1) / 15 : 0;
  }
  // The kitchen worked out here may differ from the current one, so its list is loaded explicitly
  // instead of through GetCurrentDishList.
  LoadDishes(kitchen);
  for (const RDish* dish : GetDishList(kitchen)) {
    if (dish->mId == id) return TTexture::Get(good ? dish->mImageGood : dish->mImageBad, 0);
  }
  return nullptr;
}

int RRecipeTab::PurchaseAchievement(int count) {
  // Tested from the highest threshold down, so the first match is the best one earned: 4 gives 9,
  // 5 gives 10, 20 gives 11 and 75 gives 12.
  if (count > 74) return 12;
  if (count > 19) return 11;
  if (count > 4) return 10;
  if (count >= 0) return 9;
  return -1;
}

bool RRecipeTab::IsDishPurchased(int id) {
  const VBinaryBlock* dishes = DishesBlock(id);
  return dishes && dishes->Get(id) == 1;
}

bool RRecipeTab::PurchaseDish(RDish* dish, bool counted) {
  if (!dish) return false;
  // Checked before the stars are touched, so buying the same dish twice never charges twice.
  if (IsDishPurchased(dish->mId)) return true;
  VBinaryBlock* dishes = DishesBlock(dish->mId);
  RIntBlock* stars = PlayerBlock<RIntBlock>("kx_numstars");
  // Every condition is tested before the first change, so a refusal leaves stars and dishes as
  // they were. Having exactly the price is enough: 5 stars buy a dish that costs 5 and leave 0.
  if (!dishes || !stars || stars->GetValue() < dish->mStarCost) return false;
  stars->Add(-dish->mStarCost);
  dishes->Set(1, dish->mId, 1);
  // Null for an uncounted purchase, which also keeps the achievement below from being awarded. The
  // purchase itself goes through without this block.
  RIntBlock* bought = counted ? PlayerBlock<RIntBlock>("kx_a_numrecipe") : nullptr;
  if (bought) {
    bought->Add(1);
    bought->Save();
  }
  stars->Save();
  dishes->Save();
  // Last, once the purchase is saved: the pop-up may end the step (the game closing).
  RAchievementManager* achievements = RAchievementManager::GetInstance();
  if (bought && achievements)
    achievements->AwardAchievement(RAchievementManager::EAchievement(PurchaseAchievement(bought->GetValue())),
                                   true);
  return true;
}

void RRecipeTab::PurchaseFreebies() {
  for (RDish* dish : GetCurrentDishList()) {
    // A cost of 0 passes the price check even with no stars left. Passing false keeps these dishes
    // out of the count that earns achievements.
    if (dish->mStarCost == 0 && !IsDishPurchased(dish->mId)) PurchaseDish(dish, false);
  }
}

RDish* RRecipeTab::GetDishFromId(unsigned id) {
  for (RDish* dish : GetCurrentDishList()) {
    // A negative id is ruled out before the cast, which would otherwise turn -1 into the largest
    // unsigned value and let it match.
    if (dish->mId >= 0 && unsigned(dish->mId) == id) return dish;
  }
  return nullptr;
}

bool RRecipeTab::IsInLevel(const str& recipeFile) {
  const RLevel* level = RTolvash::gLevel;
  // An empty name is refused first, because it would equal any empty entry among the level's
  // files.
  if (!level || recipeFile.empty()) return false;
  for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
    const str* files = level->Files(course);
    for (unsigned bar = 0; bar < RLevel::kBars; ++bar) {
      if (files[bar] == recipeFile) return true;
    }
  }
  return false;
}

void RRecipeTab::InitializeDishes(RRecipe::ECourse course) {
  // Pressing the tab of the course already shown keeps its rows. mCourse starts at -1, so the
  // first call always gets through.
  if (course == mCourse) return;
  mCourse = course;
  const CourseLook& look = kCourseLooks[course];
  if (auto* parent = GetCast<RWindow>(GetParent())) {
    TButton* button = parent->GetChildButton(look.button, -1);
    if (button && !button->IsOn()) button->SetOn(true);
  }
  RECIPETAB_DISH_ON = TTexture::Get(look.on, 0);
  RECIPETAB_DISH_OVER = TTexture::Get(look.over, 0);
  RWindow* interior = GetInterior();
  TWindowManager* manager = TWindowManager::GetInstance();
  for (RWindow* row : mRows) {
    // The row leaves the interior before it is destroyed, so the interior keeps no pointer to it.
    interior->OrphanChild(row);
    if (manager)
      manager->SafeDestroyWindow(row);
    else
      delete row;
  }
  // Must come before AddDish, which works out each row's position from the number of rows here.
  mRows.clear();
  const DishList& list = GetCurrentDishList();
  // Two passes put bought dishes on top, each group in file order: if only the second and third of
  // three are bought, the rows are second, third, first. A dish bought while its row is showing
  // stays in place until the rows are built again.
  for (bool bought : {true, false}) {
    for (RDish* dish : list) {
      if (dish->mCourse == course && IsDishPurchased(dish->mId) == bought) AddDish(dish);
    }
  }
  interior->FitToChildren();
}

void RRecipeTab::AddDish(RDish* dish) {
  // A dish above the player's level gets no row and leaves no gap, because the offset counts rows
  // made and not dishes seen. The third row sits at 2 * 70 = 140.
  if (dish->mMinLevel > int(GetCurrentLevel())) return;
  const int offset = int(mRows.size()) * kRowHeight;
  RWindow* interior = GetInterior();
  auto* row = new RWindow;
  interior->AdoptChild(row, true);
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->RunScript(row, "scripts/dish.lua");
  // The button must be looked up here under the name the script gave it, as it is renamed further
  // down.
  if (auto* button = GetCast<RDishButton>(row->GetChildWindow("dish_button", -1))) {
    button->mInterior = interior;
    button->mRowOffset = offset;
  }
  row->FitToChildren();
  row->SetWindowPos(0, offset);

  row->SetTextText("dish_title", str::getFormatted("<u>%s</u>", dish->GetName().c_str()));
  row->SetTextText("dish_description", dish->GetDescription());
  const str cost = str::getFormatted("%d", dish->mStarCost);
  for (const char* look : {"up", "down", "over"}) {
    row->SetTextPadding(str::getFormatted("dish_buydish_%s", look), -3);
    row->SetTextText(str::getFormatted("dish_buydish_cost_%s", look), cost);
  }

  // The id becomes part of the names: dish 7 gets "dish_buybutton_7" and "dish_button_7".
  // OnMessage reads the id back from them, and the buy button is hidden under its new name.
  const str buyName = str::getFormatted("%s%d", kBuyButtonPrefix, dish->mId);
  if (TWindow* buy = row->GetChildWindow("dish_buybutton", -1)) buy->SetName(buyName);
  if (TWindow* button = row->GetChildWindow("dish_button", -1))
    button->SetName(str::getFormatted("%s%d", kDishButtonPrefix, dish->mId));
  // GetRow finds the row by this name, so the two formats must stay the same.
  row->SetName(str::getFormatted("dish_%d", dish->mId));

  row->SetImageTexture("dish_icon", dish->GetTexture(), 1, true);
  row->SetImageTexture("dish_background_down", RECIPETAB_DISH_ON, 1, false);
  ShowSelection(row, dish->mSelected);
  // A negative rating is raised to 0 first; cast to unsigned it would be huge and light all five
  // ribbons.
  EnableRibbons(row, unsigned(std::max(dish->mStarRating, 0)));
  // Nothing is for sale in à la carte play, where OnDishClicked also accepts dishes that were not
  // bought.
  if (IsDishPurchased(dish->mId) || RKitchenChoice::IsAlaCarte()) row->DisableChild(buyName);
  mRows.push_back(row);
}

void RRecipeTab::InitializeDishStates() {
  for (RDish* dish : GetCurrentDishList()) {
    // OnDishClicked ignores dishes with mInLevel set, which is what pins them to the menu.
    dish->mInLevel = IsInLevel(dish->mXmlFile);
    dish->mSelected = dish->mInLevel;
    // Only the shown course has rows to redraw. Dishes of the other courses get their look from
    // mSelected when AddDish builds their rows.
    if (!dish->mSelected || dish->mCourse != mCourse) continue;
    if (RWindow* row = GetRow(dish->mId)) ShowSelection(row, true);
  }
}

// Null for a dish of another course or one above the player's level, so callers must check.
RWindow* RRecipeTab::GetRow(int id) const {
  for (RWindow* row : mRows) {
    if (row->GetName() == str::getFormatted("dish_%d", id)) return row;
  }
  return nullptr;
}

void RRecipeTab::ShowSelection(RWindow* window, bool selected) {
  // A selected row keeps the same picture when hovered; only unselected rows change under the
  // mouse.
  window->SetImageTexture("dish_background_up", selected ? RECIPETAB_DISH_ON : RECIPETAB_DISH_OFF, 1, false);
  window->SetImageTexture("dish_background_over", selected ? RECIPETAB_DISH_ON : RECIPETAB_DISH_OVER, 1,
                          false);
}

void RRecipeTab::EnableRibbons(RWindow* row, unsigned count) {
  // A count of 3 shows ribbons 0 to 2 and hides 3 and 4. A count above 5 shows the same as 5.
  for (unsigned i = 0; i < 5; ++i) {
    const str name = str::getFormatted("dish_ribbon_%u", i);
    if (i < count)
      row->EnableChild(name);
    else
      row->DisableChild(name);
  }
}

void RRecipeTab::PageUp() {
  // A smaller slider value is further up the list: one page up from 0.50 goes to 0.35.
  if (TSlider* slider = GetSlider()) slider->SetValue(slider->GetValue() - RECIPETAB_PAGING_INCREMENT, false);
}

void RRecipeTab::PageDown() {
  if (TSlider* slider = GetSlider()) slider->SetValue(slider->GetValue() + RECIPETAB_PAGING_INCREMENT, false);
}

void RRecipeTab::PostChildrenInit(TWindowStyle& style) {
  RScrollable::PostChildrenInit(style);
  // The screen is expected two levels up. Under any other parent this stays null, and the tab
  // works without tutorial, star total or indicators.
  mKitchenPrep = GetCast<RKitchenPrep>(GetParent() ? GetParent()->GetParent() : nullptr);
  ResetSelections();
  // Done before the rows are built, so free dishes already stand among the bought ones and show no
  // buy button.
  PurchaseFreebies();
  InitializeDishes(RRecipe::eEntree);
}

bool RRecipeTab::IsTutorialRunning() const {
  const RKPTutorial* tutorial = mKitchenPrep ? mKitchenPrep->GetTutorial() : nullptr;
  return tutorial && !tutorial->AllStepsComplete();
}

bool RRecipeTab::OnMessage(TMessage* message) {
  if (message->GetType() == TMessage::kSliderChanged) {
    if (!IsTutorialRunning()) return RScrollable::OnMessage(message);
    // The tutorial's arrows point at rows where they stand: the knob goes back to where the list is.
    if (TSlider* slider = GetSlider()) slider->SetValue(GetScrollPos(), true);
    return true;
  }
  // The base class sees every other message first, and what it handles goes no further.
  if (RScrollable::OnMessage(message)) return true;
  if (message->GetType() != TMessage::kButtonPress) return false;
  const str& name = message->GetName();
  if (mKitchenPrep) {
    // Returning true here swallows a press the screen refuses, so neither the dish nor the buy
    // handler runs.
    if (!mKitchenPrep->IsValidButton(name)) return true;
    mKitchenPrep->HandleButtonPress(name);
  }
  // The order of the two tests does not matter: "dish_buybutton_5" does not contain
  // "dish_button_".
  if (Contains(name, kDishButtonPrefix)) {
    OnDishClicked(IdAfter(name, kDishButtonPrefix));
  } else if (Contains(name, kBuyButtonPrefix)) {
    OnBuyClicked(IdAfter(name, kBuyButtonPrefix), name);
  }
  // Asked after the handlers, since a click may just have changed the number of chosen dishes.
  if (mKitchenPrep) mKitchenPrep->CheckContinue();
  return false;
}

void RRecipeTab::OnDishClicked(unsigned id) {
  RDish* dish = GetDishFromId(id);
  RLevel* level = RTolvash::gLevel;
  // A dish without a recipe file has nothing to cook.
  if (!dish || !level || dish->mInLevel || dish->mXmlFile.empty() || mCourse < 0) return;
  if (!IsDishPurchased(dish->mId) && !RKitchenChoice::IsAlaCarte()) return;
  const auto course = RRecipe::ECourse(mCourse);
  // A full course refuses additions but still allows removals: with 2 needed and 2 chosen,
  // clicking a third dish does nothing, while clicking a chosen one takes it off.
  if (!dish->mSelected && level->GetNumChosen(course) >= level->GetDishesNeeded(course)) return;
  dish->mSelected = !dish->mSelected;
  if (RWindow* row = GetRow(dish->mId)) ShowSelection(row, dish->mSelected);
  level->DishToCourse(dish->mXmlFile, course, dish->mSelected);
  // The count is read after DishToCourse has changed the menu, so the indicators show the new
  // number.
  if (mKitchenPrep) mKitchenPrep->EnableIndicators(unsigned(level->GetNumChosen(course)), course);
}

void RRecipeTab::OnBuyClicked(unsigned id, const str& name) {
  VSoundManager* sound = VSoundManager::GetInstance();
  // An unknown id gives a null dish, which PurchaseDish refuses, so it ends in the same sound as
  // too few stars.
  if (!PurchaseDish(GetDishFromId(id), true)) {
    if (sound) sound->PlaySFX("audio/sfx/minigame_bad_match.ogg", false);
    return;
  }
  if (mKitchenPrep) mKitchenPrep->UpdateStarTotal();
  DisableChild(name);
  if (sound) sound->PlaySFX("audio/sfx/buy_recipe.ogg", false);
}
