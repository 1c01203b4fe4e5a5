/*
 * Draws a rail from up to three textures and turns mouse positions along it into a value from 0 to
 * 1. A press on the handle sets mDragging; while it is set, each move goes through SetValue, which
 * clamps the value, places the handle and notifies the parent, until the release clears it. The
 * slider registers itself as a mouse listener while the pointer is over it or a drag is on. Sizes
 * depend on each other: the scale and the handle's picture must be in place before the thickness
 * is computed, and the handle's position follows from both window sizes.
 */
#include "widget/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/renderer.h"
#include "render/texture.h"
#include "render/vertexset.h"
#include "widget/image.h"
#include "window/message.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

namespace {

constexpr int kQuadVertices = 6;

std::shared_ptr<TTexture> Load(const str& name) {
  return TTexture::Get(name, 0);
}

}  // namespace

TWindow* TSliderDynamicCreate() {
  return new TSlider;
}

// The handle exists from the start, so the setters can use it before Init has run.
TSlider::TSlider() : mHandle(new TImage(true)) {}

TSlider::~TSlider() {
  // An adopted handle belongs to the window tree; deleting it here too would free it twice.
  if (!mHandle->GetParent()) delete mHandle;
}

void TSlider::Init(TWindowStyle& style) {
  TWindow::Init(style);
  if (mInitialised) return;
  mInitialised = true;
  const int w = style.GetInt("w", 0);
  const int h = style.GetInt("h", 0);
  // The default of -1 marks an absent key. The shape then decides: 200 by 20 is horizontal, while
  // a square slider is vertical because w must be greater than h.
  const double horizontal = style.GetNumber("hslider", -1);
  mHorizontal = horizontal >= 0 ? style.GetBool("hslider", false) : w > h;
  const str railTop = style.GetString("railtop", "");
  const str railMiddle = style.GetString("railmid", "");
  const str railBottom = style.GetString("railbot", "");
  const str image = style.GetString("sliderimage", "");
  const str rollover = style.GetString("sliderrollimage", "");
  const str name = style.GetString("name", "");
  const float scale = float(style.GetNumber("scale", 1.0));
  mOffset = style.GetInt("yoffset", 0);
  std::shared_ptr<TTexture> handle = Load(image);
  std::shared_ptr<TTexture> handleRollover = Load(rollover);
  SetName(name);
  // The texture setters below size the rail and the handle with mScale, so it has to be set first.
  mScale = scale;
  SetRailTexture(Load(railTop), Load(railMiddle), Load(railBottom));
  SetSliderTexture(std::move(handle), std::move(handleRollover));
  // The handle's travel depends on its own size, which is known only now that its picture is set.
  UpdateSliderPos();
  if (!mHandle->GetParent()) {
    AdoptChild(mHandle, true);
    SetSliderSize();
  }
}

void TSlider::SetValue(float value, bool quiet) {
  // Values outside the range stick to its ends: 1.3 becomes 1 and -0.2 becomes 0.
  mValue = std::min(1.0f, std::max(0.0f, value));
  UpdateSliderPos();
  if (!quiet) Send(TMessage::kSliderChanged);
}

void TSlider::ShowHandle(bool show) {
  const uint32_t flags = mHandle->GetFlags();
  // Only the visible flag changes; a hidden handle still counts in the thickness and still gets
  // its position.
  mHandle->SetFlags(show ? flags | kFlagVisible : flags & ~uint32_t(kFlagVisible));
}

void TSlider::SetRailTexture(std::shared_ptr<TTexture> start, std::shared_ptr<TTexture> middle,
                             std::shared_ptr<TTexture> end) {
  mRailStart = std::move(start);
  mRailMiddle = std::move(middle);
  mRailEnd = std::move(end);
  SetSliderSize();
}

void TSlider::SetSliderTexture(std::shared_ptr<TTexture> normal, std::shared_ptr<TTexture> rollover) {
  mHandleTexture = std::move(normal);
  mHandleRollover = std::move(rollover);
  // The image takes its picture's size here, which SetSliderSize then measures.
  mHandle->SetTexture(mHandleTexture, mScale);
  if (!mHandle->GetParent()) AdoptChild(mHandle, true);
  SetSliderSize();
}

