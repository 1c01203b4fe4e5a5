#pragma once

#include "core/rect.h"

// What the renderer and the OpenGL display handler need of the platform layer, which owns the window and
// its OpenGL context. The platform layer registers its one host at start-up.
class TDisplayHost {
 public:
  virtual ~TDisplayHost() = default;

  // The registered host, or null while there is none.
  static TDisplayHost* GetInstance() { return mInstance; }
  static void SetInstance(TDisplayHost* host) { mInstance = host; }
  // A registered host with an OpenGL context: without one, nothing may call OpenGL, so textures in video
  // memory are refused before their pictures are even read.
  static bool HasDrawingContext() { return mInstance && mInstance->HasContext(); }

  // The host's window has its OpenGL context; a display that draws nothing has none.
  virtual bool HasContext() const { return true; }

  // Makes the OpenGL context current and opens a frame in the display handler; false: the frame must
  // not be drawn.
  virtual bool BeginDraw(bool keep) = 0;
  // Closes the frame in the display handler and, when swap is set, shows it.
  virtual void EndDraw(bool swap) = 0;

  virtual bool IsFullscreen() const = 0;
  virtual bool IsForeground() const = 0;
  // Whether the engine's own cursor is to be shown at all.
  virtual bool IsCursorShown() const = 0;
  // The mouse position in window coordinates.
  virtual TPoint GetMouse() const = 0;

  // The mouse lies inside the display handler's current viewport.
  bool IsMouseInContent() const;

 private:
  static TDisplayHost* mInstance;
};

// A display that draws nothing, for running the engine's and the game's code without a window (tests,
// tools): every frame is skipped, and only textures kept in main memory load.
class TNullDisplayHost : public TDisplayHost {
 public:
  bool HasContext() const override { return false; }
  bool BeginDraw(bool) override { return false; }
  void EndDraw(bool) override {}
  bool IsFullscreen() const override { return false; }
  bool IsForeground() const override { return true; }
  bool IsCursorShown() const override { return false; }
  TPoint GetMouse() const override { return TPoint(); }
};
