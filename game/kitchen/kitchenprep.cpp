/*
 * Makes the level about to be played and lets the player fill its menu. PostChildrenInit replaces
 * RTolvash::gLevel early, since the tip, the indicator slots and the course buttons are read from
 * it. Button presses arrive in OnMessage, where the tutorial can refuse them; a course button
 * switches the recipe book, and CheckContinue then sets the continue button anew. Leaving without
 * playing goes through DeleteLevel, which may undo the tutorial's purchase before the level is
 * dropped.
 */
#include "game/kitchen/kitchenprep.h"

#include <algorithm>

#include "game/kitchen/dish.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/kptutorial.h"
#include "game/kitchen/recipetab.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/shell/playervalue.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "script/boundglobals.h"
#include "sprite/sprite.h"
#include "toolkit/util/localizer.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/window/spritelayer.h"
#include "widget/button.h"
#include "widget/slider.h"
#include "window/message.h"
#include "xml/stringtable.h"

TWindow* RKitchenPrepDynamicCreate() {
  return new RKitchenPrep;
}

namespace {

// The dish the first tutorial has the player buy, which leaving that kitchen preparation gives back.
constexpr int kTutorialDish = 3;
constexpr int kTutorialLastLevelsBeat = 6;
// The star total's face and type size, and how many characters fit at that size: a longer total is
// drawn smaller, down to the smallest size, so that an int's largest fits whole beside its words.
constexpr const char* kStarTotalFace = "fonts/title_round.mvec";
constexpr int kStarTotalSize = 26;
constexpr int kStarTotalFits = 7;
constexpr int kStarTotalSmallest = 16;
constexpr const char* kStarsLabel = "kitchenprep_stars";

}  // namespace

RKitchenPrep* RKitchenPrep::gOpen = nullptr;

// Whether a tutorial is due is settled once, here. Marking it as seen later does not change
// mTutorialReady, which GiveBackPurchasedIfTutorial still relies on.
RKitchenPrep::RKitchenPrep() : mTutorialReady(IsTutorialReady()) {
  gOpen = this;
  BindGlobals();
}

RKitchenPrep::~RKitchenPrep() {
  // A fade still running runs on this screen's clock and reaches this window: it stops here.
  if (mTutorial) mTutorial->Detach();
  // A newer screen may have taken gOpen already, so only its current holder clears it.
  if (gOpen == this) gOpen = nullptr;
}

bool RKitchenPrep::IsTutorialReady() {
  if (RKitchenChoice::IsAlaCarte()) return false;
  // With exactly 7 levels beaten the second tutorial's flag is asked for; any other count asks for
  // the first one's.
  const bool second = PlayerValue<RIntBlock>("kx_levelsbeat", 0) == kSecondTutorialLevelsBeat;
  return !PlayerValue<RBoolBlock>(second ? "kx_seenkptutorial2" : "kx_seenkptutorial", false);
}

void RKitchenPrep::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  mRecipeTab = GetCast<RRecipeTab>(GetChildWindow("kitchenprep_recipetab", -1));

  // The level still held goes first, because gLevel is overwritten below.
  RTolvash::DeleteLevel();
  // À-la-carte play uses level 14, 29 or 44 for the Italian, Asian or French kitchen. Story mode
  // takes the level after the last one beaten, so 7 beaten makes level 8.
  unsigned number = 14;
  if (RKitchenChoice::IsAlaCarte()) {
    if (RKitchenChoice::ALACARTE_CURRENTLOCATION == RKitchenChoice::kAsian) number = 29;
    if (RKitchenChoice::ALACARTE_CURRENTLOCATION == RKitchenChoice::kFrench) number = 44;
  } else {
    number = unsigned(PlayerValue<RIntBlock>("kx_levelsbeat", 0) + 1);
  }
  RTolvash::gLevel = new RLevel(number);
  const RLevel* level = RTolvash::gLevel;

  // A level without a tip shows none.
  if (level->mBlurb.empty())
    SetTextText("kitchenprep_tip_text", str());
  else
    SetTextLabel("kitchenprep_tip_text", level->mBlurb);
  SetImageTexture("kitchenprep_chef", level->mTexture, 1, false);
  for (const char* toggle :
       {"kitchenprep_appetizers_toggle", "kitchenprep_appetizers_toggle_disabled",
        "kitchenprep_entrees_toggle", "kitchenprep_desserts_toggle", "kitchenprep_desserts_toggle_disabled"})
    SetTextPadding(toggle, -8);
  // Comes after the level's own tip has been set, so that the à-la-carte text replaces it.
  if (RKitchenChoice::IsAlaCarte()) SetTextLabel("kitchenprep_tip_text", "kitchenchoice_blurb");

  if (mRecipeTab) mRecipeTab->InitializeDishStates();
  InitializeIndicators();
  UpdateStarTotal();

  // Each course has two children and one of them is hidden: a course that needs dishes loses its
  // disabled picture, one that needs none loses its button.
  const bool appetizers = level->GetDishesNeeded(RRecipe::eAppetizer) != 0;
  DisableChild(appetizers ? "kitchenprep_appetizers_disabled" : "kitchenprep_appetizers");
  const bool desserts = level->GetDishesNeeded(RRecipe::eDessert) != 0;
  DisableChild(desserts ? "kitchenprep_desserts_disabled" : "kitchenprep_desserts");

  if (mTutorialReady) {
    mTutorial = std::make_shared<RKPTutorial>(this);
    mTutorial->Initialize();
  }
  // Has to follow the making of the tutorial, because CheckContinue asks it whether the continue
  // button may be pressed yet.
  CheckContinue();
}

