#pragma once

class TWindowManager;

// Tells the window script the cooking gauges under their Lua type names ("RCursor", "RThermometer"), so
// the level's screen files can make them; the game registers them at start-up.
void RegisterCookingWindowTypes(TWindowManager* manager);
