#pragma once

class TWindowScriptBase;

// The window-scripting interface that the facade attaches to the window manager at start-up, on a new
// Lua state; null while the engine has no window script type.
TWindowScriptBase* NewWindowScript();
