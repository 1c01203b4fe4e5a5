#include "recipecheck.h"

#include <algorithm>
#include <list>
#include <utility>

#include "game/activity/activitytype.h"
#include "game/activity/requirementorder.h"
#include "xml/xmlnode.h"

namespace {

constexpr size_t kMaxExternDepth = 8;

// The children of an element, in file order.
template <class Visit>
void ForEachChild(TXmlNode& node, Visit visit) {
  str name;
  TXmlNode* child = nullptr;
  node.ResetChildren();
  while (node.GetNextChild(name, child)) visit(std::string(name.c_str()), *child);
}

}  // namespace

struct TRecipeCheck::Action {
  struct Step {
    RActivityType::EActivity type = RActivityType::eClick;
    float from = 0, to = 0;
    int needed = 0;
    int maxGesture = 0;
  };
  std::string type;
  unsigned id = 0;
  std::list<unsigned> requirements;
  RActivityType::EActivity gesture = RActivityType::eClick;
  int needed = 0;
  int target = 0;
  int maxGesture = 0;
  std::vector<Step> steps;
  std::vector<std::string> rules;  // the kinds of its animation rules, its steps' included
};

void TRecipeCheck::Run(TDataCheck& data) {
  mData = &data;
  for (const std::string& name : data.NamesEnding(".xml")) {
    TXmlNode document;
    document.ParseFile(name.c_str());
    if (TXmlNode* recipe = document.GetChild("recipe")) CheckRecipe(name, *recipe);
  }
}

void TRecipeCheck::ReadAction(TXmlNode& node, Action& action) {
  ForEachChild(node, [&](const std::string& name, TXmlNode& child) {
    const str& text = child.GetContent();
    if (name == "id") {
      action.id = unsigned(text.to_int());
    } else if (name == "requires") {
      action.requirements.push_back(unsigned(text.to_int()));
    } else if (name == "gesture") {
      action.gesture = RActivityType::StringToType(text);
    } else if (name == "needed") {
      action.needed = text.to_int();
    } else if (name == "target") {
      action.target = text.to_int();
    } else if (name == "maxgesture") {
      action.maxGesture = text.to_int();
    } else if (name == "anim") {
      action.rules.push_back(child.GetAttribute("type").c_str());
    } else if (name == "simple" && action.type == "complex") {
      Action::Step step;
      ForEachChild(child, [&](const std::string& field, TXmlNode& value) {
        const str& content = value.GetContent();
        if (field == "type") step.type = RActivityType::StringToType(content);
        if (field == "progressa") step.from = content.to_float();
        if (field == "progressb") step.to = content.to_float();
        if (field == "needed") step.needed = content.to_int();
        if (field == "maxgesture") step.maxGesture = content.to_int();
        if (field == "anim") action.rules.push_back(value.GetAttribute("type").c_str());
      });
      action.steps.push_back(step);
    } else if (name == "extern") {
      const std::string file = text.c_str();
      if (mExternPath.size() >= kMaxExternDepth) {
        mData->Problem(mRecipe, "extern file " + file + " nests deeper than 8 files");
      } else if (file == mRecipe || std::count(mExternPath.begin(), mExternPath.end(), file)) {
        mData->Problem(mRecipe, "extern file " + file + " includes itself");
      } else if (!mData->Exists(file)) {
        mData->Problem(mRecipe, "names the extern file " + file + ", which is missing");
      } else {
        TXmlNode document;
        document.ParseFile(file.c_str());
        mExternPath.push_back(file);
        ReadAction(document, action);
        mExternPath.pop_back();
      }
    }
  });
}

void TRecipeCheck::CheckGestureLimit(const std::string& name, const std::string& what, int gesture,
                                     int needed, int maxGesture) {
  if (RActivityType::IsDrag(gesture) && maxGesture < needed)
    mData->Problem(name, what + " counts its drag only up to \"maxgesture\", below what it needs");
  if (RActivityType::IsCircle(gesture) && maxGesture <= 0)
    mData->Problem(name, what + " counts no turn: its \"maxgesture\" (steps a press) must be positive");
}

void TRecipeCheck::CheckRecipe(const std::string& name, TXmlNode& recipe) {
  static const char* const kTypes[] = {"click", "timed", "gesture", "complex", "finaldish"};
  mRecipe = name;
  // The name is also the dish's label and its number the dish's type.
  const std::string title = recipe.GetAttribute("name").c_str();
  static const std::string kPrefix = "recipe_name_";
  if (title.compare(0, kPrefix.size(), kPrefix) != 0 || title.size() == kPrefix.size() ||
      title.find_first_not_of("0123456789", kPrefix.size()) != std::string::npos)
    mData->Problem(name, "is named \"" + title + "\", not recipe_name_ and its dish's number");
  std::vector<Action> actions;
  ForEachChild(recipe, [&](const std::string& element, TXmlNode& node) {
    const str type = node.GetAttribute("type");
    if (element != "action" ||
        std::none_of(std::begin(kTypes), std::end(kTypes), [&](const char* known) { return type == known; }))
      return;
    actions.emplace_back();
    actions.back().type = type.c_str();
    ReadAction(node, actions.back());
  });
  if (actions.empty()) {
    mData->Problem(name, "has no activity");
    return;
  }
  std::list<std::pair<unsigned, std::list<unsigned>>> waiting;
  size_t finalDishes = 0;
  for (const Action& action : actions) {
    const std::string what = "activity " + std::to_string(action.id);
    if (action.type == "finaldish") {
      ++finalDishes;
      continue;
    }
    waiting.emplace_back(action.id, action.requirements);
    if (action.needed <= 0) mData->Problem(name, what + " needs nothing: its \"needed\" must be positive");
    if (action.type == "gesture" && !RActivityType::IsGesture(action.gesture))
      mData->Problem(name, what + " names no drag or circle as its gesture");
    if (action.type == "timed" && (action.target <= 0 || action.target > action.needed))
      mData->Problem(name, what + " aims at a target outside its time: it must lie in 1 to \"needed\"");
    if (action.type == "gesture")
      CheckGestureLimit(name, what, action.gesture, action.needed, action.maxGesture);
    if (action.type == "complex" && action.steps.empty()) mData->Problem(name, what + " has no steps");
    for (const Action::Step& step : action.steps) {
      if (step.to <= step.from) mData->Problem(name, "a step of " + what + " has an empty window");
      if (step.from < 0 || step.to > 100)
        mData->Problem(name, "a step of " + what + " lies outside 0 to 100%");
      if (RActivityType::IsGesture(step.type) && step.needed <= 0)
        mData->Problem(name, "a drag or circle step of " + what + " needs nothing");
      // Steps up to a rightward drag take their limit from "maxgesture", the others from "needed".
      if (RActivityType::IsDrag(step.type) && step.type <= RActivityType::eEastWest)
        CheckGestureLimit(name, "a step of " + what, step.type, step.needed, step.maxGesture);
    }
    for (const std::string& rule : action.rules) {
      if (rule == "withsimple" && action.type != "complex")
        mData->Problem(name, what + " has a withsimple rule, which follows the steps of a complex activity");
      if ((rule == "moveanim" || rule == "progressgesture") && action.type != "gesture" &&
          action.type != "complex")
        mData->Problem(name, what + " has a " + rule + " rule, which follows a gesture activity's drag");
    }
  }
  if (finalDishes != 1)
    mData->Problem(name, "has " + std::to_string(finalDishes) + " final dishes instead of one");
  unsigned stuck = 0;
  if (!RequirementsResolve(waiting, &stuck))
    mData->Problem(name, "the requirements of activity " + std::to_string(stuck) + " never resolve");
}
