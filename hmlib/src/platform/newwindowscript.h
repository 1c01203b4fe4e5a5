#pragma once

class TWindowScriptBase;

// The window-scripting interface that the facade attaches to the window manager at start-up, on a new
// Lua state, with the standard widgets as its built-in window types.
TWindowScriptBase* NewWindowScript();
