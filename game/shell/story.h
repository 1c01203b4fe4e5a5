#pragma once

#include <cstdint>
#include <map>

#include "core/str.h"
#include "toolkit/layout/adapt.h"

class RStory;
TWindow* RStoryDynamicCreate();

// The story scene between levels: an adapt page that picks its layout by the current player's progress
// from the story map ("xml/story.xml", level number to layout file).
class RStory : public RAdapt {
  HM_CREATABLE_WINDOW(RStory, RAdapt)

 public:
  // The layout of each level that has a scene; a level without one has no entry or an empty name.
  static std::map<uint32_t, str> STORY_MAP;

  // Reads the story map into STORY_MAP: a later entry for a level replaces an earlier one; nothing is
  // removed, and a missing file changes nothing. The game's start-up calls it once.
  static void LoadStoryMap();
  // The layout of the level after the last one beaten, or "story/story01.xml" when it has none.
  static str GetCurrentStory();

  // The current story, unless the description names a "xmlfile" of its own.
  void PostChildrenInit(TWindowStyle& style) override;
};
