#pragma once

#include <memory>

#include "core/color.h"
#include "core/mat.h"
#include "core/str.h"
#include "window/windowscriptbase.h"

class TBoundGlobals;
class TTexture;
class TWindow;

// Helpers the toolkit and the game use everywhere: Lua code deferred to the screen script, asset names
// without their folders and extensions, HSL and pastel colours, and pictures of windows.
class RUtil {
 public:
  RUtil() = delete;

  // How many deferred Lua functions have been made; never reset.
  static int LUAFUNCTION_COUNT;

  // Queues the code to run when the screen script next waits for a message: it becomes the body of a
  // new global function gDoFunction<n>, appended to the script's command queue, gCommandQueue (taken
  // newest first, one per wait), or queued to run after every command queued so far (kRunsAfterQueued).
  // The code goes right before the word "end", so it must end with a character that closes a Lua
  // token, such as ";".
  static void DoLuaString(const str& code,
                          TWindowScriptBase::EQueuePlace place = TWindowScriptBase::kRunsNext);
  // Drops everything up to the last '/', then everything from the first '.' on: "anims/chef/idle.xml"
  // gives "idle".
  static str StripAssetPath(const str& path);
  // Hue as a fraction of the colour circle; saturation and lightness from 0 to 1.
  static TColor ColorFromHSL(float hue, float saturation, float lightness, float alpha);
  // A light, strongly saturated colour of a random hue from the platform's generator.
  static TColor RandomPastel();
  // Draws the window with its children into a new texture of its size. With keepAlpha the texture's
  // alpha is what the window covers; without, the picture is opaque over the background colour. A
  // texture the renderer cannot draw into comes back as made (blank).
  static std::shared_ptr<TTexture> WindowToTexture(TWindow* window, bool keepAlpha, const TColor& background);
  // The 2D transform that moves points by (x, y).
  static TMat3 Translation(float x, float y);
  // Globals to bind in the window manager's screen script; they bind nothing when there is none.
  static std::unique_ptr<TBoundGlobals> ScreenScriptGlobals();
  // Asks the window manager, when there is one, to draw the screen again at its next frame.
  static void InvalidateScreen();
};
