#include "game/level/activitytutorial.h"

#include "platform/platform.h"
#include "toolkit/fade/alphatask.h"
#include "toolkit/window/window.h"
#include "xml/xmlnode.h"

namespace {
constexpr uint32_t kStepFadeTime = 500;

// Fades in the texts of a tutorial's second step (1) or its third step and OK button (2).
class RTutorialStepFade : public RAlphaTask {
 public:
  RTutorialStepFade(std::shared_ptr<RActivityTutorial> tutorial, unsigned step)
      : RAlphaTask(kStepFadeTime, true, 1.0f), mTutorial(std::move(tutorial)), mStep(step) {}

  void OnAlphaChange(float alpha) override {
    RWindow* window = mTutorial ? mTutorial->mWindow : nullptr;
    if (!window) return;
    if (mStep != 2) {
      for (const char* text : {"tutorial_body_2_number", "tutorial_body_2"})
        window->SetTextAlpha(text, alpha);
      return;
    }
    window->SetTextAlpha("tutorial_body_3", alpha);
    for (const char* image : {"tutorial_ok_up", "tutorial_ok_down", "tutorial_ok_over"})
      window->SetImageAlpha(image, alpha);
    for (const char* text :
         {"tutorial_ok_button_up_shadow", "tutorial_ok_button_up", "tutorial_ok_button_down_shadow",
          "tutorial_ok_button_down", "tutorial_ok_button_over_shadow", "tutorial_ok_button_over"})
      window->SetTextAlpha(text, alpha);
    window->EnableChild("tutorial_ok_button");
  }

 private:
  std::shared_ptr<RActivityTutorial> mTutorial;
  unsigned mStep;
};
}  // namespace

RActivityTutorial::RActivityTutorial(TXmlNode* element) {
  Initialize(element);
}

void RActivityTutorial::Initialize(TXmlNode* element) {
  if (!element) return;
  str name;
  TXmlNode* child = nullptr;
  element->ResetChildren();
  while (element->GetNextChild(name, child)) {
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
      for (str& step : mSteps) {
        if (step.empty()) {
          step = child->GetAttribute("label");
          break;
        }
      }
    }
  }
}

RActivityTutorial::~RActivityTutorial() {
  for (TTask* task : mTasks) {
    if (TPlatform::GetInstance()->OrphanTask(task)) delete task;
  }
}

int RActivityTutorial::GetCurrentStep() const {
  for (int step = 0; step < 3; ++step) {
    if (!mSteps[step].empty()) return step;
  }
  return 3;
}

void RActivityTutorial::RemoveStep(unsigned step) {
  if (step < 3) mSteps[step] = str();
}

void RActivityTutorial::RegisterClick() {
  if (GetCurrentStep() == 1) ShowStep(1);
}

void RActivityTutorial::EndTutorial() {
  if (GetCurrentStep() == 2 || mIsComment) ShowStep(2);
}

void RActivityTutorial::ShowStep(unsigned step) {
  RemoveStep(step);
  TTask* fade = new RTutorialStepFade(weak_from_this().lock(), step);
  mTasks.push_back(fade);
  TPlatform::GetInstance()->AdoptTask(fade);
}
