#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/str.h"
#include "file/resourcelocation.h"

class RAchievementManager;
class RLevel;
class RPowerupManager;
class RTolvash;
class RTransitionManager;
class TAssetManager;
class TDisplayHost;
class TPlatform;
class TSettings;
class TSoundManager;
class VSoundManager;

// The engine's process-wide state that one test could leave behind for the next.
struct GlobalState {
  static GlobalState Take();
  // Puts the file layer and the configuration back, shuts down a renderer made since and empties dish
  // lists read since; other instances cannot be put back, as their owners are gone.
  void Restore() const;
  // What differs from other, one phrase per item; empty when nothing does.
  std::vector<std::string> Differences(const GlobalState& other) const;

  TPlatform* platform = nullptr;
  TAssetManager* assetManager = nullptr;
  TDisplayHost* displayHost = nullptr;
  TSoundManager* soundManager = nullptr;
  TSettings* settings = nullptr;
  VSoundManager* gameSoundManager = nullptr;
  RAchievementManager* achievementManager = nullptr;
  RPowerupManager* powerupManager = nullptr;
  RTransitionManager* transitionManager = nullptr;
  bool mouseMonitor = false;
  bool renderer = false;   // made on first use, it keeps its display size and textures until shut down
  bool dishLists = false;  // the recipe book's lists and row pictures, read once from the kitchens' files
  // The game's flow from screen to screen: the level, the level window, the loading screen's two flags,
  // the à-la-carte kitchen and the story map.
  RLevel* level = nullptr;
  RTolvash* levelWindow = nullptr;
  bool sentPrep = false;
  bool sentStory = false;
  int alaCarteKitchen = 0;
  std::map<uint32_t, str> storyMap;
  // Switches of the engine and the toolkit.
  bool legacyLineWrap = false;
  bool moviePlaying = false;
  bool reportMissingSounds = false;
  std::map<str, TResourceLocation> resourceMap;
  std::set<str> ignoredFiles;
  std::vector<str> archives;
  std::vector<str> folders;  // assets, user, common, desktop
  std::map<str, str> config;
};

// Fails a test that leaves global state other than it found it (an instance of the platform facade,
// asset manager, display host, sound manager, renderer, the game's managers, dish lists or level, a static
// flag of the engine or the game, the file layer's maps and folders, the configuration), then restores what
// it can so the next test starts clean. Every test program registers it. Counters that only hand out unique
// ids (window ids, class ids, names of queued Lua functions, score ids), and an id kept to be met again (the
// level window whose end was recorded), are not state: a later test never meets an id an earlier one took.
class GlobalStateCheck : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { mBefore = GlobalState::Take(); }
  void OnTestEnd(const testing::TestInfo&) override;

 private:
  GlobalState mBefore;
};
