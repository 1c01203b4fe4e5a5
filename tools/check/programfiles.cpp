#include "programfiles.h"

namespace {

const char* const kKitchens[] = {"italian", "asian", "french"};
// The chefs' file roots, in kitchen order.
const char* const kChefRoots[] = {"it", "jp", "fr"};

std::string Numbered(const std::string& stem, int number) {
  return stem + (number < 10 ? "0" : "") + std::to_string(number);
}

std::vector<TProgramFile> MakeList() {
  std::vector<TProgramFile> files = {
      {TProgramFile::kFile, "strings.xml"},
      {TProgramFile::kFile, "strings/en/strings.xml"},
      {TProgramFile::kFile, "strings/fr/strings.xml"},
      {TProgramFile::kFile, "strings/it/strings.xml"},
      {TProgramFile::kFile, "strings/de/strings.xml"},
      {TProgramFile::kFile, "strings/es/strings.xml"},
      {TProgramFile::kPicture, "cursor/cursor"},
      {TProgramFile::kFile, "audio/music/intro.ogg"},
      // The game's start-up, the main menu and the screens they open.
      {TProgramFile::kFile, "scripts/mainloop.lua"},
      {TProgramFile::kFile, "scripts/mainmenu.lua"},
      {TProgramFile::kFile, "scripts/language.lua"},
      {TProgramFile::kFile, "scripts/pause.lua"},
  };
  auto add = [&files](TProgramFile::EKind kind, std::initializer_list<const char*> names) {
    for (const char* name : names) files.push_back({kind, name});
  };
  // The level screen: activity gauges, icons and arrows, stars, the selector frame, the power-ups and
  // their cursors.
  add(TProgramFile::kPicture,
      {"gfx/cursorgauge_tofull", "gfx/cursorgauge_timed", "gfx/cursorgauge_cursor",
       "gfx/cursorgauge_hotspot2", "gfx/icon_click", "gfx/icon_timed", "gfx/icon_updown",
       "gfx/icon_leftright", "gfx/icon_circle", "gfx/overlay_doublearrow", "gfx/overlay_circlearrow",
       "gfx/scorestar", "gfx/scorestar_large", "gfx/frame", "cursor/shaker", "cursor/blender",
       "gfx/powerup_icon_01", "gfx/powerup_icon_02", "gfx/powerup_icon_03"});
  add(TProgramFile::kAnimation,
      {"gfx/icon_anim_updown", "gfx/icon_anim_leftright", "gfx/icon_anim_circle", "gfx/icon_anim_click"});
  // The end of a level, the recipe book, the hint arrow and the danger zone.
  add(TProgramFile::kPicture, {"gfx/holder_dish",
                               "gfx/critic_thumbsup",
                               "gfx/critic_thumbsdown",
                               "gfx/progressstar_old",
                               "gfx/progressstar_current",
                               "buttons/recipebar_up",
                               "buttons/recipebar_appetizer_down",
                               "buttons/recipebar_appetizer_over",
                               "buttons/recipebar_entree_down",
                               "buttons/recipebar_entree_over",
                               "buttons/recipebar_dessert_down",
                               "buttons/recipebar_dessert_over",
                               "gfx/minigame_hintarrow",
                               "gfx/dangerzone_life_x",
                               "gfx/dangerzone_end_fail",
                               "gfx/inspector_right_happy",
                               "gfx/inspector_right_sad",
                               "gfx/inspector_up_happy",
                               "gfx/inspector_up_sad",
                               "match3/over",
                               "match3/selected"});
  add(TProgramFile::kFile,
      {"audio/sfx/star_pop.ogg", "audio/sfx/perfect_star_pop.ogg", "audio/sfx/buy_recipe.ogg",
       "audio/sfx/minigame_bad_match.ogg", "audio/sfx/minigame_match.ogg", "audio/sfx/minigame_lose_life.ogg",
       "audio/sfx/minigame_loss.ogg", "audio/sfx/minigame_win.ogg", "characters/offsets.xml"});
  // The danger-zone games, one after every third level.
  for (int game = 1; game <= 14; ++game)
    files.push_back({TProgramFile::kFile, Numbered("levels/dangerzone/level", game) + ".xml"});
  // The level screen, the end of a level, the story's levels and the credits after the last.
  add(TProgramFile::kFile, {"scripts/tolvash.lua", "scripts/endlevel.lua", "scripts/credits.lua"});
  for (int level = 1; level <= 45; ++level)
    files.push_back({TProgramFile::kFile, Numbered("levels/level", level) + ".xml"});
  // The particle effects and the star outline of the goal-reached effect.
  add(TProgramFile::kFile, {"particles/mastery.lua", "particles/goalreached.lua", "particles/spatulatime.lua",
                            "particles/bubbles.lua", "particles/bubblestars.lua", "particles/starmap.xml"});
  // The story map, the page shown when a level has none of its own, and the story screen.
  add(TProgramFile::kFile, {"xml/story.xml", "story/story01.xml", "scripts/story.lua"});
  // The activity tutorials' window.
  add(TProgramFile::kFile, {"scripts/tutorial.lua"});
  // The danger zone's screen and the screens it opens.
  add(TProgramFile::kFile, {"scripts/dangerzone.lua", "scripts/dangerzoneshuffle.lua",
                            "scripts/dangerzonetutorial.lua", "scripts/dangerzoneendlevel.lua"});
  // The kitchen preparation: its screen, the recipe book's rows and the two step tutorials.
  add(TProgramFile::kFile, {"scripts/kitchenprep.lua", "scripts/dish.lua", "xml/kitchenprep_tutorial.xml",
                            "xml/kitchenprep_tutorial2.xml"});
  // The achievements: their medals and the pop-up that announces one.
  for (const std::string& root : AchievementRoots())
    files.push_back({TProgramFile::kPicture, "achievements/" + root + "_icon"});
  files.push_back({TProgramFile::kFile, "scripts/achievement.lua"});

  // Per kitchen: the background and its animation, the music, the goal sound, the dish list, the chef's
  // animations and voice.
  const char* const kBackgroundAnims[] = {"fire", "fish", "chocolate"};
  for (int k = 0; k < 3; ++k) {
    const std::string kitchen = kKitchens[k];
    files.push_back({TProgramFile::kPicture, "backgrounds/" + kitchen});
    files.push_back({TProgramFile::kAnimation, std::string("backgrounds/anim/") + kBackgroundAnims[k]});
    files.push_back({TProgramFile::kFile, "audio/music/" + kitchen + ".ogg"});
    files.push_back({TProgramFile::kFile, "audio/sfx/level_complete_" + kitchen + ".ogg"});
    files.push_back({TProgramFile::kFile, "xml/" + kitchen + ".xml"});
    const std::string chef = "characters/" + kitchen + "/" + kChefRoots[k] + "_";
    files.push_back({TProgramFile::kAnimation, chef + "enter_01"});
    files.push_back({TProgramFile::kAnimation, chef + "exit_01"});
    for (int i = 1; i <= 3; ++i) {
      files.push_back({TProgramFile::kAnimation, Numbered(chef + "happy_", i)});
      files.push_back({TProgramFile::kAnimation, Numbered(chef + "sad_", i)});
    }
    for (int i = 1; i <= 2; ++i) files.push_back({TProgramFile::kAnimation, Numbered(chef + "idle_", i)});
    const std::string voice = "audio/vo/" + kitchen + "/" + kChefRoots[k] + "_";
    for (int i = 1; i <= 10; ++i) {
      files.push_back({TProgramFile::kFile, Numbered(voice + "happy_", i) + ".ogg"});
      files.push_back({TProgramFile::kFile, Numbered(voice + "sad_", i) + ".ogg"});
    }
  }
  return files;
}

}  // namespace

const std::vector<std::string>& AchievementRoots() {
  static const std::vector<std::string> roots = {
      "51",           "510",           "520",          "550",        "5200",
      "1perfect",     "5perfect",      "10perfect",    "50perfect",  "1recipe",
      "5recipe",      "20recipe",      "allrecipe",    "noapp",      "passed_italian",
      "passed_asian", "passed_french", "cboh_italian", "cboh_asian", "cboh_french",
      "5all",
  };
  return roots;
}

const std::vector<TProgramFile>& ProgramFiles() {
  static const std::vector<TProgramFile> files = MakeList();
  return files;
}

const char* KindName(TProgramFile::EKind kind) {
  switch (kind) {
    case TProgramFile::kPicture:
      return "picture";
    case TProgramFile::kAnimation:
      return "animation";
    case TProgramFile::kFile:
      break;
  }
  return "file";
}
