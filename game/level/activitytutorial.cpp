/*
 * Moves a tutorial window through its steps by emptying step labels: a label is cleared once its
 * step is shown, and the first one still filled is the current step. Attach ties the tutorial to a
 * window and a bar; RegisterClick, EndTutorial and the OK button then start the fades that show
 * the later texts and close the window. Each fade is a platform task that shares the tutorial and
 * lists itself in mTasks, so Detach can stop it before the window goes. The closing fade ends by
 * clearing the bar's tutorial and handing the bar the next one.
 */
#include "game/level/activitytutorial.h"

#include <algorithm>

#include "game/activity/activity.h"
#include "game/activity/gesture.h"
#include "game/activity/recipe.h"
#include "game/activity/timed.h"
#include "game/level/activitybar.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/level/tutorialarrow.h"
#include "platform/platform.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/window/window.h"
#include "xml/xmlnode.h"

namespace {
const char* const kBodyTexts[RActivityTutorial::kSteps] = {"tutorial_body_1", "tutorial_body_2",
                                                           "tutorial_body_3"};
const char* const kOkImages[] = {"tutorial_ok_up", "tutorial_ok_down", "tutorial_ok_over"};
const char* const kOkTexts[] = {"tutorial_ok_button_up_shadow",   "tutorial_ok_button_up",
                                "tutorial_ok_button_down_shadow", "tutorial_ok_button_down",
                                "tutorial_ok_button_over_shadow", "tutorial_ok_button_over"};
constexpr const char* kOkButton = "tutorial_ok_button";

// Every state of the button gets the same alpha, so a hover or press in mid-fade does not switch
// to an image of another strength.
void SetOkAlpha(RWindow* window, float alpha) {
  for (const char* image : kOkImages) window->SetImageAlpha(image, alpha);
  for (const char* text : kOkTexts) window->SetTextAlpha(text, alpha);
}

// Disables or enables the OK button, which forgets any hover or press.
void SetOkDisabled(RWindow* window, bool disabled) {
  if (auto* ok = TWindow::GetCast<RDisableButton>(window->GetChildWindow(kOkButton, -1))) {
    ok->ToggleState(disabled);
    ok->OnMouseLeave();
  }
}

// Fades in the texts of a tutorial's second step (1) or its third step and OK button (2).
class RTutorialStepFade : public RTutorialTask {
 public:
  RTutorialStepFade(std::shared_ptr<RActivityTutorial> tutorial, unsigned step)
      : RTutorialTask(std::move(tutorial), true), mStep(step) {}

  void OnAlphaChange(float alpha) override {
    // Null after Detach, when a late tick must touch nothing.
    RWindow* window = Window();
    if (!window) return;
    if (mStep != 2) {
      for (const char* text : {"tutorial_body_2_number", "tutorial_body_2"})
        window->SetTextAlpha(text, alpha);
      return;
    }
    window->SetTextAlpha("tutorial_body_3", alpha);
    SetOkAlpha(window, alpha);
    // Undoes the DisableChild of ShowFirstStep. Whether OK reacts to a press is a separate state,
    // which RTutorialFade::Open switches on at full alpha.
    window->EnableChild(kOkButton);
  }

 private:
  unsigned mStep;
};

// The OK button's command: closes its own tutorial, if that still exists.
class RTutorialOk : public TButton::Action {
 public:
  explicit RTutorialOk(std::weak_ptr<RActivityTutorial> tutorial) : mTutorial(std::move(tutorial)) {}
  void DoAction(TButton*) override {
    if (std::shared_ptr<RActivityTutorial> tutorial = mTutorial.lock()) tutorial->FadeMeOut();
  }

 private:
  // Weak, because the button may keep its command as long as the window exists, and a shared
  // pointer would keep the tutorial alive with it.
  std::weak_ptr<RActivityTutorial> mTutorial;
};
}  // namespace

RActivityTutorial::RActivityTutorial(TXmlNode* node) {
  Initialize(node);
}

// The fades share the tutorial, so none is left when it goes.
RActivityTutorial::~RActivityTutorial() = default;

void RActivityTutorial::Initialize(TXmlNode* node) {
  if (!node) return;
  str name;
  TXmlNode* child = nullptr;
  node->ResetChildren();
  while (node->GetNextChild(name, child)) {
    const str& text = child->GetContent();
    if (name == "id") {
      mId = text.to_int();
    } else if (name == "activated") {
      mActivated = text.to_int();
    } else if (name == "title") {
      mTitle = text;
    } else if (name == "onrecipe") {
      mOnRecipe = text;
    } else if (name == "onid") {
      mOnId = text.to_int();
    } else if (name == "xpos") {
      mX = text.to_int();
    } else if (name == "ypos") {
      mY = text.to_int();
    } else if (name == "iscomment") {
      mIsComment = text.to_int() > 0;
    } else if (name == "step") {
      // Each step element fills the first empty label, so a fourth is dropped, and an empty label
      // leaves its place to the next: "a", "", "b" ends up as "a", "b", "".
      for (str& step : mSteps) {
        if (step.empty()) {
          step = child->GetAttribute("label");
          break;
        }
      }
    }
  }
}

