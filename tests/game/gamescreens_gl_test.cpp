// The game's main screens in each language, on the real game and its staged data: the player's name
// entry and choice, the main menu and the options, then the kitchen preparation with its recipe book,
// the level being cooked and its end in each of the three kitchens, and the pause screen. Every screen shown
// is checked as a player would look at it: each text drawn where it stands, inside its box, no word broken,
// every character in its own face; every picture there. HM_SCREENSHOT_DIR=folder saves them as
// <screen>_<kitchen>_<language>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/activity/activity.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/endlevel.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "gamewalkfixture.h"
#include "text/mvecfont.h"
#include "text/textgraphic.h"
#include "text/utf8.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"
#include "widget/image.h"

namespace {

using namespace gamewalk;

const char* const kLanguages[] = {"en", "fr", "it", "de", "es"};

// A level of each kitchen, with the dishes its player has bought by then and the stars left to spend;
// a kitchen's first level opens with its story page.
struct Kitchen {
  const char* name;
  int level;
  std::vector<int> bought;
  int stars;
  bool story;
};
const Kitchen kKitchens[] = {
    {"italian", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 25, false},
    {"asian", 16, {25, 26, 27}, 12, true},
    {"french", 40, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63}, 60, false},
};

// Frames of 16 ms a pass, three at a time: the screens come and go as in play, in a third of the passes.
constexpr uint32_t kFrameMs = 48;
// Passes the game has after each step: the steps wait for what they need.
constexpr int kSettlePasses = 8;
// Danger-zone games played after which none is due any more: they have tests of their own.
constexpr int kAllDangerZonesPlayed = 15;

// The texts of the top screen that a player sees, with their rectangles on the screen.
struct ShownText {
  TText* text;
  TRect rect;
};

TRect ScreenRect(const TWindow* window) {
  TPoint origin(0, 0);
  window->ClientToScreen(&origin);
  return TRect(origin.x, origin.y, origin.x + window->GetWindowWidth(), origin.y + window->GetWindowHeight());
}

void CollectTexts(TWindow* window, std::vector<ShownText>* texts) {
  if (!window->IsShownUpToModal()) return;
  TText* text = GetCast<TText>(window);
  if (text && text->GetTextGraphic() && !text->GetText().empty() && text->GetAlpha() > 0) {
    const TRect rect = ScreenRect(window);
    if (rect.right > 0 && rect.bottom > 0 && rect.left < 800 && rect.top < 600)
      texts->push_back({text, rect});
  }
  for (TWindow* child : window->GetChildren()) CollectTexts(child, texts);
}

// A byte of a word: a letter or digit, or part of a character beyond ASCII.
bool InWord(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

// What is wrong with the text's layout: lines below its box, a line wider than it, a word broken
// across lines, a character its face lacks.
std::string LayoutFaults(const TText& text, int width) {
  std::ostringstream faults;
  const TTextGraphic& graphic = *text.GetTextGraphic();
  const std::string bytes = graphic.GetText().c_str();
  if (graphic.GetMaxScroll(1.0f, text.GetLineSpacing()) > 0) faults << " its lines overflow the box;";
  TRect bounds;
  graphic.GetTextBounds(&bounds);
  if (bounds.left < -1 || bounds.right > width + 1) faults << " a line is wider than the box;";
  const auto& lines = graphic.GetLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<TTextRun>& runs = lines[i]->mRuns;
    if (runs.empty()) continue;
    const int first = runs.front().mFirst;
    if (i > 0 && first > 0 && first < int(bytes.size()) && InWord(bytes[size_t(first - 1)]) &&
        InWord(bytes[size_t(first)]))
      faults << " a word is broken at \"" << bytes.substr(size_t(first), 12) << "\";";
    for (const TTextRun& run : runs) {
      const char* end = bytes.c_str() + run.mLast + 1;
      for (const char* at = bytes.c_str() + run.mFirst; at < end;) {
        uint32_t code = 0;
        at += DecodeUtf8(at, end, &code);
        if (code <= ' ' || code == '\\') continue;
        if (run.mPrimaryFont || run.mFont->GetGlyphIndex(code) < 0)
          faults << " U+" << std::hex << code << std::dec << " is not in its face;";
      }
    }
  }
  return faults.str();
}

// Plain pictures that have nothing to draw.
void CollectBlankPictures(TWindow* window, std::vector<std::string>* blank) {
  if (!window->IsShownUpToModal()) return;
  const TImage* image = GetCast<TImage>(window);
  if (image && std::string(window->GetTypeName()) == "TImage" && !image->GetTexture())
    blank->push_back(window->GetName().c_str());
  for (TWindow* child : window->GetChildren()) CollectBlankPictures(child, blank);
}

