#pragma once

class TWindowManager;

// Tells the window script the toolkit's window classes under their Lua type names ("RWindow", ...).
void RegisterToolkitWindowTypes(TWindowManager* manager);
