/*
 * Helpers whose one piece of shared state is a counter that numbers the generated Lua functions.
 * The script and screen helpers look the window manager up on each call and cope with its absence.
 * RandomPastel picks a hue that ColorFromHSL turns into channels through HueToChannel.
 * WindowToTexture moves the window itself for the drawing and puts it back afterwards.
 */
#include "toolkit/util/util.h"

#include <string>

#include "core/debug.h"
#include "core/random.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "script/boundglobals.h"
#include "window/window.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

int RUtil::LUAFUNCTION_COUNT = 0;

void RUtil::DoLuaString(const str& code, TWindowScriptBase::EQueuePlace place) {
  TWindowManager* manager = TWindowManager::GetInstance();
  TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  if (!script) {
    WriteDbg("DoLuaString: no window script to run \"%s\"", code.c_str());
    return;
  }
  // Built without a length limit: long generated code must not be cut into a syntax error.
  const std::string name = "gDoFunction" + std::to_string(LUAFUNCTION_COUNT);
  // For the code "Foo();" and a counter of 0 this gives "gDoFunction0 = function()", a tab, then
  // "Foo();end;".
  const std::string text = name + " = function()\t" + std::string(code.c_str(), code.length()) + "end;";
  // Running the text only defines the function; its name must exist before the queue can call it.
  script->DoLuaString(str(text.data(), text.size()), int(text.size()));
  // Queued by the engine, which makes the global gCommandQueue anew when a script replaced it.
  script->QueueCommand(name.c_str(), place);
  // Each defined function uses up a number, so a later one cannot overwrite one still waiting in
  // the queue.
  ++LUAFUNCTION_COUNT;
}

str RUtil::StripAssetPath(const str& path) {
  str name = path;
  const unsigned slash = name.find('/', str::kBackwards);
  if (slash != str::npos) name = name.substr(slash + 1);
  // Searched after the folders are gone, so a dot in a folder name does no harm: "a.b/c.png" gives
  // "c".
  const unsigned dot = name.find('.');
  if (dot != str::npos) name = name.substr(0, int(dot));
  return name;
}

namespace {

// One channel of the HSL conversion, t the hue shifted for the channel.
float HueToChannel(float p, float q, float t) {
  // For a hue from 0 to 1 the shift of a third leaves t between -1/3 and 4/3, so one wrap is
  // enough.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

}  // namespace

TColor RUtil::ColorFromHSL(float hue, float saturation, float lightness, float alpha) {
  if (saturation == 0) return TColor(lightness, lightness, lightness, alpha);
  // q is the highest channel value and p the lowest. Saturation 0.5 at lightness 0.5 gives q =
  // 0.75 and p = 0.25, so hue 0 has red 0.75 and green and blue 0.25.
  const float q =
      lightness < 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const float p = 2 * lightness - q;
  return TColor(HueToChannel(p, q, hue + 1.0f / 3), HueToChannel(p, q, hue),
                HueToChannel(p, q, hue - 1.0f / 3), alpha);
}

TColor RUtil::RandomPastel() {
  TPlatform* platform = TPlatform::GetInstance();
  TRandom random;
  random.Seed(platform ? platform->Rand() : 0);
  // The divisor is 2 to the power 32, which maps the number onto the circle. Should the float
  // round up to 1, the colour is that of hue 0.
  const float hue = float(double(random.Rand32()) / 4294967296.0);
  // These values give q of about 0.99 and p of about 0.58, so every channel stays in that light
  // range.
  return ColorFromHSL(hue, 0.956f, 0.784f, 1);
}

namespace {

// Windows draw where they stand on the screen; the picture needs the window at its origin.
void DrawAtOrigin(TWindow* window) {
  TRect screen;
  window->GetWindowRect(&screen);
  const TPoint place(window->GetRect().left, window->GetRect().top);
  // A window at 10 in its parent and at 110 on the screen moves to 10 - 110 = -100, which puts its
  // screen position at 0.
  window->SetWindowPos(place.x - screen.left, place.y - screen.top);
  window->DoDraw(TWindow::kDrawNormal);
  window->SetWindowPos(place.x, place.y);
}

}  // namespace

std::shared_ptr<TTexture> RUtil::WindowToTexture(TWindow* window, bool keepAlpha, const TColor& background) {
  const unsigned width = unsigned(window->GetWindowWidth());
  const unsigned height = unsigned(window->GetWindowHeight());
  std::shared_ptr<TTexture> texture = TTexture::Create(width, height, true);
  if (!texture) return texture;
  TRenderer* renderer = TRenderer::GetInstance();
  if (keepAlpha) {
    // A failed colour pass does not end the work; the alpha pass below is still tried.
    if (renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetKeepAlpha)) {
      DrawAtOrigin(window);
      renderer->EndRenderTarget();
    }
    // The second pass builds the alpha channel from what the window covers.
    if (!renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetAlphaOnly)) return texture;
  } else {
    if (!renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetOpaque)) return texture;
    TBegin2d scope;
    renderer->FillRect(TURect(0, 0, width, height), background);
    // The scope for the fill is closed before the window starts its own drawing.
    scope.Done();
  }
  DrawAtOrigin(window);
  renderer->EndRenderTarget();
  return texture;
}

std::unique_ptr<TBoundGlobals> RUtil::ScreenScriptGlobals() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  return std::make_unique<TBoundGlobals>(script ? script->GetState() : nullptr);
}

void RUtil::InvalidateScreen() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}

TMat3 RUtil::Translation(float x, float y) {
  TMat3 matrix;
  // The offset sits in the third row, the same place RDialButton writes its dial's position.
  matrix(2, 0) = x;
  matrix(2, 1) = y;
  return matrix;
}