class GLGameScreensTest : public GameWalkTest, public testing::WithParamInterface<const char*> {
 protected:
  // The shot, then the checks of what it shows.
  static Step Look(std::string name) {
    return [name] {
      if (gTransitionManager && gTransitionManager->GetCurrent()) return false;
      if (!Shot(name.c_str())()) return false;
      TModalWindow* top = Windows()->GetTopModalWindow();
      std::vector<ShownText> texts;
      CollectTexts(top, &texts);
      EXPECT_FALSE(texts.empty()) << name;
      for (const ShownText& shown : texts) {
        const std::string faults = LayoutFaults(*shown.text, shown.rect.Width());
        EXPECT_EQ(faults, "") << name << ": " << shown.text->GetName().c_str() << " \""
                              << shown.text->GetText().c_str() << "\"";
      }
      std::vector<std::string> blank;
      CollectBlankPictures(top, &blank);
      EXPECT_TRUE(blank.empty()) << name << ": no picture in " << ::testing::PrintToString(blank);

      // Each text changes the pixels where it stands: drawn once with the texts and once without.
      TRenderer* renderer = TRenderer::GetInstance();
      if (!renderer->BeginDraw(false)) return false;
      Windows()->DrawLayer(TWindow::kDrawNormal);
      const std::vector<TColor32> with = ReadBackPixels(TRect(0, 0, 800, 600), 600);
      size_t magenta = 0;
      for (const TColor32& c : with) magenta += c.Red() > 240 && c.Green() < 16 && c.Blue() > 240;
      EXPECT_EQ(magenta, 0u) << name << ": a missing picture's magenta";
      std::vector<float> alphas;
      for (const ShownText& shown : texts) {
        alphas.push_back(shown.text->GetAlpha());
        shown.text->SetAlpha(0);
      }
      Windows()->DrawLayer(TWindow::kDrawNormal);
      const std::vector<TColor32> without = ReadBackPixels(TRect(0, 0, 800, 600), 600);
      for (size_t i = 0; i < texts.size(); ++i) texts[i].text->SetAlpha(alphas[i]);
      renderer->EndDraw(false);
      for (const ShownText& shown : texts) {
        const TRect r(std::max(0, shown.rect.left), std::max(0, shown.rect.top),
                      std::min(800, shown.rect.right), std::min(600, shown.rect.bottom));
        int changed = 0;
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x)
            changed += with[size_t(y) * 800 + x] != without[size_t(y) * 800 + x];
        }
        EXPECT_GE(changed, 10) << name << ": " << shown.text->GetName().c_str() << " is not drawn";
      }
      return true;
    };
  }

  static RState* State() { return TSettings::GetInstance()->GetState(); }

  // Before the kitchen's level: the levels before it beaten, its dishes bought and stars to spend.
  static Step Progress(const Kitchen& kitchen) {
    return Check([&kitchen] {
      State()->GetIntBlock("kx_levelsbeat")->SetValue(kitchen.level - 1);
      State()->GetIntBlock("kx_numstars")->SetValue(kitchen.stars);
      for (int id : kitchen.bought) State()->GetBinaryBlock("kx_dishes")->Set(1, id, 1);
    });
  }

  // Clicks the bought dish of the course that comes next onto the menu; nothing when it is full.
  static Step ChooseDish(RRecipe::ECourse course) {
    return [course] {
      RLevel* level = RTolvash::gLevel;
      if (!level) return false;
      if (level->GetNumChosen(course) >= level->GetDishesNeeded(course)) return true;
      for (RDish* dish : RRecipeTab::GetCurrentDishList()) {
        if (dish->mCourse == course && !dish->mSelected && RRecipeTab::IsDishPurchased(dish->mId)) {
          const std::string button = RRecipeTab::kDishButtonPrefix + std::to_string(dish->mId);
          return Click(Names().insert(button).first->c_str())();
        }
      }
      ADD_FAILURE() << "no bought dish left for course " << course;
      return true;
    };
  }
  // Window names a click step keeps for the walk's length.
  static std::set<std::string>& Names() {
    static std::set<std::string> names;
    return names;
  }

  // Every bar of the level has slid in with an activity to do.
  static bool Cooking() {
    RTolvash* level = RTolvash::gTolvash;
    if (!level) return false;
    for (RActivityBar* bar : level->mBars) {
      if (!bar || !bar->mRecipe) continue;
      if (bar->GetRect().left != bar->mTargetPos.x) return false;
      bool ready = false;
      for (RActivity* activity : bar->mSlots) ready |= activity && !activity->mFinished && !activity->mFade;
      if (!ready) return false;
    }
    return true;
  }

  // The level is won with its dishes served as a good cook serves them, between four and six stars.
  static Step Serve() {
    return Check([] {
      RTolvash* window = RTolvash::gTolvash;
      RLevel* level = RTolvash::gLevel;
      ASSERT_TRUE(window && level);
      int stars = 4;
      for (RRecipe* const* course : {level->mAppetizers, level->mEntrees, level->mDesserts}) {
        for (unsigned bar = 0; bar < RLevel::kBars; ++bar) {
          if (!course[bar]) continue;
          window->mScorer->AddScore(stars, 1.0f, course[bar]->GetRecipeType());
          stars = stars == 6 ? 4 : stars + 1;
        }
      }
      // Skipping adds the goal's stars: they are taken back first.
      window->mScorer->AddScore(-level->mGoal, 1.0f, -1);
      window->DoSkip();
    });
  }
  // The end of the level has counted its stars and placed its map.
  static bool EndShown() {
    TWindow* window = OnTop("endlevel_window");
    auto* end = GetCast<REndLevel>(window);
    auto* scorer = GetCast<RScorer>(OnTop("endlevel_scorer"));
    return end && scorer && OnTop("endlevel_continue")->IsShownUpToModal() &&
           end->mMarkersShown == REndLevel::kLevelsPerKitchen &&
           scorer->GetShownScore() == scorer->GetTotalScore();
  }
};

