/*
 * Reads a recipe's XML file into activities with their animation rules and steps, checks that they
 * can be played to the end, and later turns the collected scores into stars. Initialize creates an
 * activity for an action element and hands it to ParseActivity, which goes on to the parsers for
 * steps, rules and extern files. Elements take effect in file order, so a rule can only refer by
 * name to rules read before it. Problems met on the way gather in mProblems, and FindUnplayable
 * has the last word on whether the activities are kept.
 */
#include "game/activity/recipe.h"

#include <algorithm>

#include "core/debug.h"
#include "file/file.h"
#include "game/activity/activity.h"
#include "game/activity/animrule.h"
#include "game/activity/click.h"
#include "game/activity/complex.h"
#include "game/activity/cursor.h"
#include "game/activity/finaldish.h"
#include "game/activity/gesture.h"
#include "game/activity/requirementorder.h"
#include "game/activity/simpleaction.h"
#include "game/activity/spritepos.h"
#include "game/activity/thermometer.h"
#include "game/level/activitybar.h"
#include "game/level/tolvash.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "sound/sound.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "toolkit/widget/scorer.h"
#include "xml/stringtable.h"
#include "xml/xmlnode.h"

namespace {
// A frame number of the file, counted from 1, as stored: from 0, nothing below 0.
int FrameFromFile(const str& text) {
  // "5" gives 4. Without the lower bound "0" would give -1, which ParseAnimRule stores for the
  // word "++".
  return std::max(0, text.to_int() - 1);
}
}  // namespace

RRecipe::RRecipe(const str& file) {
  Initialize(file);
}

// Stops the sounds of all activities' rules, but deletes only activities that are not on a bar.
RRecipe::~RRecipe() {
  for (RActivity* activity : mActivities) {
    if (!activity) continue;
    for (RAnimRule* rule : activity->mAnimRules) {
      if (rule->mSound && rule->mSound->mInstance) rule->mSound->mInstance->Kill();
    }
    if (!activity->mBar) delete activity;
  }
}

// Unlike the destructor, this deletes without looking at mBar; Initialize calls it for a file it
// has just refused.
void RRecipe::DeleteActivities() {
  for (RActivity* activity : mActivities) delete activity;
  mActivities.clear();
}

// Takes the word by value because it is lowercased in place. Anything unrecognised, a missing
// course included, counts as an appetizer.
RRecipe::ECourse RRecipe::StringToCourse(str word) {
  word.downcase();
  if (word == "entree" || word == "eentree") return eEntree;
  if (word == "dessert" || word == "edessert") return eDessert;
  return eAppetizer;
}

// Gestures get no icon here, since theirs depends on the direction, which
// RGesture::ChangeActivityType learns from a later element.
RActivity* RRecipe::CreateActivity(const str& type) {
  RActivity* activity = nullptr;
  if (type == "click") {
    activity = new RClick;
    activity->mIconSprite->SetTexture(TTexture::Get("gfx/icon_click", 0));
  } else if (type == "timed") {
    activity = new RTimed;
    activity->mIconSprite->SetTexture(TTexture::Get("gfx/icon_timed", 0));
  } else if (type == "gesture") {
    activity = new RGesture;
  } else if (type == "complex") {
    activity = new RComplex;
  } else if (type == "finaldish") {
    activity = new RFinalDish;
  }
  return activity;
}

void RRecipe::Initialize(const str& file) {
  mFile = file;
  TXmlNode document;
  TFile probe;
  // A file that does not open leaves the document empty, so it ends in the same refusal as a file
  // without a recipe element.
  if (probe.Open(file.c_str(), kFileReadText)) {
    probe.Close();
    document.ParseFile(file.c_str());
  }
  TXmlNode* recipe = document.GetChild("recipe");
  if (recipe) {
    mName = recipe->GetAttribute("name");
    mCourse = StringToCourse(recipe->GetAttribute("course"));
    recipe->ForEachChild([&](const str& name, TXmlNode* action) {
      if (name != "action") return;
      RActivity* activity = CreateActivity(action->GetAttribute("type"));
      // An action of unknown type is dropped without a message of its own. If another activity
      // requires its id, FindUnplayable finds that one stuck.
      if (!activity) return;
      activity->mRecipe = this;
      activity->mCursor->SetBackground(TTexture::Get("gfx/cursorgauge_tofull", 0));
      activity->mCursor->SetCursor(TTexture::Get("gfx/cursorgauge_cursor", 0));
      mActivities.push_back(activity);
      ParseActivity(activity, action);
    });
  }
  // Problems noted during parsing, such as a missing extern file, do not refuse the recipe by
  // themselves; only this check does.
  const str problem = recipe ? FindUnplayable() : str("the file cannot be read or holds no recipe");
  if (!problem.empty()) {
    mProblems.push_back(problem);
    WriteDbg("Recipe \"%s\" refused: %s.", file.c_str(), problem.c_str());
    DeleteActivities();
    mDone = true;
  }
}