void TSlider::SetSliderSize() {
  int thickness = 0;
  for (const auto* rail : {&mRailStart, &mRailMiddle, &mRailEnd}) {
    // Rail pictures lie along their height, so their width is the measure across the rail in both
    // directions.
    if (*rail) thickness = std::max(thickness, int(float((*rail)->GetWidth()) * mScale));
  }
  const int handleCross = mHorizontal ? mHandle->GetWindowHeight() : mHandle->GetWindowWidth();
  // The offset counts by its size, whichever way it points: a handle 24 across with an offset of
  // -3 needs 27, which wins over a rail 20 wide.
  thickness = std::max(thickness, handleCross + std::abs(mOffset));
  mThickness = thickness;
  // Only the side across the rail is changed; the slider's length stays as it was.
  if (mHorizontal) {
    SetWindowSize(uint32_t(GetWindowWidth()), uint32_t(thickness));
  } else {
    SetWindowSize(uint32_t(thickness), uint32_t(GetWindowHeight()));
  }
}

void TSlider::UpdateSliderPos() {
  if (mHorizontal) {
    // The handle travels the length less its own: on a slider of 200 with a handle of 20, value
    // 0.5 puts it at 90 and value 1 at 180, flush with the end.
    mHandle->SetWindowPos(int32_t(float(GetWindowWidth() - mHandle->GetWindowWidth()) * mValue), mOffset);
  } else {
    mHandle->SetWindowPos(mOffset, int32_t(float(GetWindowHeight() - mHandle->GetWindowHeight()) * mValue));
  }
}

void TSlider::MakeQuad2d(TTransformedLitVert* vertices, const TVec2& origin, const TVec2& size,
                         const TVec2& extra, const TVec2& divisor, bool swap) {
  static constexpr float kCorners[kQuadVertices][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  const TVec2 full(size.x + extra.x, size.y + extra.y);
  for (int i = 0; i < kQuadVertices; ++i) {
    const float cx = kCorners[i][0], cy = kCorners[i][1];
    TTransformedLitVert& v = vertices[i];
    v = TTransformedLitVert();
    // With swap, the picture's height runs along x. For a size of 10 by 50 at the origin, corner
    // (1,0) lands at (0,10) instead of (10,0), yet keeps its texture coordinates, and that turns
    // the picture.
    v.pos = swap ? TVec3(origin.x + cy * full.y, origin.y + cx * full.x, 0.1f)
                 : TVec3(origin.x + cx * full.x, origin.y + cy * full.y, 0.1f);
    v.w = 0.5f;
    v.diffuse = TColor32(255, 255, 255, 255);
    v.specular = TColor32(0, 0, 0, 255);
    v.uv = TVec2(cx / divisor.x, cy / divisor.y);
  }
}

int TSlider::BuildTexture(const std::shared_ptr<TTexture>& texture, int start, TTransformedLitVert* vertices,
                          bool stretch) const {
  if (!texture) return 0;
  const auto width = int(texture->GetWidth());
  TVec2 size(float(width), float(texture->GetHeight()));
  // A surface larger than its picture: the picture's own pixels fill the piece.
  const std::pair<unsigned, unsigned> surface = texture->GetInternalSize();
  // A picture 48 wide on a surface 64 wide gives a divisor of 1.333, so the coordinates end at
  // 0.75, the picture's edge.
  const TVec2 divisor(surface.first > texture->GetWidth() ? float(surface.first) / size.x : 1.0f,
                      surface.second > texture->GetHeight() ? float(surface.second) / size.y : 1.0f);
  TVec2 origin;
  int length;
  if (mHorizontal) {
    // The piece is centred across the rail: a width of 20 in a window 30 high starts at 5.
    origin = TVec2(float(start), float((GetWindowHeight() - width) / 2));
    length = GetWindowWidth();
  } else {
    origin = TVec2(float((GetWindowWidth() - width) / 2), float(start));
    length = GetWindowHeight();
  }
  if (stretch) {
    const float caps =
        (mRailStart ? float(mRailStart->GetHeight()) : 0) + (mRailEnd ? float(mRailEnd->GetHeight()) : 0);
    // The middle piece fills what the caps leave: a length of 200 with caps of 16 and 14 gives
    // 170.
    size.y = float(length) - caps;
  }
  MakeQuad2d(vertices, origin, size, TVec2(0, 0), divisor, mHorizontal);
  if (stretch) {
    // Stretched, the picture is sampled from its first to its last row's centre: filtering beyond them
    // would reach past the picture and fade the rail towards its end cap.
    const auto rows = float(texture->GetHeight());
    for (int i = 0; i < kQuadVertices; ++i) {
      TVec2& uv = vertices[i].uv;
      // Multiplying by the divisor first brings back the plain corner, 0 or 1. With 8 rows and a
      // divisor of 1, they become 0.0625 and 0.9375, the centres of the first and last row.
      uv.y = (0.5f + uv.y * divisor.y * (rows - 1)) / rows / divisor.y;
    }
  }
  return int(size.y);
}

int TSlider::DrawPiece(const std::shared_ptr<TTexture>& texture, int start, bool stretch) const {
  TTransformedLitVert vertices[kQuadVertices];
  const int length = BuildTexture(texture, start, vertices, stretch);
  // A missing piece has length 0 and draws nothing, so the next one starts in its place.
  if (!texture) return length;
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->SetBlendMode(TRenderer::kBlendNormal);
  // The swapped corners of a horizontal slider wind the other way round, so culling would drop the
  // pieces of one direction.
  renderer->SetCullMode(TRenderer::kCullNone);
  renderer->SetTexture(texture);
  const TVertexSet set(vertices, kQuadVertices);
  renderer->DrawVertices(TRenderer::kTriangleList, set);
  return length;
}

void TSlider::Draw() {
  TBegin2d begin;
  // The order matters: each piece's length tells where the next one starts.
  const int startLength = DrawPiece(mRailStart, 0, false);
  const int middleLength = DrawPiece(mRailMiddle, startLength, true);
  DrawPiece(mRailEnd, startLength + middleLength, false);
  begin.Done();
}

void TSlider::ShowRollover(bool rollover) {
  // The handle is fitted to the picture shown, so a rollover picture of another size also changes
  // the area that counts as the handle.
  mHandle->SetTexture(rollover ? mHandleRollover : mHandleTexture, mScale);
}

void TSlider::Send(int type) {
  if (TWindow* parent = GetParent()) parent->SendWindowMessage(new TMessage(type, GetName(), nullptr));
}

void TSlider::Listen(bool listen) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return;
  if (listen) {
    manager->AddMouseListener(this);
  } else {
    manager->RemoveMouseListener(this);
  }
}

