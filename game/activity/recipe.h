#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/str.h"

class RActivity;
class RActivityBar;
class RAnimRule;
class RSimpleAction;
class RSoundRule;
class TXmlNode;

// One dish as the player cooks it: the activities read from its recipe file, and the scores of the
// finished ones, which become the recipe's score and its 1 to 6 stars. A recipe file that cannot be
// played to its end (no activity, not exactly one final dish, requirements that never resolve) is
// refused with a message: the recipe is then empty and done, so its bar never waits for it. Whatever is
// wrong with the file is logged and kept in mProblems, which the data check reports.
class RRecipe {
 public:
  enum ECourse { eAppetizer = 0, eEntree = 1, eDessert = 2 };

  // "extern" files nest at most this deep.
  static constexpr unsigned kMaxExternDepth = 8;

  explicit RRecipe(const str& file);
  ~RRecipe();
  RRecipe(const RRecipe&) = delete;
  RRecipe& operator=(const RRecipe&) = delete;

  void Initialize(const str& file);
  // The children of an action element, or of an extern file's top level, for the activity.
  void ParseActivity(RActivity* activity, TXmlNode* node);
  RSimpleAction* ParseSimpleAction(TXmlNode* node, RActivity* activity);
  // Null for a type that names no rule.
  RAnimRule* ParseAnimRule(TXmlNode* node, RActivity* activity);

  static ECourse StringToCourse(str word);
  // The name's text from the string table.
  str GetName() const;
  // The number after the name's second "_".
  int GetRecipeType() const;
  RActivity* GetActivity(unsigned id) const;
  // The mean of the activity scores plus the bonus; 0 when they all scored 0.
  float GetScore() const;
  // 1 to 6, from the score times the thermometer's decay.
  unsigned GetStars() const;
  // The stars the score gives at that decay of the thermometer.
  unsigned GetStars(float decay) const;
  // The stars the level window's score display holds for this recipe; 0 without that display.
  unsigned GetActualStars() const;

  std::list<RActivity*> mActivities;
  str mName;
  ECourse mCourse = eAppetizer;
  std::list<float> mScores;
  float mBonus = 0;
  bool mDone = false;
  bool mPerfectAllowed = true;
  RActivityBar* mBar = nullptr;
  // What was wrong with the file as it was read, each a phrase ("it has no activity").
  std::vector<str> mProblems;

 private:
  // A new activity for an action's "type", or null.
  static RActivity* CreateActivity(const str& type);
  // Reads an extern file's top level into the activity, unless it nests too deep or is open already.
  void ParseExtern(RActivity* activity, const str& file);
  // Why the activities read cannot be cooked to the end; "" when they can.
  str FindUnplayable() const;
  void DeleteActivities();
  // A "sound" element: absent or empty attributes keep the defaults.
  static std::unique_ptr<RSoundRule> ReadSound(const TXmlNode& element);
  // Logs the problem and keeps it.
  void Problem(const str& problem);

  str mFile;
  std::vector<str> mExternPath;  // the extern files being read, outermost first
};