// Fills the activity from the node's children. A repeated "needed" overwrites the earlier value,
// while each "requires" adds one more id. Unknown names are ignored, and so are elements that do
// not fit the activity's class.
void RRecipe::ParseActivity(RActivity* activity, TXmlNode* node) {
  if (!activity || !node) return;
  node->ForEachChild([&](const str& name, TXmlNode* child) {
    const str& text = child->GetContent();
    if (name == "id") {
      activity->mId = unsigned(text.to_int());
    } else if (name == "name") {
      activity->mNameLabel = text;
    } else if (name == "requires") {
      activity->AddRequirement(unsigned(text.to_int()));
    } else if (name == "gesture") {
      activity->ChangeActivityType(RActivity::StringToType(text));
    } else if (name == "needed") {
      activity->mNeeded = unsigned(text.to_int());
    } else if (name == "target") {
      // The cast also accepts the final dish, which derives from RTimed.
      if (auto* timed = dynamic_cast<RTimed*>(activity)) timed->mTarget = text.to_int();
    } else if (name == "maxgesture") {
      if (RGesture* gesture = GetCast<RGesture>(activity)) gesture->mEngine->mMaxGesture = text.to_int();
    } else if (name == "boost") {
      activity->mBoost = RActivity::StringToBoost(text);
    } else if (name == "anim") {
      if (RAnimRule* rule = ParseAnimRule(child, activity)) rule->Enable(true);
    } else if (name == "simple") {
      if (RSimpleAction* step = ParseSimpleAction(child, activity)) step->InitAnimationRules();
    } else if (name == "extern") {
      ParseExtern(activity, text);
    }
  });
}

void RRecipe::ParseExtern(RActivity* activity, const str& file) {
  // With eight extern files open, a ninth inside them is refused.
  if (mExternPath.size() >= kMaxExternDepth) {
    Problem(
        str::getFormatted("extern file \"%s\" nests deeper than %u files", file.c_str(), kMaxExternDepth));
    return;
  }
  // Only files still open are compared, so the same file may be used twice in a row or by several
  // activities. Names are compared as text; a loop that spells its file differently is still ended
  // by the depth limit above.
  if (file == mFile || std::find(mExternPath.begin(), mExternPath.end(), file) != mExternPath.end()) {
    Problem(str::getFormatted("extern file \"%s\" includes itself", file.c_str()));
    return;
  }
  if (!TFile::Exists(file.c_str())) {
    Problem(str::getFormatted("extern file \"%s\" is missing", file.c_str()));
    return;
  }
  TXmlNode document;
  document.ParseFile(file.c_str());
  mExternPath.push_back(file);
  // The elements at the file's top level stand for the extern element.
  ParseActivity(activity, &document);
  // Must match the push above, or files already read would count as open and use up the depth.
  mExternPath.pop_back();
}

RSimpleAction* RRecipe::ParseSimpleAction(TXmlNode* node, RActivity* activity) {
  // Only complex actions have steps.
  RComplex* complex = GetCast<RComplex>(activity);
  if (!complex || !node) return nullptr;
  auto* step = new RSimpleAction;
  step->mActivity = activity;
  complex->mSimpleActions.push_back(step);
  node->ForEachChild([&](const str& name, TXmlNode* child) {
    const str& text = child->GetContent();
    if (name == "type") {
      step->mType = RActivity::StringToType(text);
    } else if (name == "progressa") {
      step->mProgressA = text.to_float();
    } else if (name == "progressb") {
      step->mProgressB = text.to_float();
    } else if (name == "needed") {
      step->mNeeded = unsigned(text.to_int());
    } else if (name == "maxgesture") {
      step->mMaxGesture = text.to_int();
    } else if (name == "anim") {
      // ParseAnimRule has already put the rule in the activity's own list, so the destructor
      // reaches its sound there. It is not enabled here, unlike a rule directly under the action.
      if (RAnimRule* rule = ParseAnimRule(child, activity)) step->mAnimRules.push_back(rule);
    } else if (name == "autoenable") {
      step->mAutoEnable.push_back(text);
    } else if (name == "autofinish") {
      step->mAutoFinish.push_back(text);
    }
  });
  // Waits until all children are read, so the step's type is known whatever the order of its
  // elements.
  step->InitializeTexture();
  return step;
}

