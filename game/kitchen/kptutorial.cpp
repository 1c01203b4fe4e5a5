/*
 * Runs a tutorial as a list of steps read from XML. No position is stored: the current step is the
 * first one whose buttons are not all clicked, so recording clicks is what moves the tutorial on.
 * Fades are tasks given to the platform, and a finished fade out starts the fade in of the step
 * then current. Each fade shares ownership of the tutorial and lists itself in mFades, so that
 * Detach can stop it before the screen goes away.
 */
#include "game/kitchen/kptutorial.h"

#include <utility>

#include "core/debug.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/recipetab.h"
#include "game/shell/playervalue.h"
#include "platform/platform.h"
#include "render/drawspec.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "xml/xmlnode.h"

namespace {

constexpr const char* kTipText = "kitchenprep_tip_text";

}  // namespace

RKPArrow::RKPArrow() : mSprite(TSprite::Create(0, TTexture::Get("gfx/minigame_hintarrow", 0))) {}

void RKPArrow::Initialize() {
  TMat3 matrix;
  matrix.Rotate(mRotation);
  // The position is written straight into the matrix after the rotation, so the arrow turns in
  // place and its x and y are not rotated.
  matrix(2, 0) = float(mX);
  matrix(2, 1) = float(mY);
  mSprite->mDrawSpec.mMatrix = matrix;
  // Invisible until the fade in of its step raises the alpha.
  mSprite->mDrawSpec.mAlpha = 0;
}

// A step without buttons is complete from the start, so GetCurrentStep passes over it.
bool RKPStep::IsStepComplete() const {
  for (const RKPButton& button : mButtons) {
    if (!button.mClicked) return false;
  }
  return true;
}

bool RKPStep::ButtonClicked(const str& name) {
  for (RKPButton& button : mButtons) {
    if (button.mName == name) button.mClicked = true;
  }
  // The answer is about the whole step, not about whether the name was found in it.
  return IsStepComplete();
}

bool RKPStep::HasButton(const str& name) const {
  for (const RKPButton& button : mButtons) {
    if (button.mName == name) return true;
  }
  return false;
}

str RKPTutorial::GetCurrentTutorialXml() {
  return PlayerValue<RBoolBlock>("kx_seenkptutorial", false) ? "xml/kitchenprep_tutorial2.xml"
                                                             : "xml/kitchenprep_tutorial.xml";
}

void RKPTutorial::SaveCurrentAsSeen() {
  RBoolBlock* first = PlayerBlock<RBoolBlock>("kx_seenkptutorial");
  // While the first tutorial is unseen its own flag is set; once it is, a further call marks the
  // second one.
  RBoolBlock* seen = first && first->GetValue() ? PlayerBlock<RBoolBlock>("kx_seenkptutorial2") : first;
  if (!seen) return;
  seen->SetValue(true);
  seen->Save();
}

void RKPTutorial::Initialize() {
  if (mKitchenPrep) mKitchenPrep->SetTextAlpha(kTipText, 0);
  Parse(GetCurrentTutorialXml());
  // Has to run before the first step is looked up, since dishes already bought can complete steps
  // that would otherwise wait for a purchase.
  MarkBoughtDishesPressed();
  if (std::shared_ptr<RKPStep> first = GetCurrentStep()) RFadeStep::Start(first, GetRef(), true);
}

void RKPTutorial::Parse(const str& file) {
  TXmlNode document;
  document.ParseFile(file.c_str());
  TXmlNode* tutorial = document.GetChild("kptutorial");
  if (!tutorial) {
    WriteDbg("KPTUTORIAL: %s holds no tutorial", file.c_str());
    return;
  }
  tutorial->ForEachChild([&](const str& name, TXmlNode* element) {
    if (name != "step") return;
    auto step = std::make_shared<RKPStep>();
    element->ForEachChild([&](const str& kind, TXmlNode* child) {
      if (kind == "label") {
        step->mLabel = child->GetAttribute("label");
      } else if (kind == "button") {
        step->mButtons.push_back({child->GetAttribute("name"), false});
      } else if (kind == "arrow") {
        RKPArrow arrow;
        arrow.mX = child->GetAttribute("x").to_int();
        arrow.mY = child->GetAttribute("y").to_int();
        arrow.mRotation = child->GetAttribute("rotation").to_float();
        arrow.Initialize();
        step->mArrows.push_back(std::move(arrow));
      }
    });
    mSteps.push_back(std::move(step));
  });
}

