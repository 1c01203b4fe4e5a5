#include "game/shell/gamemain.h"

#include "core/buildinfo.h"
#include "core/event.h"
#include "core/rect.h"
#include "game/achievement/achievementmanager.h"
#include "game/kitchen/recipetab.h"
#include "game/level/tolvash.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/flowpass.h"
#include "game/shell/gamewindowtypes.h"
#include "game/shell/settings.h"
#include "game/shell/story.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "script/script.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/transition/transitionmanager.h"
#include "toolkit/util/mousemonitor.h"
#include "toolkit/util/util.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "xml/stringtable.h"

namespace {

constexpr int32_t kEventQuitAlias = 3;
// Every archive the build packs the game's data into (cmake/Assets.cmake).
constexpr const char* kDataArchives = "audio.hmp data.hmp fonts.hmp graphics.hmp";
constexpr const char* kFirstPicture = "loading/background.png";

void StartUp(TPlatform* platform) {
  platform->SetWindowTitle(platform->GetStringTable()->GetString("app_title").c_str());
  TSettings::CreateSettings()->InitGameToSettings();
  RStory::LoadStoryMap();
  RTransitionManager::CreateTransitionManager();
  RAchievementManager::CreateAchievementManager();
  RPowerupManager::CreatePowerupManager();
  VSoundManager::CreateSoundManager([] {
    const TSettings* settings = TSettings::GetInstance();
    return settings && settings->IsSoundOff();
  });
  platform->SetCursor(TTexture::GetSimple("cursor/cursor"), TPoint(1, 1), false);
  TWindowManager* windows = platform->GetWindowManager();
  RegisterGameWindowTypes(windows);
  if (TWindowScriptBase* script = windows->GetScript()) {
    script->SetFlowRestartListener(&LeaveFlowPass, &StartFlowAgain);
    script->RunFlow("scripts/mainloop.lua");
  }
  MouseMonitor::Get();
}

void TearDown(TPlatform* platform) {
  // The screens close first, as the pause's Main menu closes them, while the settings and the managers
  // are there: what a screen records as it goes (an ended danger zone's result) is kept.
  TWindowManager* windows = platform->GetWindowManager();
  windows->PopToScreen();
  windows->ClearDestroyedWindows();
  // The flow between screens starts afresh should the game run again in this process.
  if (TWindowScriptBase* script = windows->GetScript()) script->SetFlowRestartListener(nullptr);
  ResetFlowPass();
  MouseMonitor::Unload();
  TSettings::DeleteSettings();
  RTransitionManager::DeleteTransitionManager();
  RAchievementManager::DeleteAchievementManager();
  RPowerupManager::DeletePowerupManager();
  VSoundManager::DeleteSoundManager();
  // A game closed in the kitchen preparation leaves the level it made.
  RTolvash::DeleteLevel();
  RRecipeTab::DeleteDishLists();
  RStory::STORY_MAP.clear();
}

}  // namespace

void BrightfoldInit() {
  TPlatform::SetConfig(TPlatform::kPublisherName, buildinfo::kPublisher);
  TPlatform::SetConfig(TPlatform::kRequiredArchives, kDataArchives);
  // Without the preference key no saved game can be read or written.
  TPlatform::SetConfig(TPlatform::kRequiredSettings, TPlatform::kEncryptionKey);
  // The window opens on the loading screen's picture, which stays until the first screen is drawn.
  TPlatform::SetConfig(TPlatform::kFirstPicture, kFirstPicture);
}

bool HandleGameEvent(TPlatform* platform, TEvent* event) {
  switch (event->type) {
    case TEvent::kEventMouseMove:
      MouseMonitor::Get()->SetMouseLocation(TPoint(event->x, event->y));
      break;
    case TEvent::kEventQuit:
    case kEventQuitAlias:
      return false;
    case TEvent::kEventActivate:
      if (event->data != 1) {
        TSettings* settings = TSettings::GetInstance();
        if (settings && settings->IsInsideGame()) {
          settings->InsideGame(false);
          RUtil::DoLuaString("DoModal( 'scripts/pause.lua' );");
        }
      }
      break;
    case TEvent::kEventDisplayModeChanged:
      if (TSettings* settings = TSettings::GetInstance()) settings->UpdateFullScreen();
      break;
    default:
      break;
  }
  platform->GetWindowManager()->HandleEvent(event);
  return true;
}

void Main(TPlatform* platform, const char*) {
  // Asked to close before it started (a quit signal): nothing is opened, read or written.
  if (platform->IsClosing()) return;
  StartUp(platform);
  TEvent event;
  do {
    platform->GetEvent(&event);
  } while (HandleGameEvent(platform, &event));
  TearDown(platform);
}