RAnimRule* RRecipe::ParseAnimRule(TXmlNode* node, RActivity* activity) {
  if (!node || !activity) return nullptr;
  std::unique_ptr<RAnimRule> created = RAnimRule::Create(node->GetAttribute("type"));
  if (!created) return nullptr;
  // From here on the rule is held by plain pointer in the activity's list, and a step may list the
  // same rule as well.
  RAnimRule* rule = created.release();
  rule->mActivity = activity;
  activity->mAnimRules.push_back(rule);
  // A name that matches no rule read so far gives null, which the rules skip.
  auto lookUp = [&](const str& name) {
    RAnimRule* found = activity->GetAnimRule(name);
    if (!found) Problem(str::getFormatted("no rule named \"%s\" so far", name.c_str()));
    return found;
  };
  node->ForEachChild([&](const str& name, TXmlNode* child) {
    const str& text = child->GetContent();
    if (name == "file") {
      rule->mFile = text;
      rule->mSprite->SetTexture(TAnimatedTexture::Get(text, str(), str()));
      rule->mSprite->NewScript();
      // An animation of 12 frames gives 11. An "endframe" wins whether it stands before or after
      // "file": read earlier it is no longer negative here, read later it overwrites this.
      if (rule->mEndFrame < 0) rule->mEndFrame = rule->mSprite->GetNumFrames() - 1;
      activity->mRootSprite->AddChild(rule->mSprite);
    } else if (name == "id") {
      rule->mId = text;
    } else if (name == "on") {
      if (RAnimRule* parent = lookUp(text)) {
        // "file" hangs the sprite under the root and "on" moves it under another rule's sprite, so
        // "on" belongs after "file". The offsets then count from that parent.
        activity->mRootSprite->RemoveChild(rule->mSprite);
        parent->mSprite->AddChild(rule->mSprite);
      }
    } else if (name == "xoff" || name == "yoff") {
      (name == "xoff" ? rule->mXOff : rule->mYOff) = text.to_int();
      // Both offsets are applied each time, so they may come in either order: "xoff" 12 and then
      // "yoff" 30 end at (12, 30).
      SetSpritePos(*rule->mSprite, float(rule->mXOff), float(rule->mYOff));
    } else if (name == "progressa") {
      rule->mProgressA = text.to_float();
    } else if (name == "progressb") {
      rule->mProgressB = text.to_float();
    } else if (name == "qualitya") {
      rule->mQualityA = text.to_float();
    } else if (name == "qualityb") {
      rule->mQualityB = text.to_float();
    } else if (name == "startframe") {
      rule->mStartFrame = FrameFromFile(text);
    } else if (name == "endframe") {
      rule->mEndFrame = FrameFromFile(text);
    } else if (name == "repeat") {
      rule->mRepeat = text.to_int();
    } else if (name == "frame") {
      str word = text;
      word.downcase();
      // The two words take negative values, which no frame number from the file can produce.
      rule->mFrame = word == "++" ? -1 : word == "play" ? -2 : FrameFromFile(word);
    } else if (name == "sound") {
      rule->mSound = ReadSound(*child);
    } else if (name == "disables" || name == "enables" || name == "for") {
      (name == "disables"  ? rule->mDisables
       : name == "enables" ? rule->mEnables
                           : rule->mFor)
          .push_back(lookUp(text));
    } else if (name == "replaces") {
      // An unknown name adds no entry here, whereas the three lists above receive a null for it.
      if (RAnimRule* replaced = lookUp(text)) rule->mReplaces.emplace_back(replaced, false);
    } else {
      // Whatever is not common to all rules is left to the rule's own class.
      rule->ReadElement(name, *child);
    }
  });
  return rule;
}

