// The platform layer's window, full screen, frames and cursor.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/closing.h"
#include "core/debug.h"
#include "file/file.h"
#include "platform/sdl/glwindow.h"
#include "platform/sdl/platformdata.h"
#include "platform/systemcursor.h"
#include "render/gl/gldisplayhandler.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/texturedata.h"
#include "text/hmminivecdraw.h"
#include "window/windowmanager.h"

namespace {

constexpr char kSystemCursorName[] = "__systemcursor__.png";
const TPoint kSystemCursorHotSpot(1, 1);

bool IsMagenta(const TColor32& pixel) {
  return pixel.Red() == 255 && pixel.Green() == 0 && pixel.Blue() == 255;
}

}  // namespace

bool TPlatformData::HasWindow() const {
  return mWindow && mWindow->IsOpen();
}

bool TPlatformData::OpenWindow(unsigned width, unsigned height, bool fullscreen) {
  auto window = std::make_unique<TGLWindow>();
  const bool opened = window->Open("", width, height, fullscreen);
  mFoundNoDisplay = window->FoundNoDisplay();
  if (!opened) return false;
  mWindow = std::move(window);
  mWindow->SetTitle(mWindowTitle.c_str());
  SDL_ShowCursor(mCursorShown ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

bool TPlatformData::SetDisplay(unsigned width, unsigned height, bool fullscreen) {
  if (width == 0 || height == 0) {
    WriteDbg("Refused a display of %ux%u pixels", width, height);
    return false;
  }
  const bool opening = !HasWindow();
  bool switched = true;
  if (opening) {
    if (!OpenWindow(width, height, fullscreen)) return false;
    switched = !fullscreen || mWindow->IsFullscreen();
  } else {
    switched = mWindow->SetFullscreen(width, height, fullscreen);
  }
  mFullscreen = fullscreen && switched;
  mSwappedOut = false;
  mWindow->MakeCurrent();

  TRenderer* renderer = TRenderer::GetInstance();
  TGLDisplayHandler* handler = renderer->GetDisplayHandler();
  handler->SetDisplay(width, height);
  if (opening)
    ShowFirstFrame(width, height);
  else
    mWindow->Show();
  FitDisplayToWindow();
  const TRect& output = handler->GetOutputRect();
  mWindow->WarpMouse(output.left + int(width / 2) * output.Width() / int(width),
                     output.top + int(height / 2) * output.Height() / int(height));
  renderer->PopClippingRectangle();
  renderer->SetClippingRectangle(TURect(0, 0, width, height));
  SetUpMiniVecDraw();
  return switched;
}

void TPlatformData::SetUpMiniVecDraw() {
  // Calibrating takes a while, and a game asked to close draws no more text.
  if (mMiniVecDraw || TClosing::IsAsked()) return;
  // Text drawn into a texture changes what the screen shows.
  mMiniVecDraw = std::make_unique<THmMiniVecDraw>([this] {
    if (mWindowManager) mWindowManager->InvalidateScreen();
  });
  mMiniVecDraw->Calibrate();
}

void TPlatformData::DeleteMiniVecDraw() {
  mMiniVecDraw.reset();
}

void TPlatformData::FitDisplayToWindow() {
  int width, height;
  mWindow->GetDrawableSize(&width, &height);
  TGLDisplayHandler::GetInstance()->SetOutputSize(unsigned(width), unsigned(height));
}

std::shared_ptr<TTexture> TPlatformData::LoadFirstPicture() {
  const str name = TPlatform::GetConfig(TPlatform::kFirstPicture, str());
  if (name.empty()) return nullptr;
  std::shared_ptr<TTexture> picture = TTexture::Get(name);
  // A decode cut short by the game's closing is no failure.
  if (!picture && !TClosing::IsAsked())
    WriteDbg("Cannot load the first picture %s: the window starts black", name.c_str());
  return picture;
}

void TPlatformData::ShowFirstFrame(unsigned width, unsigned height) {
  const std::shared_ptr<TTexture> picture = LoadFirstPicture();
  // A game asked to close by now would draw and show its window only to close it.
  if (TClosing::IsAsked()) return;
  ShowCursor(false);
  int drawnWidth, drawnHeight;
  mWindow->GetDrawableSize(&drawnWidth, &drawnHeight);
  // Its swap shows the window.
  DrawFirstFrame(width, height, picture);
  if (!mWindow->WasShown()) mWindow->Show();
  // A window manager that gave the window another size than it was made at: the frame at its size.
  int shownWidth, shownHeight;
  mWindow->GetDrawableSize(&shownWidth, &shownHeight);
  if (shownWidth != drawnWidth || shownHeight != drawnHeight) DrawFirstFrame(width, height, picture);
  ShowCursor(true);
  InstallBuiltInCursor();
}

void TPlatformData::DrawFirstFrame(unsigned width, unsigned height,
                                   const std::shared_ptr<TTexture>& picture) {
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw(false)) return;
  renderer->Begin2d();
  renderer->FillRect(TURect(0, 0, width, height), TColor(0, 0, 0, 0));
  if (picture) {
    // Centred, scaled to fill the display.
    const float scale =
        std::max(float(width) / float(picture->GetWidth()), float(height) / float(picture->GetHeight()));
    picture->DrawSprite(float(width) / 2, float(height) / 2, 1.0f, scale, 0.0f, 0);
  }
  renderer->End2d();
  renderer->EndDraw(true);
}

void TPlatformData::InstallBuiltInCursor() {
  TFile::AddMemoryFile(kSystemCursorName, gCursor, gCursorSize);
  SetCursor(TTexture::GetSimple(kSystemCursorName), kSystemCursorHotSpot, false);
}

bool TPlatformData::SetFullscreen(bool fullscreen) {
  unsigned width = 0, height = 0;
  bool current = false;
  GetDisplay(&width, &height, &current);
  if (current == fullscreen) return true;
  return SetDisplay(width, height, fullscreen);
}

void TPlatformData::SwapDisplayMode() {
  if (!mFullscreen || !HasWindow()) return;
  mSwappedOut = !mSwappedOut;
  if (mSwappedOut) {
    mWindow->Minimize();
    return;
  }
  unsigned width = 0, height = 0;
  GetDisplay(&width, &height, nullptr);
  mWindow->SetFullscreen(width, height, true);
  mWindow->Show();
}

void TPlatformData::GetDisplay(unsigned* width, unsigned* height, bool* fullscreen) const {
  if (TGLDisplayHandler* handler = TGLDisplayHandler::GetInstance()) {
    handler->GetDisplay(width, height, fullscreen);
    return;
  }
  if (width) *width = 0;
  if (height) *height = 0;
  if (fullscreen) *fullscreen = mFullscreen;
}

bool TPlatformData::BeginDraw(bool keep) {
  // What the pass asked to save goes out before its frame, not after the drawing's time.
  TPrefs::WriteHeldSaves();
  if (!HasWindow()) return false;
  mWindow->MakeCurrent();
  FitDisplayToWindow();
  return TGLDisplayHandler::GetInstance()->BeginDraw(keep);
}

void TPlatformData::EndDraw(bool swap) {
  // And what the drawing itself asked, before the frame shows.
  if (swap) TPrefs::WriteHeldSaves();
  TGLDisplayHandler* handler = TGLDisplayHandler::GetInstance();
  handler->EndDraw(swap);
  if (swap && HasWindow()) {
    // The window appears with its first frame already on it.
    if (!mWindow->WasShown()) {
      int width, height;
      mWindow->GetDrawableSize(&width, &height);
      mWindow->ShowFirst(handler->ReadDrawable(width, height));
    }
    if (mFrameWatcher) mFrameWatcher();
    mWindow->Swap();
    // What reached the game while the frame was drawn is taken in now, and stamped no later than the
    // moment the frame shows: the player made it before seeing the frame.
    SDL_PumpEvents();
    mWindow->GetCloseWatch()->Pumped();
    mLastShown = {SDL_GetTicks(), TPlatform::Timer()};
  }
  mFrameRateLog.OnFrameEnd();
}

void TPlatformData::FillRect(int x, int y, int width, int height, const TColor& color,
                             const std::shared_ptr<TTexture>& texture) {
  TGLDisplayHandler::GetInstance()->FillRect(x, y, x + width, y + height, color, texture);
}

void TPlatformData::SetWindowTitle(const char* title) {
  mWindowTitle = title;
  if (mWindow) mWindow->SetTitle(title);
}

void TPlatformData::ShowCursor(bool show) {
  mCursorShown = show;
  if (HasWindow()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void TPlatformData::SetCursor(const std::shared_ptr<TTexture>& image, const TPoint& hotSpot, bool flag) {
  if (flag || !image || !HasWindow()) return;
  const TTextureData* data = image->GetData();
  TColor32* pixels = nullptr;
  unsigned pitch = 0;
  if (!image->Lock(&pixels, &pitch)) {
    WriteDbg("Cannot read the cursor picture %s", data->mFileName.c_str());
    return;
  }
  const int width = int(data->mWidth), height = int(data->mHeight);
  // A TColor32 word is blue, green, red, alpha in memory: SDL's ARGB8888 on this little-endian machine.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface) {
    for (int y = 0; y < height; ++y) {
      const TColor32* from = pixels + size_t(y) * pitch;
      auto* to = reinterpret_cast<TColor32*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < width; ++x) to[x] = IsMagenta(from[x]) ? TColor32(0, 0, 0, 0) : from[x];
    }
  }
  image->Unlock();
  SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, hotSpot.x, hotSpot.y) : nullptr;
  SDL_FreeSurface(surface);
  if (!cursor) {
    WriteDbg("Cannot make a cursor of %s: %s", data->mFileName.c_str(), SDL_GetError());
    return;
  }
  SDL_SetCursor(cursor);
  if (mCursor) SDL_FreeCursor(mCursor);
  mCursor = cursor;
}

TPoint TPlatformData::GetMouse() const {
  if (!HasWindow()) return TPoint();
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return WindowToDisplay(x, y);
}

TPoint TPlatformData::WindowToDisplay(int x, int y) const {
  const TGLDisplayHandler* handler = TGLDisplayHandler::GetInstance();
  if (!handler) return TPoint(x, y);
  const TRect& output = handler->GetOutputRect();
  unsigned width = 0, height = 0;
  handler->GetDisplay(&width, &height, nullptr);
  if (output.Width() <= 0 || output.Height() <= 0 || width == 0 || height == 0) return TPoint(x, y);
  return TPoint(int(std::floor(double(x - output.left) * width / output.Width())),
                int(std::floor(double(y - output.top) * height / output.Height())));
}