// Needs a tutorial made with new. The first result must be kept, since dropping the only share
// deletes the tutorial.
std::shared_ptr<RActivityTutorial> RActivityTutorial::GetRef() {
  if (std::shared_ptr<RActivityTutorial> shared = weak_from_this().lock()) return shared;
  return std::shared_ptr<RActivityTutorial>(this);
}

// A step the level file left out counts as shown: labels "", "", "c" give 2, so a click adds no
// text and finishing goes straight to the third step.
int RActivityTutorial::GetCurrentStep() const {
  for (unsigned step = 0; step < kSteps; ++step) {
    if (!mSteps[step].empty()) return int(step);
  }
  return int(kSteps);
}

void RActivityTutorial::RemoveStep(unsigned step) {
  if (step < kSteps) mSteps[step] = str();
}

void RActivityTutorial::RegisterClick() {
  // Set for good, because the opening fade may still be running and would otherwise raise the
  // arrow's alpha again on its next tick.
  mPressed = true;
  if (mArrow) mArrow->SetAlpha(0);
  // ShowStep empties the label at once, so a second click finds step 2 or 3 and starts no second
  // fade.
  if (!mIsComment && GetCurrentStep() == 1) ShowStep(1);
}

void RActivityTutorial::EndTutorial() {
  // Without a third text the OK must still come, or the bar would stay locked.
  if (!mIsComment && !mOkShown && GetCurrentStep() >= 2) ShowStep(2);
}

void RActivityTutorial::FadeMeOut() {
  // The flag stays set, so pressing OK again during the fade cannot start another one, whose end
  // would hand the bar on twice.
  if (GetCurrentStep() != int(kSteps) || mFadingOut) return;
  mFadingOut = true;
  TPlatform::GetInstance()->AdoptTask(new RTutorialFade(GetRef(), false));
}

bool RActivityTutorial::Attach(RWindow* window, RActivityBar* bar) {
  auto* ok = TWindow::GetCast<TButton>(window ? window->GetChildWindow(kOkButton, -1) : nullptr);
  if (!ok) return false;
  // Both must be set before Activity() and ShowFirstStep, which read them.
  mWindow = window;
  mBar = bar;
  // The command keeps only a weak reference, so the tutorial must already have an owner here: if
  // this were the first GetRef, its temporary would delete the tutorial at the end of the
  // statement.
  ok->SetCommand(std::make_unique<RTutorialOk>(GetRef()));
  // A gesture shows its own arrow over itself until it is pressed.
  if (!mIsComment && !TWindow::GetCast<RGesture>(Activity())) mArrow = std::make_unique<RTutorialArrow>();
  ShowFirstStep();
  return true;
}

void RActivityTutorial::ShowFirstStep() {
  mWindow->SetTextLabel("tutorial_title", mTitle);
  // An empty step has no text (the string table would show a placeholder for an empty label).
  for (unsigned step = 0; step < kSteps; ++step) {
    if (mSteps[step].empty())
      mWindow->SetTextText(kBodyTexts[step], str());
    else
      mWindow->SetTextLabel(kBodyTexts[step], mSteps[step]);
  }
  for (const char* name :
       {"tutorial_background", "tutorial_title", "tutorial_body_1_number", "tutorial_body_1",
        "tutorial_body_2_number", "tutorial_body_2", "tutorial_body_3"}) {
    mWindow->SetTextAlpha(name, 0);
    mWindow->SetImageAlpha(name, 0);
  }
  SetOkAlpha(mWindow, 0);
  mWindow->DisableChild(kOkButton);
  SetOkDisabled(mWindow, true);
  // Comes after the loop that passes the labels to the window. This step needs no step fade, as
  // RTutorialFade::Open raises its text.
  RemoveStep(0);
  if (mIsComment) {
    // One text and OK: nothing for the player to do first.
    for (const char* name :
         {"tutorial_body_1_number", "tutorial_body_2_number", "tutorial_body_2", "tutorial_body_3"})
      mWindow->DisableChild(name);
    // With labels 0 and 1 emptied here and 2 by ShowStep, the current step is 3 at once, which
    // FadeMeOut requires before OK can close the comment.
    RemoveStep(1);
    ShowStep(2);
  } else if (ActivityRunsByItself()) {
    ShowStep(1);
  }
}

