#pragma once

#include <cstdint>
#include <memory>

#include "core/vec.h"
#include "window/window.h"

class TImage;
class TSlider;
class TTexture;
struct TTransformedLitVert;
TWindow* TSliderDynamicCreate();

// The standard slider: a rail of a start cap, a middle piece stretched to the slider's length and an
// end cap, with a handle that moves along it. Its value runs from 0 to 1. Dragging the handle sends the
// slider-changed message to the parent at once, releasing it the slider-released message; a press on
// the rail beside the handle sends a rail-click message and leaves the value alone. Rail pictures lie
// along their height; a horizontal slider draws them turned.
class TSlider : public TWindow {
  HM_CREATABLE_WINDOW(TSlider, TWindow)

 public:
  TSlider();
  ~TSlider() override;

  // Reads the slider's keys once; a later Init reads only the window's own.
  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  float GetValue() const { return mValue; }
  // Clamps the value to 0..1 and moves the handle; unless quiet, tells the parent (even when the value
  // stayed the same).
  void SetValue(float value, bool quiet);
  void ShowHandle(bool show);
  void SetRailTexture(std::shared_ptr<TTexture> start, std::shared_ptr<TTexture> middle,
                      std::shared_ptr<TTexture> end);
  void SetSliderTexture(std::shared_ptr<TTexture> normal, std::shared_ptr<TTexture> rollover);
  // The thickness across the rail: the widest rail picture, or the handle and its offset when larger.
  void SetSliderSize();
  void UpdateSliderPos();
  bool IsHorizontal() const { return mHorizontal; }
  TImage* GetHandle() const { return mHandle; }

  // Fills six vertices, two triangles over the corners (0,0), (1,0), (0,1), (1,0), (1,1), (0,1) of a
  // quad at the origin of size + extra; swap exchanges x and y. Texture coordinates are the corner
  // divided by the divisor.
  static void MakeQuad2d(TTransformedLitVert* vertices, const TVec2& origin, const TVec2& size,
                         const TVec2& extra, const TVec2& divisor, bool swap);

 private:
  // The vertices of one rail piece starting at start along the rail; its length, 0 without a texture.
  int BuildTexture(const std::shared_ptr<TTexture>& texture, int start, TTransformedLitVert* vertices,
                   bool stretch) const;
  // Draws one rail piece; its length.
  int DrawPiece(const std::shared_ptr<TTexture>& texture, int start, bool stretch) const;
  void ShowRollover(bool rollover);
  void Send(int type);
  void Listen(bool listen);

  bool mDragging = false;
  bool mInitialised = false;
  TImage* mHandle;  // owned here until adopted
  std::shared_ptr<TTexture> mHandleTexture;
  std::shared_ptr<TTexture> mHandleRollover;
  std::shared_ptr<TTexture> mRailStart;
  std::shared_ptr<TTexture> mRailMiddle;
  std::shared_ptr<TTexture> mRailEnd;
  float mValue = 0;
  float mScale = 1;
  int32_t mOffset = 0;
  int32_t mThickness = 0;
  bool mHorizontal = false;
};