void RKPTutorial::MarkBoughtDishesPressed() {
  const str prefix = RRecipeTab::kBuyButtonPrefix;
  for (const std::shared_ptr<RKPStep>& step : mSteps) {
    for (RKPButton& button : step->mButtons) {
      // What follows the prefix in the button's name is read as the dish id.
      if (button.mName.find(prefix) == 0 &&
          RRecipeTab::IsDishPurchased(button.mName.substr(prefix.length()).to_int()))
        button.mClicked = true;
    }
  }
}

std::shared_ptr<RKPStep> RKPTutorial::GetCurrentStep() const {
  for (const std::shared_ptr<RKPStep>& step : mSteps) {
    if (!step->IsStepComplete()) return step;
  }
  return nullptr;
}

bool RKPTutorial::IsValidButton(const str& name) const {
  const std::shared_ptr<RKPStep> step = GetCurrentStep();
  if (!step) return AllStepsComplete();
  for (const RKPButton& button : step->mButtons) {
    // A button already clicked is refused while its step still waits for the others.
    if (button.mName == name && !button.mClicked) return true;
  }
  return false;
}

void RKPTutorial::Draw() {
  TBegin2d begin;
  const TDrawSpec origin(TVec2(0, 0), 1, 1, 0);
  // The arrows of all steps are drawn; those of a step not yet faded in still have alpha 0.
  for (const std::shared_ptr<RKPStep>& step : mSteps) {
    for (const RKPArrow& arrow : step->mArrows) arrow.mSprite->Draw(origin, -1);
  }
  begin.Done();
}

void RKPTutorial::Detach() {
  // Deleting the last fade may release the last other owner.
  const std::shared_ptr<RKPTutorial> self = GetRef();
  // Moved out before the loop, because each deleted fade removes itself from mFades and would
  // disturb a walk over that list.
  const std::list<TTask*> fades = std::move(mFades);
  mFades.clear();
  for (TTask* fade : fades) {
    TPlatform* platform = TPlatform::GetInstance();
    // A fade is deleted here only when the platform reports having let go of it.
    if (platform && platform->OrphanTask(fade)) delete fade;
  }
  // Methods and fades that use the screen test this pointer first, so they leave the tip text
  // alone from now on.
  mKitchenPrep = nullptr;
}

RFadeStep::RFadeStep(std::shared_ptr<RKPStep> step, std::shared_ptr<RKPTutorial> tutorial, bool fadeIn)
    : RAlphaTask(RKPTutorial::kFadeTime, fadeIn, 1.0f),
      mStep(std::move(step)),
      mTutorial(std::move(tutorial)) {
  mTutorial->mFades.push_back(this);
  // The tip's wording changes only as a fade in begins; a fade out keeps the finished step's text.
  if (fadeIn && mTutorial->mKitchenPrep) mTutorial->mKitchenPrep->SetTextLabel(kTipText, mStep->mLabel);
}

RFadeStep::~RFadeStep() {
  // The task's own shared pointer keeps the tutorial alive until this line has run.
  mTutorial->mFades.remove(this);
}

void RFadeStep::Start(std::shared_ptr<RKPStep> step, std::shared_ptr<RKPTutorial> tutorial, bool fadeIn) {
  if (TPlatform* platform = TPlatform::GetInstance())
    platform->AdoptTask(new RFadeStep(std::move(step), std::move(tutorial), fadeIn));
}

void RFadeStep::OnAlphaChange(float alpha) {
  for (RKPArrow& arrow : mStep->mArrows) arrow.mSprite->mDrawSpec.mAlpha = alpha;
  RKitchenPrep* screen = mTutorial->mKitchenPrep;
  // After the last step the tip stays as it is.
  if (screen && (mFadeIn || mTutorial->GetCurrentStep())) screen->SetTextAlpha(kTipText, alpha);
}

void RFadeStep::OnComplete() {
  // A finished fade in starts nothing: the step then waits for the player's clicks.
  if (mFadeIn) return;
  if (std::shared_ptr<RKPStep> next = mTutorial->GetCurrentStep()) Start(next, mTutorial, true);
}