bool TSlider::OnMouseDown(const TPoint& point) {
  const TRect handle = mHandle->GetRect();
  // Grabbing the handle leaves the value alone; the first move of the drag sets it.
  if (handle.Contains(point)) {
    mDragging = true;
    Listen(true);
    return true;
  }
  // With a horizontal handle from 90 to 110, a press at 40 counts as before and one at 150 as
  // after. A press beside the handle but level with it also counts as after.
  const bool before = mHorizontal ? point.x < handle.left : point.y < handle.top;
  Send(before ? TMessage::kSliderClickBefore : TMessage::kSliderClickAfter);
  return true;
}

bool TSlider::OnMouseMove(const TPoint& point) {
  // During a drag the rollover look stays, even when the pointer slips off the handle.
  ShowRollover(mHandle->GetRect().Contains(point) || mDragging);
  TRect client;
  GetClientRect(&client);
  if (client.Contains(point) || mDragging) {
    Listen(true);
  } else {
    Listen(false);
    ShowRollover(false);
  }
  if (!mDragging) return false;
  // A slider of no length has no values in between: it reads 0.
  const float length = float(mHorizontal ? GetWindowWidth() : GetWindowHeight());
  const float along = float(mHorizontal ? point.x : point.y);
  // The value is the pointer's share of the whole length: 50 of 200 gives 0.25. A handle of 20
  // then starts at 45, so it still lies under the pointer.
  SetValue(length > 0 ? along / length : 0.0f, false);
  return true;
}

bool TSlider::OnMouseUp(const TPoint& point) {
  if (!mDragging) return false;
  mDragging = false;
  ShowRollover(mHandle->GetRect().Contains(point));
  TRect client;
  GetClientRect(&client);
  // OnMouseLeave does nothing during a drag, so a release outside the slider has to end the
  // listening and the rollover look here.
  if (!client.Contains(point)) {
    Listen(false);
    ShowRollover(false);
  }
  Send(TMessage::kSliderReleased);
  return true;
}

bool TSlider::OnMouseLeave() {
  // A drag goes on outside the window; listening must last until OnMouseUp.
  if (mDragging) return true;
  ShowRollover(false);
  Listen(false);
  return true;
}
