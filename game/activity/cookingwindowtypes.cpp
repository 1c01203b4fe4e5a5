/*
 * Pairs each script type name with its class id, which must happen before a script uses it.
 */
#include "game/activity/cookingwindowtypes.h"

#include "game/activity/cursor.h"
#include "game/activity/thermometer.h"
#include "window/windowmanager.h"

void RegisterCookingWindowTypes(TWindowManager* manager) {
  manager->AddWindowType("RCursor", RCursor::ClassId());
  manager->AddWindowType("RThermometer", RThermometer::ClassId());
}