// Looked up afresh on each call, since the bar deletes finished activities and a stored pointer
// would dangle. Callers must expect null before the activity is placed and after it is removed.
RActivity* RActivityTutorial::Activity() const {
  if (!mBar || !mBar->mRecipe || mBar->mRecipe->mName != mOnRecipe) return nullptr;
  for (RActivity* activity : mBar->mSlots) {
    if (activity && int(activity->mId) == mOnId) return activity;
  }
  return nullptr;
}

bool RActivityTutorial::ActivityRunsByItself() const {
  return dynamic_cast<RTimed*>(Activity()) != nullptr;
}

void RActivityTutorial::DrawArrow() {
  const RActivity* activity = Activity();
  if (!mArrow || !mWindow || !activity) return;
  // The activity's own origin turned into screen coordinates on each draw, so the arrow follows
  // while the bar slides.
  TPoint step(0, 0);
  activity->ClientToScreen(&step);
  mArrow->Place(step, mBar->mMirrored);
  mArrow->Draw();
}

void RActivityTutorial::Detach() {
  // Deleting the last fade may release the last other owner.
  const std::shared_ptr<RActivityTutorial> self = GetRef();
  // Moved aside because each deleted task removes itself from mTasks in its destructor, which
  // would change the list during the walk.
  const std::list<TTask*> tasks = std::move(mTasks);
  mTasks.clear();
  for (TTask* task : tasks) {
    if (TPlatform::GetInstance()->OrphanTask(task)) delete task;
  }
  mWindow = nullptr;
  mBar = nullptr;
}

void RActivityTutorial::ShowStep(unsigned step) {
  RemoveStep(step);
  // Needed besides the label, which cannot tell a third step that was shown from one that never
  // had a text.
  if (step == 2) mOkShown = true;
  TPlatform::GetInstance()->AdoptTask(new RTutorialStepFade(GetRef(), step));
}

RTutorialTask::RTutorialTask(std::shared_ptr<RActivityTutorial> tutorial, bool fadeIn)
    : RAlphaTask(kDuration, fadeIn, 1.0f), mTutorial(std::move(tutorial)) {
  // Uses the member, because the parameter is empty after the move.
  mTutorial->mTasks.push_back(this);
}

// The member pointer is released after this body, so the tutorial still exists here even when this
// task was its last owner.
RTutorialTask::~RTutorialTask() {
  mTutorial->mTasks.remove(this);
}

void RTutorialFade::OnAlphaChange(float alpha) {
  RWindow* window = Window();
  if (!window) return;
  if (mFadeIn)
    Open(window, alpha);
  else
    Close(window, alpha);
}

void RTutorialFade::Open(RWindow* window, float alpha) {
  for (const char* name :
       {"tutorial_background", "tutorial_title", "tutorial_body_1_number", "tutorial_body_1"}) {
    window->SetTextAlpha(name, alpha);
    window->SetImageAlpha(name, alpha);
  }
  if (mTutorial->mArrow && !mTutorial->mPressed) mTutorial->mArrow->SetAlpha(alpha);
  window->EnableChild("tutorial_background");
  // Waiting for full alpha matters for a comment, whose OK fades in alongside this opening and
  // must not close a window still appearing.
  if (alpha >= 1) SetOkDisabled(window, false);
}

void RTutorialFade::Close(RWindow* window, float alpha) {
  for (const char* name :
       {"tutorial_background", "tutorial_title", "tutorial_body_1_number", "tutorial_body_1",
        "tutorial_body_2_number", "tutorial_body_2", "tutorial_body_3"}) {
    window->SetTextAlpha(name, alpha);
    window->SetImageAlpha(name, alpha);
  }
  SetOkAlpha(window, alpha);
  SetOkDisabled(window, true);
  // The smaller alpha wins, so an arrow already hidden by a click stays hidden: 0 against a fade
  // at 0.8 gives 0.
  if (RTutorialArrow* arrow = mTutorial->mArrow.get()) arrow->SetAlpha(std::min(arrow->GetAlpha(), alpha));
  // Closed, the window stays in the level window with nothing of it shown or clickable.
  if (alpha <= 0) window->SetFlags(window->GetFlags() & ~TWindow::kFlagVisible);
}

void RTutorialFade::OnComplete() {
  if (mFadeIn) return;
  RActivityBar* bar = mTutorial->mBar;
  if (!bar) return;
  // Fetched before the bar lets go of this tutorial. It stays empty without a level, and
  // ShowTutorial then opens nothing. The task's own share keeps mTutorial valid although the bar
  // drops its share below.
  std::shared_ptr<RActivityTutorial> next;
  if (RTolvash::gLevel) next = RTolvash::gLevel->GetContingent(mTutorial->mId);
  bar->mTutorial = nullptr;
  bar->mNeedsCheck = true;
  bar->ShowTutorial(next);
}
