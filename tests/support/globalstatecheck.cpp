/*
 * Takes a snapshot of the program's singletons, static flags and file-layer tables, and compares a
 * fresh one with the stored mBefore after each test. A difference fails the test by name, and then
 * the stored values are written back for the tests that follow. A new piece of state has to be
 * added to Take and Differences together, or it goes unnoticed, and to Restore if it can be set
 * back.
 */
#include "support/globalstatecheck.h"

#include <algorithm>
#include <tuple>

#include "core/asset.h"
#include "file/file.h"
#include "file/flatfile.h"
#include "game/achievement/achievementmanager.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/recipetab.h"
#include "game/level/loading.h"
#include "game/level/tolvash.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/settings.h"
#include "game/shell/story.h"
#include "platform/config.h"
#include "platform/flashhost.h"
#include "platform/platform.h"
#include "render/displayhost.h"
#include "render/renderer.h"
#include "sound/soundmanager.h"
#include "text/textgraphic.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/transition/transitionmanager.h"
#include "toolkit/util/mousemonitor.h"

namespace {

// Maps iterate in key order, so equal maps match entry by entry. The sizes must be compared first:
// std::equal gets no end for b and would read past it if a were longer. The same name with a
// different offset or archive counts as a difference.
bool SameMap(const std::map<str, TResourceLocation>& a, const std::map<str, TResourceLocation>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           const TResourceLocation& p = x.second;
           const TResourceLocation& q = y.second;
           return x.first == y.first && std::tie(p.kind, p.path, p.archive, p.block, p.offset, p.size) ==
                                            std::tie(q.kind, q.path, q.archive, q.block, q.offset, q.size);
         });
}

}  // namespace

GlobalState GlobalState::Take() {
  GlobalState state;
  state.platform = TPlatform::GetInstance();
  state.assetManager = TAssetManager::GetInstance();
  state.displayHost = TDisplayHost::GetInstance();
  state.soundManager = TSoundManager::GetInstance();
  state.settings = TSettings::GetInstance();
  state.gameSoundManager = VSoundManager::GetInstance();
  state.achievementManager = RAchievementManager::GetInstance();
  state.powerupManager = RPowerupManager::GetInstance();
  state.transitionManager = gTransitionManager;
  // The mouse monitor and the renderer are recorded only as present or absent, so one replaced by
  // another during a test does not show as a change.
  state.mouseMonitor = MouseMonitor::IsLoaded();
  state.renderer = TRenderer::HasInstance();
  // True as soon as any part of the dish lists is there: with three empty lists but
  // RECIPETAB_DISH_ON set, the inner condition fails and the result is true. Only three empty
  // lists and three null dish pointers count as absent.
  state.dishLists = !(RRecipeTab::RECIPETAB_ITALIAN.empty() && RRecipeTab::RECIPETAB_ASIAN.empty() &&
                      RRecipeTab::RECIPETAB_FRENCH.empty() && !RRecipeTab::RECIPETAB_DISH_OFF &&
                      !RRecipeTab::RECIPETAB_DISH_ON && !RRecipeTab::RECIPETAB_DISH_OVER);
  state.level = RTolvash::gLevel;
  state.levelWindow = RTolvash::gTolvash;
  state.sentPrep = RLoading::LOADING_SENTPREP;
  state.sentStory = RLoading::LOADING_SENTSTORY;
  state.alaCarteKitchen = RKitchenChoice::ALACARTE_CURRENTLOCATION;
  state.storyMap = RStory::STORY_MAP;
  state.legacyLineWrap = TTextGraphic::mLegacyLineWrap;
  state.moviePlaying = gbFlashPlaying;
  state.reportMissingSounds = VSoundManager::SOUNDMANAGER_REPORT_MISSING;
  state.resourceMap = TFile::mResourceMap;
  state.ignoredFiles = TFile::mIgnoredFiles;
  state.archives = TFlatFile::mFlatFiles;
  // Restore reads these back by index, 0 to 3, so the order here and there must stay the same.
  state.folders = {TFile::mAssetsDir, TFile::mUserDir, TFile::mCommonDir, TFile::mDesktopDir};
  state.config = TConfig::mConfigMap;
  return state;
}

