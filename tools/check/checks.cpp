#include "animationcheck.h"
#include "dangerzonecheck.h"
#include "datacheck.h"
#include "dishcheck.h"
#include "filechecks.h"
#include "labelcheck.h"
#include "levelcheck.h"
#include "recipecheck.h"
#include "referencecheck.h"

// The rules the data must keep. Add the check of a new kind of file or game rule here.
std::vector<std::unique_ptr<TCheck>> MakeChecks() {
  std::vector<std::unique_ptr<TCheck>> checks;
  checks.push_back(std::make_unique<TPictureCheck>());
  checks.push_back(std::make_unique<TSoundCheck>());
  checks.push_back(std::make_unique<TXmlCheck>());
  checks.push_back(std::make_unique<TScriptCheck>());
  checks.push_back(std::make_unique<TReferenceCheck>());
  checks.push_back(std::make_unique<TLabelCheck>());
  checks.push_back(std::make_unique<TAnimationCheck>());
  checks.push_back(std::make_unique<TDishCheck>());
  checks.push_back(std::make_unique<TDangerZoneCheck>());
  checks.push_back(std::make_unique<TLevelCheck>());
  checks.push_back(std::make_unique<TRecipeCheck>());
  return checks;
}
