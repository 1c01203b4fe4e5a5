#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/str.h"
#include "file/resourcelocation.h"

class RAchievementManager;
class RPowerupManager;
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
  bool renderer = false;   // made on first use, it keeps its display size and textures until shut down
  bool dishLists = false;  // the recipe book's, read once from the kitchens' files
  std::map<str, TResourceLocation> resourceMap;
  std::set<str> ignoredFiles;
  std::vector<str> archives;
  std::vector<str> folders;  // assets, user, common, desktop
  std::map<str, str> config;
};

// Fails a test that leaves global state other than it found it (an instance of the platform facade,
// asset manager, display host, sound manager, renderer, the game's settings, sound manager or dish lists,
// the file layer's maps and folders, the configuration), then restores what it can so the next test starts
// clean. Every test program registers it.
class GlobalStateCheck : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { mBefore = GlobalState::Take(); }
  void OnTestEnd(const testing::TestInfo&) override;

 private:
  GlobalState mBefore;
};
