/*
 * Checks the table that ties level numbers to story scenes and the choice of the scene to show.
 * The table is static and outlives a test, so the fixture empties it before and after. One test
 * loads it from an XML file in the sandbox; the other fills it by hand, sets the number of levels
 * beaten and asks for the current scene.
 */
#include "game/shell/story.h"

#include <gtest/gtest.h>

#include <string>

#include "settingsfixture.h"
#include "toolkit/state/state.h"

namespace {

class StoryTest : public SettingsTest {
 protected:
  StoryTest() { RStory::STORY_MAP.clear(); }
  ~StoryTest() override { RStory::STORY_MAP.clear(); }

  void WriteMap(const std::string& document) {
    mSandbox.Write("assets/xml/story.xml", document);
    mSandbox.Rescan();
  }
  void Beaten(int levels) {
    TSettings::GetInstance()->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(levels);
  }
};

TEST_F(StoryTest, TheMapTiesLevelsToLayouts) {
  WriteMap(
      "<?xml version=\"1.0\"?><storys>"
      "<story xml=\"story/story01.xml\" level=\"1\"/><story xml=\"story/story04.xml\" level=\"4\"/>"
      "<story xml=\"story/first5.xml\" level=\"5\"/><story xml=\"story/story05.xml\" level=\"5\"/>"
      "<chapter xml=\"story/chapter.xml\" level=\"6\"/><story xml=\"story/zero.xml\" level=\"seven\"/>"
      "</storys><storys><story xml=\"story/late.xml\" level=\"9\"/></storys>");
  RStory::LoadStoryMap();
  // Of the two scenes for level 5 the later wins, "seven" is read as 0, and the chapter element
  // and the second root add nothing.
  const std::map<uint32_t, str> expected = {
      {0, "story/zero.xml"}, {1, "story/story01.xml"}, {4, "story/story04.xml"}, {5, "story/story05.xml"}};
  EXPECT_EQ(RStory::STORY_MAP, expected);

  // A file without a map leaves the map as it was.
  mSandbox.Write("assets/xml/story.xml", "");
  RStory::LoadStoryMap();
  EXPECT_EQ(RStory::STORY_MAP, expected);
}

TEST_F(StoryTest, TheStoryOfTheNextLevelIsShown) {
  RStory::STORY_MAP = {{1, "story/story01.xml"}, {4, "story/story04.xml"}};
  Create();
  const struct {
    int beaten;
    const char* story;
  } cases[] = {
      {0, "story/story01.xml"},
      {3, "story/story04.xml"},
      {1, "story/story01.xml"},
      {4, "story/story01.xml"},
  };
  // The level looked up is one past those beaten: 3 finds the scene of level 4, while 1 asks for
  // level 2, which has none, and gets story01.
  for (const auto& c : cases) {
    Beaten(c.beaten);
    EXPECT_STREQ(RStory::GetCurrentStory().c_str(), c.story) << c.beaten;
  }
  // Asking left empty entries for the levels without a scene, which count as none.
  EXPECT_EQ(RStory::STORY_MAP.count(2), 1u);
  // Indexing inserts a missing key, so the count above has to come first.
  EXPECT_EQ(RStory::STORY_MAP[2].length(), 0u);
  RStory::STORY_MAP.clear();
  Beaten(0);
  EXPECT_STREQ(RStory::GetCurrentStory().c_str(), "story/story01.xml");  // no scene for level 1 either
}

}  // namespace
