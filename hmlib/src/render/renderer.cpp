/*
 * Passes drawing calls on to the OpenGL display handler and keeps the state that decides whether
 * they are let through. Frames go through the display host, while vertex drawing must lie between
 * Begin2d and End2d and is otherwise logged and dropped. A render target takes the place of a
 * frame, so it cannot begin inside one. The selected texture and the stack of clipping rectangles
 * are kept here as well, and the handler is told when they change.
 */
#include "render/renderer.h"

#include <algorithm>

#include "core/debug.h"
#include "render/displayhost.h"
#include "render/gl/gldisplayhandler.h"
#include "render/texture.h"

TRenderer* TRenderer::mInstance = nullptr;

// Made at the first call; a call after ShutDown makes a new one.
TRenderer* TRenderer::GetInstance() {
  if (!mInstance) mInstance = new TRenderer;
  return mInstance;
}

void TRenderer::ShutDown() {
  delete mInstance;
  mInstance = nullptr;
}

TRenderer::TRenderer() : mDisplay(TGLDisplayHandler::CreateInstance()) {}

TRenderer::~TRenderer() = default;

// The frame is counted even when drawing could not begin.
bool TRenderer::BeginDraw(bool keep) {
  TDisplayHost* host = TDisplayHost::GetInstance();
  if (!host) WriteDbg("BeginDraw called without a display");
  mData.mInDraw = host && host->BeginDraw(keep);
  ++mFrames;
  return mData.mInDraw;
}

void TRenderer::EndDraw(bool swap) {
  mData.mInDraw = false;
  if (TDisplayHost* host = TDisplayHost::GetInstance()) host->EndDraw(swap);
}

bool TRenderer::Begin2d() {
  if (mData.mIn2d) {
    WriteDbg("Begin2d called when already in Begin2d state");
    return false;
  }
  // When the handler refuses, the state stays closed, and an End2d would only be logged.
  mData.mIn2d = mDisplay->Begin2d();
  return mData.mIn2d;
}

void TRenderer::End2d() {
  if (!mData.mIn2d) {
    WriteDbg("End2d called when not in Begin2d state");
    return;
  }
  mDisplay->End2d();
  mData.mIn2d = false;
}

bool TRenderer::CheckIn2d(const char* operation) const {
  if (!mData.mIn2d) WriteDbg("%s called when not in Begin2d or Begin3d state", operation);
  return mData.mIn2d;
}

void TRenderer::DrawVertices(EDrawType type, const TVertexSet& vertices) {
  if (CheckIn2d("DrawVertices")) mDisplay->DrawVertices(type, vertices);
}

void TRenderer::DrawIndexedVertices(EDrawType type, const TVertexSet& vertices, const unsigned short* indices,
                                    unsigned count) {
  if (CheckIn2d("DrawIndexedVertices")) mDisplay->DrawIndexedVertices(type, vertices, indices, count);
}

void TRenderer::SetTexture(const std::shared_ptr<TTexture>& texture) {
  // A simple texture cannot be selected and counts as none. The handler is called only when the
  // selection really changes.
  const bool selectable = texture && !texture->IsSimple();
  if ((selectable ? texture.get() : nullptr) == mData.mTexture.get()) return;
  mData.mTexture = selectable ? texture : nullptr;
  mDisplay->SetTexture(mData.mTexture);
}

void TRenderer::SetBlendMode(EBlendMode mode) {
  mDisplay->SetBlendMode(mode);
}

TRenderer::EBlendMode TRenderer::GetBlendMode() const {
  return mDisplay->GetBlendMode();
}

bool TRenderer::InAlphaOnlyTarget() const {
  return mDisplay->InAlphaOnlyTarget();
}

void TRenderer::SetCullMode(ECullMode mode) {
  mDisplay->SetCullMode(mode);
}

void TRenderer::PushViewport(const TRect& viewport) {
  mDisplay->PushViewport(viewport.left, viewport.top, viewport.right, viewport.bottom);
}

void TRenderer::PopViewport() {
  mDisplay->PopViewport();
}

void TRenderer::GetViewport(TRect* viewport) const {
  mDisplay->GetViewport(&viewport->left, &viewport->top, &viewport->right, &viewport->bottom);
}

// The new rectangle replaces the outer one as it is; it is not cut to it.
void TRenderer::PushClippingRectangle(const TURect& rect) {
  mData.mClipStack.push_back(rect);
  mDisplay->SetClipRectangle(rect);
}

void TRenderer::PopClippingRectangle() {
  // The bottom rectangle is never popped, so there is one to return to. A single push onto an
  // empty stack therefore stays in force after its pop.
  if (mData.mClipStack.size() <= 1) return;
  mData.mClipStack.pop_back();
  mDisplay->SetClipRectangle(mData.mClipStack.back());
}

// Changes the top entry in place, so a later pop still returns to the rectangle beneath it.
void TRenderer::SetClippingRectangle(const TURect& rect) {
  if (mData.mClipStack.empty())
    mData.mClipStack.push_back(rect);
  else
    mData.mClipStack.back() = rect;
  mDisplay->SetClipRectangle(rect);
}

TURect TRenderer::GetClippingRectangle() const {
  return mData.mClipStack.empty() ? TURect() : mData.mClipStack.back();
}

// With a texture the rectangle reaches the handler unchanged. Without one it is relative to the
// viewport and cut to it: in a viewport from (100, 50) to (300, 250), the rectangle (10, 10) to
// (250, 40) moves to (110, 60) to (350, 90) and is filled up to x 300.
void TRenderer::FillRect(const TURect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture) {
  TRect r = ToSigned(rect);
  if (texture) {
    mDisplay->FillRect(r.left, r.top, r.right, r.bottom, color, texture);
    return;
  }
  TRect viewport;
  GetViewport(&viewport);
  r = TRect(r.left + viewport.left, r.top + viewport.top, r.right + viewport.left, r.bottom + viewport.top);
  r.Intersect(r, viewport);
  if (!r.IsEmpty()) mDisplay->FillRect(r.left, r.top, r.right, r.bottom, color, nullptr);
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, ERenderTargetMode mode) {
  if (!texture || texture->IsSimple() || mData.mInDraw || mData.mInRenderTarget) return false;
  bool began = mDisplay->BeginRenderTarget(texture, mode);
  mData.mInRenderTarget = began;
  // An open target counts as drawing too, until EndRenderTarget clears both flags.
  mData.mInDraw = began;
  return began;
}

void TRenderer::EndRenderTarget() {
  if (!mData.mInRenderTarget) return;
  mDisplay->EndRenderTarget();
  mData.mInRenderTarget = false;
  mData.mInDraw = false;
}

bool TRenderer::GetTextureSquareFlag() const {
  return mDisplay->IsSquareOnly();
}

void TBegin2d::Done() {
  // Ends the 2D state at most once, so repeated calls do nothing.
  if (!mBegan) return;
  TRenderer::GetInstance()->End2d();
  mBegan = false;
}