void RKitchenPrep::PostDraw() {
  RWindow::PostDraw();
  if (mTutorial) mTutorial->Draw();
}

bool RKitchenPrep::CanContinue() const {
  const RLevel* level = RTolvash::gLevel;
  if (!level) return false;
  for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
    if (level->GetNumChosen(course) > 0) return true;
  }
  return false;
}

bool RKitchenPrep::FullMenuChosen() const {
  const RLevel* level = RTolvash::gLevel;
  if (!level) return false;
  for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
    // A course that needs 0 dishes passes with none chosen; one that needs 3 and has 2 fails the
    // whole menu.
    if (level->GetNumChosen(course) < level->GetDishesNeeded(course)) return false;
  }
  return true;
}

void RKitchenPrep::CheckContinue() {
  auto* button = GetCast<RDisableButton>(GetChildWindow(kContinueButton, -1));
  // ToggleState is given true when the player may not continue, hence the negation.
  if (button) button->ToggleState(!(CanContinue() && IsValidButton(kContinueButton)));
}

bool RKitchenPrep::IsValidButton(const str& name) const {
  return !mTutorial || mTutorial->IsValidButton(name);
}

void RKitchenPrep::HandleButtonPress(const str& name) {
  if (!mTutorial) return;
  // Fetched before the press is recorded: once ButtonClicked completes the step, GetCurrentStep
  // returns the next one, but the fade out below belongs to the step just finished.
  const std::shared_ptr<RKPStep> step = mTutorial->GetCurrentStep();
  // A step with two buttons stops here after the first click; only the click that completes it
  // goes on to the fade.
  if (step && !step->ButtonClicked(name)) return;
  if (name == kContinueButton) RKPTutorial::SaveCurrentAsSeen();
  if (step) RFadeStep::Start(step, mTutorial, false);
}

void RKitchenPrep::UpdateStarTotal() {
  const str total = RLocalizer::LocalizeNumber(PlayerValue<RIntBlock>("kx_numstars", 0));
  // 7 characters give 26 * 7 / 7 = 26 and shorter totals are held at 26; 10 characters give 182 /
  // 10 = 18, and 12 would give 15 but are held at 16. The inner max keeps an empty text from
  // dividing by zero.
  const int size = std::clamp(kStarTotalSize * kStarTotalFits / std::max(int(total.length()), 1),
                              kStarTotalSmallest, kStarTotalSize);
  SetTextText(
      "kitchenprep_startotal",
      str::getFormatted("<font face='%s' size='%d'><b>%s</b></font> %s", kStarTotalFace, size, total.c_str(),
                        TPlatform::GetInstance()->GetStringTable()->GetString(kStarsLabel).c_str()));
}

void RKitchenPrep::InitializeIndicators() {
  static const char* const kSlotNames[] = {"kitchenprep_appetizers_%d", "kitchenprep_entrees_%d",
                                           "kitchenprep_desserts_%d"};
  const RLevel* level = RTolvash::gLevel;
  for (int course = 0; course < kCourses; ++course) {
    const int needed = level ? level->GetDishesNeeded(RRecipe::ECourse(course)) : 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      TWindow* window = GetChildWindow(str::getFormatted(kSlotNames[course], slot), -1);
      // Stays null when the child is missing or is no sprite layer; EnableIndicators skips such
      // slots.
      mIndicators[course][slot] = GetCast<RSpriteLayer>(window);
      // With 2 dishes needed, slots 0 and 1 keep their flags and slot 2 loses them.
      if (window && slot >= needed) window->SetFlags(0);
    }
  }
}