TEST_P(GLGameScreensTest, MainScreensInEveryKitchen) {
  const std::string language = GetParam();
  TPlatform::SetConfig(TPlatform::kCheatMode, "1");
  const std::string languageButton = "language_" + language;
  std::vector<Step> steps = {
      Screen("language_ok"),
      Click(languageButton.c_str()),
      Click("language_ok"),
      Screen("mainmenu_play"),
      Click("mainmenu_players"),
      Screen("chooseplayer_new_button"),
      Click("chooseplayer_new_button"),
      Screen("entername_field"),
      Type("Ana"),
      Look("entername_" + language),
      Click("entername_ok"),
      Screen("chooseplayer_button_0"),
      Until([] { return OnTop("chooseplayer_button_0")->IsVisible(); }),
      Look("chooseplayer_" + language),
      Click("chooseplayer_ok_button"),
      Screen("mainmenu_play"),
      Until([] { return OnTop("mainmenu_welcome_text")->IsVisible(); }),
      Check([&] { EXPECT_EQ(TSettings::GetInstance()->GetLanguage()->GetCode().c_str(), language); }),
      Look("mainmenu_" + language),
      Click("mainmenu_options"),
      Screen("options_musiclevel_slider"),
      Look("options_" + language),
      Click("back"),
      Screen("mainmenu_play"),
      Check([] {
        for (const char* seen : {"kx_seenkptutorial", "kx_seenkptutorial2"})
          State()->GetBoolBlock(seen)->SetValue(true);
        State()->GetIntBlock("kx_dzplayed")->SetValue(kAllDangerZonesPlayed);
      }),
      Progress(kKitchens[0]),
      Click("mainmenu_play"),
  };
  // Another test's window on the same display server can take the focus, which pauses the game: the
  // walk goes on once it has resumed it.
  const auto add = [&steps](Step step) { steps.push_back(Unpaused(std::move(step))); };
  for (const Kitchen& kitchen : kKitchens) {
    const std::string suffix = std::string("_") + kitchen.name + "_" + language;
    if (kitchen.story) {
      add(Screen("continue"));
      add(Look("story" + suffix));
      add(Click("continue"));
    }
    add(Screen("kitchenprep_continue_button"));
    for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert}) {
      add(Click(RKitchenPrep::kCourseButtons[course]));
      for (int dish = 0; dish < 3; ++dish) add(ChooseDish(course));
    }
    add(Check([] {
      for (RRecipe::ECourse course : {RRecipe::eAppetizer, RRecipe::eEntree, RRecipe::eDessert})
        EXPECT_EQ(OnTopAs<TButton>(RKitchenPrep::kCourseButtons[course])->IsOn(), course == RRecipe::eDessert)
            << "only the course shown has its button on";
    }));
    add(Look("kitchenprep" + suffix));
    add(Click("kitchenprep_continue_button"));
    add(Until([&] { return RTolvash::gLevel && int(RTolvash::gLevel->mNumber) == kitchen.level; }));
    add(Until(Cooking));
    add(Look("level" + suffix));
    if (&kitchen == &kKitchens[0]) {
      // The pause screen, unless the display already paused the level.
      steps.push_back([] { return Paused() || Key(SDLK_ESCAPE)(); });
      steps.push_back(Screen("pause_resume"));
      steps.push_back(Look("pause_" + language));
      steps.push_back(Click("pause_resume"));
      steps.push_back(Until([] { return !Paused(); }));
    }
    add(Serve());
    add(Until(EndShown));
    add(Look("endlevel" + suffix));
    if (&kitchen != &kKitchens[2]) {
      add(Progress(*(&kitchen + 1)));
      add(Click("endlevel_continue"));
    }
  }
  steps.push_back(Check([] { TPlatform::GetInstance()->Exit(0); }));
  EXPECT_TRUE(Play(std::move(steps), kFrameMs, kSettlePasses));
}

INSTANTIATE_TEST_SUITE_P(GLLanguages, GLGameScreensTest, testing::ValuesIn(kLanguages));

}  // namespace
