#include "game/shell/flowpass.h"

#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/kitchenprep.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/shell/settings.h"

void LeaveFlowPass() {
  if (RKitchenPrep* prep = RKitchenPrep::GetOpen()) prep->DeleteLevel();
  // A level window deletes its level as it goes; a level made for a window still to come goes now.
  if (RTolvash* window = RTolvash::gTolvash)
    window->ResetCursorAndPowerups();
  else
    RTolvash::DeleteLevel();
  ResetFlowPass();
}

void ResetFlowPass() {
  RLoading::LOADING_SENTPREP = RLoading::LOADING_SENTSTORY = false;
  RKitchenChoice::ALACARTE_CURRENTLOCATION = RKitchenChoice::kItalian;
  if (TSettings* settings = TSettings::GetInstance()) {
    settings->InsideGame(false);
    settings->PauseGame(false);
    settings->SetCurrentGameMode(TSettings::kModeStory);
  }
}

void StartFlowAgain() {
  if (TSettings* settings = TSettings::GetInstance()) settings->QueueNotices();
}
