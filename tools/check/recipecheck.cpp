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
  };
  std::string type;
  unsigned id = 0;
  std::list<unsigned> requirements;
  RActivityType::EActivity gesture = RActivityType::eClick;
  int needed = 0;
  std::vector<Step> steps;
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
    } else if (name == "simple" && action.type == "complex") {
      Action::Step step;
      ForEachChild(child, [&](const std::string& field, TXmlNode& value) {
        const str& content = value.GetContent();
        if (field == "type") step.type = RActivityType::StringToType(content);
        if (field == "progressa") step.from = content.to_float();
        if (field == "progressb") step.to = content.to_float();
        if (field == "needed") step.needed = content.to_int();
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

void TRecipeCheck::CheckRecipe(const std::string& name, TXmlNode& recipe) {
  static const char* const kTypes[] = {"click", "timed", "gesture", "complex", "finaldish"};
  mRecipe = name;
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
    if (action.type == "complex" && action.steps.empty()) mData->Problem(name, what + " has no steps");
    for (const Action::Step& step : action.steps) {
      if (step.to <= step.from) mData->Problem(name, "a step of " + what + " has an empty window");
      if (RActivityType::IsGesture(step.type) && step.needed <= 0)
        mData->Problem(name, "a drag or circle step of " + what + " needs nothing");
    }
  }
  if (finalDishes != 1)
    mData->Problem(name, "has " + std::to_string(finalDishes) + " final dishes instead of one");
  unsigned stuck = 0;
  if (!RequirementsResolve(waiting, &stuck))
    mData->Problem(name, "the requirements of activity " + std::to_string(stuck) + " never resolve");
}