// Writes back only what can simply be assigned or taken down. The other singletons, the level and
// its window are compared by Differences but not touched here.
void GlobalState::Restore() const {
  TFile::mResourceMap = resourceMap;
  TFile::mIgnoredFiles = ignoredFiles;
  TFlatFile::mFlatFiles = archives;
  TFile::mAssetsDir = folders[0];
  TFile::mUserDir = folders[1];
  TFile::mCommonDir = folders[2];
  TFile::mDesktopDir = folders[3];
  TConfig::mConfigMap = config;
  TDisplayHost::SetInstance(displayHost);
  // These three steps only remove: what the snapshot had and the test took away is not built
  // again. They go by the snapshot alone, so they also run when there is nothing to remove,
  // because some other item differed.
  if (!renderer) TRenderer::ShutDown();
  if (!dishLists) RRecipeTab::DeleteDishLists();
  if (!mouseMonitor) MouseMonitor::Unload();
  RLoading::LOADING_SENTPREP = sentPrep;
  RLoading::LOADING_SENTSTORY = sentStory;
  RKitchenChoice::ALACARTE_CURRENTLOCATION = alaCarteKitchen;
  RStory::STORY_MAP = storyMap;
  TTextGraphic::mLegacyLineWrap = legacyLineWrap;
  gbFlashPlaying = moviePlaying;
  VSoundManager::SOUNDMANAGER_REPORT_MISSING = reportMissingSounds;
}

// The result names each differing item in the order of the checks and is empty when the snapshots
// agree. Singletons are compared by what GetInstance returned, so a change inside the same object
// is not seen.
std::vector<std::string> GlobalState::Differences(const GlobalState& other) const {
  std::vector<std::string> found;
  const auto check = [&found](bool same, const char* what) {
    if (!same) found.push_back(what);
  };
  check(platform == other.platform, "the platform facade");
  check(assetManager == other.assetManager, "the asset manager");
  check(displayHost == other.displayHost, "the display host");
  check(renderer == other.renderer, "the renderer");
  check(dishLists == other.dishLists, "the recipe book's dish lists");
  check(soundManager == other.soundManager, "the sound manager");
  check(settings == other.settings, "the game's settings");
  check(gameSoundManager == other.gameSoundManager, "the game's sound manager");
  check(achievementManager == other.achievementManager, "the achievement manager");
  check(powerupManager == other.powerupManager, "the power-up manager");
  check(transitionManager == other.transitionManager, "the transition manager");
  check(mouseMonitor == other.mouseMonitor, "the mouse monitor");
  check(level == other.level, "the level");
  check(levelWindow == other.levelWindow, "the level window");
  check(sentPrep == other.sentPrep, "the loading screen's kitchen-preparation flag");
  check(sentStory == other.sentStory, "the loading screen's story flag");
  check(alaCarteKitchen == other.alaCarteKitchen, "the a-la-carte kitchen");
  check(storyMap == other.storyMap, "the story map");
  check(legacyLineWrap == other.legacyLineWrap, "the legacy line wrap");
  check(moviePlaying == other.moviePlaying, "the movie-playing flag");
  check(reportMissingSounds == other.reportMissingSounds, "the report of missing sounds");
  check(SameMap(resourceMap, other.resourceMap), "the file layer's resource map");
  check(ignoredFiles == other.ignoredFiles, "the file layer's ignored names");
  check(archives == other.archives, "the file layer's archives");
  check(folders == other.folders, "the file layer's folders");
  check(config == other.config, "the configuration");
  return found;
}

// GoogleTest calls this after the fixture has been torn down and destroyed, so what a fixture
// cleans up itself is not reported. The baseline mBefore is not updated here: a changed value
// never becomes the new normal.
void GlobalStateCheck::OnTestEnd(const testing::TestInfo&) {
  const std::vector<std::string> left = GlobalState::Take().Differences(mBefore);
  if (left.empty()) return;
  std::string list;
  // The separator goes before every item but the first, giving for example "the renderer, the
  // level".
  for (const std::string& item : left) list += (list.empty() ? "" : ", ") + item;
  ADD_FAILURE() << "the test left global state changed: " << list;
  // Comes after the report and only on a difference, so that one test's leftovers are not blamed
  // on the next.
  mBefore.Restore();
}