void RKitchenPrep::EnableIndicators(unsigned /*count*/, RRecipe::ECourse course) {
  const RLevel* level = RTolvash::gLevel;
  if (!level || course < 0 || course >= kCourses) return;
  const str* files = level->Files(course);
  for (int slot = 0; slot < kSlots; ++slot) {
    RSpriteLayer* layer = mIndicators[course][slot];
    if (!layer) continue;
    // A slot shows at most one icon: the one of the dish chosen in it now.
    layer->GetRootSprite()->RemoveChildren();
    if (files[slot].empty()) continue;
    if (std::shared_ptr<TSprite> icon = GetDishIcon(files[slot])) {
      const std::shared_ptr<TTexture>& picture = icon->GetTexture();
      TMat3& matrix = icon->mDrawSpec.mMatrix;
      // A picture 200 pixels wide is scaled by 0.25 to reach 50; the width test avoids a division
      // by zero. The two entries set next place the icon at the middle of the slot.
      if (picture && picture->GetWidth() > 0) matrix.Scale(kIconSide / float(picture->GetWidth()));
      matrix(2, 0) = float(layer->GetWindowWidth()) / 2;
      matrix(2, 1) = float(layer->GetWindowHeight()) / 2;
      layer->AddSprite(icon);
    }
  }
}

std::shared_ptr<TSprite> RKitchenPrep::GetDishIcon(const str& recipeFile) {
  for (const RDish* dish : RRecipeTab::GetCurrentDishList()) {
    if (dish->mXmlFile == recipeFile) return TSprite::Create(0, dish->GetTexture());
  }
  return nullptr;
}

void RKitchenPrep::GiveBackPurchasedIfTutorial() {
  // The purchase is undone only if a tutorial was due when this screen was made, the dish is
  // bought and at most 6 levels are beaten, which leaves out the second tutorial at 7.
  if (!mTutorialReady || PlayerValue<RIntBlock>("kx_levelsbeat", 0) > kTutorialLastLevelsBeat ||
      !RRecipeTab::IsDishPurchased(kTutorialDish))
    return;
  const RDish* dish = RRecipeTab::GetDishFromId(kTutorialDish);
  RIntBlock* stars = PlayerBlock<RIntBlock>("kx_numstars");
  VBinaryBlock* dishes = PlayerBlock<VBinaryBlock>("kx_dishes");
  RIntBlock* bought = PlayerBlock<RIntBlock>("kx_a_numrecipe");
  // Everything needed is checked before anything is written, so a missing block cannot leave the
  // stars returned and the dish still bought.
  if (!dish || !stars || !dishes || !bought) return;
  dishes->Set(0, kTutorialDish, 1);
  stars->Add(dish->mStarCost);
  bought->Add(-1);
  stars->Save();
  dishes->Save();
  bought->Save();
}

void RKitchenPrep::DeleteLevel() {
  GiveBackPurchasedIfTutorial();
  RLoading::LOADING_SENTPREP = false;
  RTolvash::DeleteLevel();
}

bool RKitchenPrep::OnMessage(TMessage* message) {
  if (message->GetType() != TMessage::kButtonPress) return false;
  const str& name = message->GetName();
  // A press the tutorial refuses ends here with true. A refused radio button is switched off and
  // the shown course's button on again, so that the buttons keep agreeing with the recipe book.
  if (!IsValidButton(name)) {
    TButton* button = GetCast<TButton>(GetChildWindow(name, -1));
    if (button && button->GetKind() == TButton::kRadio) {
      button->SetOn(false);
      // The course shown keeps its button on.
      if (mRecipeTab && mRecipeTab->mCourse >= 0) {
        TButton* shown = GetCast<TButton>(GetChildWindow(kCourseButtons[mRecipeTab->mCourse], -1));
        if (shown) shown->SetOn(true);
      }
    }
    return true;
  }
  for (int course = 0; course < kCourses; ++course) {
    if (name != kCourseButtons[course] || !mRecipeTab) continue;
    HandleButtonPress(name);
    mRecipeTab->InitializeDishes(RRecipe::ECourse(course));
    if (TSlider* slider = mRecipeTab->GetSlider()) slider->SetValue(0, true);
    // The recipe book is handed a slider change directly, after the slider has gone back to 0, so
    // that it handles the new position for the course just filled in.
    TMessage scroll(TMessage::kSliderChanged, str(), nullptr);
    mRecipeTab->OnMessage(&scroll);
  }
  if (name != kQuitButton) CheckContinue();
  return false;
}
