#include "animationcheck.h"
#include "dangerzonecheck.h"
#include "datacheck.h"
#include "dishcheck.h"
#include "filechecks.h"
#include "gamedata.h"
#include "kptutorialcheck.h"
#include "labelcheck.h"
#include "levelcheck.h"
#include "recipecheck.h"
#include "referencecheck.h"
#include "screenscriptcheck.h"
#include "screenwindowcheck.h"

// The rules the data must keep. Add the check of a new kind of file or game rule here.
std::vector<std::unique_ptr<TCheck>> MakeChecks() {
  std::vector<std::unique_ptr<TCheck>> checks;
  // The game-play rules read the data with the game's own readers, once.
  auto game = std::make_shared<TGameData>();
  checks.push_back(std::make_unique<TPictureCheck>());
  checks.push_back(std::make_unique<TSoundCheck>());
  checks.push_back(std::make_unique<TXmlCheck>());
  checks.push_back(std::make_unique<TScriptCheck>());
  checks.push_back(std::make_unique<TReferenceCheck>());
  checks.push_back(std::make_unique<TLabelCheck>());
  checks.push_back(std::make_unique<TAnimationCheck>());
  checks.push_back(std::make_unique<TDishCheck>());
  checks.push_back(std::make_unique<TDangerZoneCheck>());
  checks.push_back(std::make_unique<TRecipeCheck>(game));
  checks.push_back(std::make_unique<TLevelCheck>(game));
  checks.push_back(std::make_unique<TKPTutorialCheck>(game));
  checks.push_back(std::make_unique<TScreenScriptCheck>());
  checks.push_back(std::make_unique<TScreenWindowCheck>(game));
  return checks;
}
