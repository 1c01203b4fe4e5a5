#pragma once

#include <string>
#include <vector>

#include "datacheck.h"

class TXmlNode;

// Every recipe (an XML file whose top element is "recipe") can be cooked to its end as the game reads
// it, its "extern" files included: it is named recipe_name_ and its dish's number, it has activities and
// exactly one final dish, every activity's requirements resolve, every click, timed, gesture and complex
// activity needs a positive amount, a timed activity's target lies within its time, every gesture
// activity names a drag or circle whose limit lets it finish, and every complex activity has steps, each
// with a window of some length within 0 to 100% and, for a drag or circle, a positive amount it can
// reach. Rules that follow a drag or a complex activity's steps belong to such activities. Extern files
// exist, nest at most 8 deep and never include one being read.
class TRecipeCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;

 private:
  struct Action;
  // Reads the children of an action element, or of an extern file's top level, into the action.
  void ReadAction(TXmlNode& node, Action& action);
  void CheckRecipe(const std::string& name, TXmlNode& recipe);
  // A drag must be allowed as far as it needs; a circle must count turns at all.
  void CheckGestureLimit(const std::string& name, const std::string& what, int gesture, int needed,
                         int maxGesture);

  TDataCheck* mData = nullptr;
  std::string mRecipe;
  std::vector<std::string> mExternPath;  // the extern files being read, outermost first
};
