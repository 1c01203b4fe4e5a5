/*
 * Chooses the layout of the story scene from the player's progress. LoadStoryMap fills a static
 * map from XML, and PostChildrenInit asks GetCurrentStory for the entry to show. Until the map is
 * loaded, every lookup gives the default layout.
 */
#include "game/shell/story.h"

#include "game/shell/settings.h"
#include "toolkit/state/state.h"
#include "xml/xmlnode.h"

TWindow* RStoryDynamicCreate() {
  return new RStory;
}

std::map<uint32_t, str> RStory::STORY_MAP;

void RStory::LoadStoryMap() {
  TXmlNode document;
  document.ParseFile("xml/story.xml");
  TXmlNode* stories = document.GetChild("storys");
  if (!stories) return;
  str name;
  TXmlNode* story = nullptr;
  stories->ResetChildren();
  while (stories->GetNextChild(name, story)) {
    if (name == "story")
      STORY_MAP[uint32_t(story->GetAttribute("level").to_int())] = story->GetAttribute("xml");
  }
}

str RStory::GetCurrentStory() {
  TSettings* settings = TSettings::GetInstance();
  RState* state = settings ? settings->GetState() : nullptr;
  RIntBlock* beaten = state ? state->GetIntBlock("kx_levelsbeat") : nullptr;
  const uint32_t next = uint32_t(beaten ? beaten->GetValue() : 0) + 1;
  // A level without an entry gets an empty one here, so both cases show as length 0. With 3 levels
  // beaten the key is 4.
  const str& story = STORY_MAP[next];
  return story.length() ? story : str("story/story01.xml");
}

void RStory::PostChildrenInit(TWindowStyle& style) {
  // Set before the base call, so that a name in the description can still replace it.
  mXmlFile = GetCurrentStory();
  RAdapt::PostChildrenInit(style);
}