std::unique_ptr<RSoundRule> RRecipe::ReadSound(const TXmlNode& element) {
  auto sound = std::make_unique<RSoundRule>();
  const str file = element.GetAttribute("file"), loop = element.GetAttribute("loop");
  const str frame = element.GetAttribute("frame"), every = element.GetAttribute("every");
  if (!file.empty()) sound->mFile = file;
  if (!loop.empty()) sound->mLoop = loop.to_int() == 1;
  // Counted from 1 in the file and from 0 here, but without FrameFromFile's lower bound.
  if (!frame.empty()) sound->mFrame = frame.to_int() - 1;
  if (!every.empty()) sound->mEvery = every.to_float();
  return sound;
}

void RRecipe::Problem(const str& problem) {
  WriteDbg("Recipe \"%s\": %s.", mFile.c_str(), problem.c_str());
  mProblems.push_back(problem);
}

str RRecipe::GetName() const {
  return TPlatform::GetInstance()->GetStringTable()->GetString(mName, str(), str(), str(), str(), str());
}

unsigned RRecipe::GetActualStars() const {
  const RTolvash* level = RTolvash::gTolvash;
  if (!level || !level->mScorer) return 0;
  const int stars = level->mScorer->GetTotalScoreOfType(GetRecipeType());
  // A negative total must not reach the cast, which would turn it into a huge number of stars.
  return stars > 0 ? unsigned(stars) : 0;
}

// Cuts the name after its first underscore, twice: "dish_main_12" becomes "main_12", then "12".
// With a single underscore the second round finds nothing to cut.
int RRecipe::GetRecipeType() const {
  str rest = mName;
  for (int part = 0; part < 2; ++part) {
    const unsigned underscore = rest.find('_');
    if (underscore != unsigned(-1)) rest.erase(0, int(underscore) + 1);
  }
  return rest.to_int();
}

// If two activities share an id, the one read first is returned.
RActivity* RRecipe::GetActivity(unsigned id) const {
  for (RActivity* activity : mActivities) {
    if (activity && activity->mId == id) return activity;
  }
  return nullptr;
}

float RRecipe::GetScore() const {
  float sum = 0;
  for (float score : mScores) sum += score;
  // Also covers an empty list, which would otherwise divide by zero. The bonus is thus never given
  // to a recipe that scored nothing: scores 80 and 60 with bonus 5 make 75.
  if (sum == 0) return 0;
  return sum / float(mScores.size()) + mBonus;
}

unsigned RRecipe::GetStars() const {
  return GetStars(mBar && mBar->mThermometer ? mBar->mThermometer->GetDecay() : 1);
}

// Upper limits belong to the lower rating, and even a score of 0 gives one star. A score of 80
// earns four stars at decay 1, but at 0.9 it is 72 and earns three.
unsigned RRecipe::GetStars(float decay) const {
  const float s = GetScore() * decay;
  if (s <= 40) return 1;
  if (s <= 60) return 2;
  if (s <= 75) return 3;
  if (s <= 90) return 4;
  if (s <= 99 || !mPerfectAllowed) return 5;
  // The bonus is taken off again so that it cannot make up for missing points. At decay 1 with
  // bonus 5, a mean of 100 gives 105, then 100, and six stars; a mean of 95 gives 100, then 95,
  // and five.
  const float t = s - mBonus;
  return t > 99 && t <= 100 ? 6 : 5;
}

str RRecipe::FindUnplayable() const {
  if (mActivities.empty()) return "it has no activity";
  // The final dish stays out of this list, so its own requirements are not checked. An activity
  // that requires the final dish's id gets stuck, unless another activity carries the same id.
  std::list<std::pair<unsigned, std::list<unsigned>>> waiting;
  unsigned finalDishes = 0;
  for (const RActivity* activity : mActivities) {
    if (activity->mType == RActivity::eFinalDish)
      ++finalDishes;
    else
      waiting.emplace_back(activity->mId, activity->mRequirements);
  }
  if (finalDishes != 1) return str::getFormatted("it has %u final dishes instead of one", finalDishes);
  unsigned stuck = 0;
  if (!RequirementsResolve(waiting, &stuck))
    return str::getFormatted("the requirements of activity %u never resolve", stuck);
  return str();
}
