/*
 * Draws vertex sets, quads, fills and the mouse cursor with fixed-function OpenGL, on the screen
 * or into textures. Four-corner fans gather in a batch; the setters for matrices, viewport,
 * clipping and culling flush it first, so that waiting quads are drawn with the state they were
 * added under. Submit sends the batch and other primitives alike, setting blending, texturing and
 * the projection just before drawing. Viewport and clipping changes mark the projection as not
 * loaded. A render target is drawn in the display's drawable and copied into its texture by
 * EndRenderTarget. SetDisplay has to precede drawing in a new context.
 */
#include "render/gl/gldisplayhandler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "render/displayhost.h"
#include "render/drawspec.h"
#include "render/gl/glapi.h"
#include "render/gl/gltexturedata.h"
#include "render/texture.h"
#include "render/vertexset.h"

TGLDisplayHandler* TGLDisplayHandler::mTheHandler = nullptr;

namespace {

TRect Intersection(const TRect& a, const TRect& b) {
  TRect result;
  result.Intersect(a, b);
  return result;
}

const TMat4 kIdentity;
constexpr float kPi = 3.14159265358979f;

// Textures of any size are core from OpenGL 2.0 on, and an extension before.
bool HasTexturesOfAnySize() {
  // Both strings are null without a current context. atoi stops at the dot, so "2.1" reads as 2,
  // while "1.5" leaves the decision to the extension list.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return (version && std::atoi(version) >= 2) ||
         (extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two"));
}

}  // namespace

// One draw call: primitives from vertices, through 16-bit indices when there are any.
struct TGLDisplayHandler::TPrimitives {
  GLenum mode;
  const TVertex* vertices;
  unsigned count;
  const unsigned short* indices;
  unsigned indexCount;

  // Vertices and indices are in the bound buffers, the indices from that offset.
  void Draw(size_t indexOffset) const {
    // Vertices count from 0 in both calls, as Submit has already put the batch's offset into the
    // attribute pointers.
    if (indices)
      glDrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_SHORT, TGLStreamBuffer::AsPointer(indexOffset));
    else
      glDrawArrays(mode, 0, GLsizei(count));
  }
};

TGLDisplayHandler* TGLDisplayHandler::CreateInstance() {
  mTheHandler = new TGLDisplayHandler;
  return mTheHandler;
}

TGLDisplayHandler::TGLDisplayHandler() = default;

TGLDisplayHandler::~TGLDisplayHandler() {
  // A handler that CreateInstance has since replaced must not clear its successor's registration.
  if (mTheHandler == this) mTheHandler = nullptr;
}

void TGLDisplayHandler::SetDisplay(unsigned width, unsigned height) {
  Flush();
  // A new display may come with a new context.
  mState.Forget();
  mVertexStream.Forget();
  mIndexStream.Forget();
  mSquareOnly = !HasTexturesOfAnySize();
  mOrthoNear = -1;
  mOrthoFar = 1;
  mDisplay = TGLViewport{0, 0, int32_t(width), int32_t(height)};
  PushViewport(0, 0, int(width), int(height));
  SetWorldMatrix(&kIdentity);
  SetViewMatrix(&kIdentity);
  // Needs the viewport pushed above, whose size it reads. The angle is 45 degrees in radians, and
  // an aspect of 0 takes the proportions from the visible area.
  SetPerspectiveProjection(0.1f, 1000.0f, 0.7853982f, 0.0f);
  glPolygonMode(GL_FRONT, GL_FILL);
  glEnable(GL_SCISSOR_TEST);
  glDepthFunc(GL_LEQUAL);
}

void TGLDisplayHandler::GetDisplay(unsigned* width, unsigned* height, bool* fullscreen) const {
  if (width) *width = unsigned(mDisplay.width);
  if (height) *height = unsigned(mDisplay.height);
  if (fullscreen) *fullscreen = IsFullscreen();
}

void TGLDisplayHandler::SetOutputSize(unsigned width, unsigned height) {
  Flush();
  mLetterbox.Resize(mDisplay.width, mDisplay.height, int(width), int(height));
}

bool TGLDisplayHandler::IsFullscreen() const {
  TDisplayHost* host = TDisplayHost::GetInstance();
  return host && host->IsFullscreen();
}

TPoint TGLDisplayHandler::GetMouse() const {
  TDisplayHost* host = TDisplayHost::GetInstance();
  return host ? host->GetMouse() : TPoint();
}

bool TGLDisplayHandler::BeginDraw(bool keep) {
  Flush();
  // An offscreen frame keeps its pixels by itself.
  if (keep && !mLetterbox.IsActive()) {
    // A swap leaves the back buffer undefined, so the picture to keep is fetched from the front
    // buffer, which is the one on show.
    glReadBuffer(GL_FRONT);
    glDrawBuffer(GL_BACK);
    // The copy is a pixel transfer: it must not be cut, blended or textured by the drawing state.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    // Sets the raster position directly in window coordinates, so neither the current matrices nor
    // the viewport can shift the copy.
    glWindowPos2i(mDisplay.x, mDisplay.y);
    glCopyPixels(mDisplay.x, mDisplay.y, mDisplay.width, mDisplay.height, GL_COLOR);
    glPopAttrib();
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
  }
  glClearColor(0, 0, 0, 0);
  // Only depth is cleared. The colours stay as they are until something is drawn over them, which
  // is what preserves the picture copied above.
  glClear(GL_DEPTH_BUFFER_BIT);
  return true;
}

void TGLDisplayHandler::EndDraw(bool swap) {
  // The cursor comes last, before the flush, so that it lies on top of the frame. A frame that is
  // not shown gets none.
  if (swap) DrawCursor();
  Flush();
  if (swap)
    mLetterbox.Present();
  else
    glFlush();
}

std::vector<TColor32> TGLDisplayHandler::ReadDrawable(int width, int height) {
  Flush();
  if (width <= 0 || height <= 0) return {};
  std::vector<TColor32> pixels(size_t(width) * size_t(height));
  // The picture is read from the window's own framebuffer, so whichever one is bound for reading
  // is remembered here and bound again afterwards.
  GLint frameBuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &frameBuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(frameBuffer));
  // OpenGL rows run upwards.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + ptrdiff_t(top) * width, pixels.begin() + ptrdiff_t(top + 1) * width,
                     pixels.begin() + ptrdiff_t(bottom) * width);
  return pixels;
}

void TGLDisplayHandler::SetCursor(const std::shared_ptr<TTexture>& cursor, const TPoint& hotSpot) {
  mCursor = cursor;
  mHotSpot = hotSpot;
  if (TGLTextureData* surface = TGLTextureData::Of(cursor)) surface->ProcessColor();
}

void TGLDisplayHandler::DrawCursor() {
  TDisplayHost* host = TDisplayHost::GetInstance();
  if (!mCursor || !host || !host->IsForeground() || !host->IsCursorShown() || !host->IsMouseInContent())
    return;
  TPoint mouse = GetMouse();
  TDrawSpec spec(TVec2(float(mouse.x - mHotSpot.x + 1), float(mouse.y - mHotSpot.y + 1)), 1.0f, 1.0f,
                 TDrawSpec::kUseCentre);
  TBegin2d scope;
  // The built-in cursor is a simple texture, which is never drawn as a quad otherwise.
  TTextureData* data = mCursor->GetData();
  const bool simple = data->HasFlag(TTextureData::kSimple);
  data->ClearFlag(TTextureData::kSimple);
  mCursor->DrawSprite(spec);
  if (simple) data->SetFlag(TTextureData::kSimple);
  scope.Done();
}

bool TGLDisplayHandler::Begin2d() {
  Flush();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  mBlendMode = TRenderer::kBlendNormal;
  // Has to come before the matrix calls, because LoadWorldView adds its extra turn and mirroring
  // while mIn3d is set.
  mIn3d = false;
  SetWorldMatrix(&kIdentity);
  SetViewMatrix(&kIdentity);
  return true;
}

void TGLDisplayHandler::End2d() {
  Flush();
  mIn3d = false;
  SetWorldMatrix(&kIdentity);
  SetViewMatrix(&kIdentity);
  // glClear obeys the depth mask, so leaving it off would turn the depth clear of the next
  // BeginDraw into a no-op. Depth testing, lighting and culling are not switched back on here.
  glDepthMask(GL_TRUE);
}

void TGLDisplayHandler::PushViewport(int left, int top, int right, int bottom) {
  mViewports.push_back(TGLViewport{left, top, right - left, bottom - top});
  SetViewport(left, top, right, bottom);
}

void TGLDisplayHandler::PopViewport() {
  if (mViewports.empty()) return;
  mViewports.pop_back();
  // Popping the last entry leaves the viewport in force as it is, since there is nothing beneath
  // it to return to.
  if (mViewports.empty()) return;
  const TGLViewport& v = mViewports.back();
  SetViewport(v.x, v.y, v.x + v.width, v.y + v.height);
}

// Turns a top-down y into OpenGL's bottom-up one: on a display 600 high, a box at y 100 with
// height 200 starts at 600 - 100 - 200 = 300. A render target occupies the top left of the
// drawable with its row 0 lowest, so for a target 256 high y 0 gives 344 and y counts upwards from
// there.
int TGLDisplayHandler::GLBottom(int y, int height) const {
  if (mRenderTarget) return mDisplay.height - int(mRenderTarget->GetHeight()) + y;
  return mDisplay.height - y - height;
}

void TGLDisplayHandler::SetViewport(int left, int top, int right, int bottom) {
  Flush();
  const TGLViewport viewport{left, top, right - left, bottom - top};
  // The top of the stack follows direct changes too, so a later pop returns to the viewport last
  // set at that level rather than the one first pushed.
  if (!mViewports.empty()) mViewports.back() = viewport;
  ApplyViewport(viewport);
}

void TGLDisplayHandler::ApplyViewport(const TGLViewport& viewport) {
  // The orthogonal projections are computed from the viewport, so whichever is loaded no longer
  // fits.
  mLoadedProjection = kProjectionNone;
  mViewport = viewport;
  const TRect r = viewport.AsRect();
  const int clampedLeft = std::max(r.left, 0);
  const int clampedTop = std::max(r.top, 0);
  const int width = std::min(r.right, mDisplay.width) - clampedLeft;
  const int height = std::min(r.bottom, mDisplay.height) - clampedTop;
  // A viewport wholly off the display leaves the previous glViewport in force, as negative sizes
  // are an OpenGL error. mViewport still records the rectangle asked for, unclamped.
  if (width > 0 && height > 0) glViewport(clampedLeft, GLBottom(clampedTop, height), width, height);
}

void TGLDisplayHandler::GetViewport(int* left, int* top, int* right, int* bottom) const {
  TRect v = mViewport.AsRect();
  *left = v.left;
  *top = v.top;
  *right = v.right;
  *bottom = v.bottom;
}

void TGLDisplayHandler::SetClipRectangle(const TURect& rect) {
  Flush();
  // The 2D projection is computed from the clipping rectangle as well, so it must be loaded anew
  // before the next draw.
  mLoadedProjection = kProjectionNone;
  mClipRect = rect;
  SetScissor(rect);
}

void TGLDisplayHandler::SetScissor(const TURect& rect) {
  TRect r = ToSigned(rect);
  // An inverted rectangle is an empty box, not an invalid one that would leave the old box in force.
  const int width = std::max(r.Width(), 0);
  const int height = std::max(r.Height(), 0);
  glScissor(r.left, GLBottom(r.top, height), width, height);
}

bool TGLDisplayHandler::InAlphaOnlyTarget() const {
  return mRenderTarget && mRenderTargetMode == TRenderer::kRenderTargetAlphaOnly;
}

void TGLDisplayHandler::ApplyBlendMode() {
  const bool alphaOnly = InAlphaOnlyTarget();
  switch (mBlendMode) {
    case TRenderer::kBlendNormal:
      // Draws into an alpha-only target arrive as grey with alpha 1, so a destination factor of
      // one sums them up: 0.25 over 0.5 gives 0.75, and the sum stops at 1.
      mState.SetBlending(true, GL_SRC_ALPHA, alphaOnly ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      break;
    case TRenderer::kBlendOpaque:
      mState.SetBlending(false, 0, 0);
      break;
    case TRenderer::kBlendAdditiveAlpha:
      mState.SetBlending(true, GL_SRC_ALPHA, GL_ONE);
      break;
    case TRenderer::kBlendSubtractive:
      // On the screen the destination is multiplied by one minus the source colour, so white gives
      // black and black changes nothing. In an alpha-only target the drawn alpha is added instead.
      if (alphaOnly)
        mState.SetBlending(true, GL_ONE, GL_ONE);
      else
        mState.SetBlending(true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      break;
    case TRenderer::kBlendMultiply:
      mState.SetBlending(true, GL_ZERO, GL_SRC_COLOR);
      break;
  }
}

void TGLDisplayHandler::SetCullMode(TRenderer::ECullMode mode) {
  Flush();
  mCullMode = mode;
  // Drawing into a texture is not mirrored vertically the way drawing to the screen is.
  const bool target = mRenderTarget != nullptr;
  switch (mode) {
    case TRenderer::kCullNone:
      glDisable(GL_CULL_FACE);
      break;
    case TRenderer::kCullClockwise:
      glEnable(GL_CULL_FACE);
      // OpenGL culls back faces by default, so naming counter-clockwise the front face is what
      // drops the clockwise ones.
      glFrontFace(target ? GL_CW : GL_CCW);
      break;
    case TRenderer::kCullCounterClockwise:
      glEnable(GL_CULL_FACE);
      glFrontFace(target ? GL_CCW : GL_CW);
      break;
  }
}

void TGLDisplayHandler::SetTexture(const std::shared_ptr<TTexture>& texture) {
  SetTextureData(TGLTextureData::Of(texture));
}

TTextureData* TGLDisplayHandler::NewTextureData() {
  return new TGLTextureData;
}

void TGLDisplayHandler::SetWorldMatrix(const TMat4* matrix) {
  Flush();
  mWorld = *matrix;
  LoadWorldView();
}

void TGLDisplayHandler::SetViewMatrix(const TMat4* matrix) {
  Flush();
  mView = *matrix;
  LoadWorldView();
}

void TGLDisplayHandler::LoadWorldView() {
  mWorldView = mWorld * mView;
  TMat4 loaded = mWorldView;
  // The half turn negates x and z, and the scale turns z back, which leaves x mirrored. This goes
  // into a copy, so mWorldView stays the plain product.
  if (mIn3d) {
    loaded.RotateY(kPi);
    loaded.Scale(1, 1, -1);
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(loaded.Data());
}

void TGLDisplayHandler::SetProjectionMatrix(const TMat4* matrix) {
  Flush();
  mProjection = *matrix;
  LoadProjectionMatrix();
}

void TGLDisplayHandler::LoadProjectionMatrix() {
  TMat4 loaded = mProjection;
  // In a render target y is mirrored as well, because its row 0 lies at the bottom of the area
  // drawn into, as GLBottom places it. The stored mProjection stays unmirrored and can be loaded
  // again for either case.
  loaded.Scale(-1, mRenderTarget ? -1 : 1, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(loaded.Data());
  mLoadedProjection = kProjectionMatrix;
}

void TGLDisplayHandler::SetPerspectiveProjection(float nearZ, float farZ, float fieldOfView, float aspect) {
  const TRect v = mViewport.AsRect();
  TRect r = Intersection(Intersection(v, mDisplay.AsRect()), ToSigned(mClipRect));
  // Before any clipping rectangle is set the view is the whole viewport.
  if (r.IsEmpty()) r = v;
  // With no area at all the divisions below would be by zero, so the previous projection is kept.
  if (r.IsEmpty()) return;
  // The aspect is taken as height over width: 0.75 becomes 1.333, the same sense as the quotient
  // of the visible area used for 0.
  const float a = aspect != 0 ? 1 / aspect : float(r.Width()) / float(r.Height());
  const float q = float(r.Height()) / float(v.Height());
  // Narrows the angle to the visible share of the viewport's height, so that clipping cuts the
  // picture instead of shrinking it. With half the height visible, 90 degrees becomes 2 *
  // atan(0.5), about 53 degrees.
  if (q != 1) fieldOfView = 2 * std::atan(q * std::tan(fieldOfView / 2));
  const float vw = float(v.Width()), vh = float(v.Height());
  // How far the visible area's centre lies from the viewport's, in half widths and half heights.
  // If only the left 400 of 800 pixels are visible, x is (0 - 400) / 800 = -0.5, which is 200
  // pixels to the left.
  const TVec2 offset((r.left - v.left) / vw + (r.right - v.right) / vw,
                     (r.top - v.top) / vh + (r.bottom - v.bottom) / vh);
  TMat4 projection;
  projection.OffsetPerspective(nearZ, farZ, fieldOfView, a, offset);
  SetProjectionMatrix(&projection);
}

// glOrtho multiplies the current matrix, so the caller must have selected the projection matrix
// and loaded the identity. Swapping top and bottom makes y run downwards on the screen and upwards
// in a render target.
void TGLDisplayHandler::LoadOrtho(int left, int top, int width, int height) {
  if (mRenderTarget)
    glOrtho(left, left + width, top, top + height, mOrthoFar, mOrthoNear);
  else
    glOrtho(left, left + width, top + height, top, mOrthoFar, mOrthoNear);
}

void TGLDisplayHandler::LoadViewportOrtho(const TRect& area) {
  // ApplyViewport cuts a viewport from -50 to 150 down to 0 to 150. Starting the projection at 50
  // compensates, so a point at 50 in the viewport's coordinates lands on the display's left edge.
  const TRect v = mViewport.AsRect();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A viewport starting left of or above the display keeps its own coordinates.
  if (!area.IsEmpty())
    LoadOrtho(v.left < 0 ? -v.left : 0, v.top < 0 ? -v.top : 0, area.Width(), area.Height());
}

void TGLDisplayHandler::ApplyOrthogonalProjection() {
  LoadViewportOrtho(Intersection(Intersection(mViewport.AsRect(), mDisplay.AsRect()), ToSigned(mClipRect)));
  mLoadedProjection = kProjection2d;
}

void TGLDisplayHandler::UseProjection(EProjection projection) {
  // Draws of the same kind in a row share the loaded matrix. This holds only as long as code that
  // alters the projection matrix or what it depends on also updates mLoadedProjection.
  if (projection == mLoadedProjection) return;
  switch (projection) {
    case kProjectionNone:
      break;
    case kProjectionMatrix:
      LoadProjectionMatrix();
      break;
    case kProjection2d:
      ApplyOrthogonalProjection();
      break;
    case kProjectionPixels:
      LoadViewportOrtho(Intersection(mViewport.AsRect(), mDisplay.AsRect()));
      mLoadedProjection = kProjectionPixels;
      break;
  }
}

const uint8_t* TGLDisplayHandler::MakeColorArray(const TColor32* first, unsigned strideBytes, unsigned count,
                                                 bool alphaAsGrey) {
  // The buffer is reused, so the pointer returned is good only until the next call. The stride has
  // to be a multiple of the four bytes of a colour.
  mColors.resize(size_t(count) * 4);
  const unsigned step = strideBytes / sizeof(TColor32);
  uint8_t* out = mColors.data();
  for (unsigned i = 0; i < count; ++i, out += 4) {
    const TColor32 c = first[size_t(i) * step];
    if (alphaAsGrey) {
      out[0] = out[1] = out[2] = c.Alpha();
      out[3] = 255;
    } else {
      out[0] = c.Red();
      out[1] = c.Green();
      out[2] = c.Blue();
      out[3] = c.Alpha();
    }
  }
  return mColors.data();
}

void TGLDisplayHandler::DrawVertices(TRenderer::EDrawType type, const TVertexSet& vertices) {
  Draw(type, vertices, nullptr, 0);
}

void TGLDisplayHandler::DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& vertices,
                                            const unsigned short* indices, unsigned count) {
  if (indices) Draw(type, vertices, indices, count);
}

void TGLDisplayHandler::Draw(TRenderer::EDrawType type, const TVertexSet& vertices,
                             const unsigned short* indices, unsigned count) {
  const TVertex* first = vertices.GetVertices();
  if (!first) return;
  // Quads wait in the batch, while everything else flushes it first, so primitives still reach the
  // screen in the order they were drawn.
  if (!indices && type == TRenderer::kTriangleFan && vertices.GetCount() == 4) {
    AddQuad(vertices.GetKind(), first);
    return;
  }
  Flush();
  // Indexed by the draw type, so the order here must follow EDrawType. A type outside the table is
  // drawn as points.
  static const GLenum kPrimitives[] = {GL_POINTS,    GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                                       GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
  const GLenum mode = type >= 0 && type <= TRenderer::kTriangleFan ? kPrimitives[type] : GL_POINTS;
  // Points and lines are never textured.
  const bool lines = type >= TRenderer::kPointList && type <= TRenderer::kLineStrip;
  Submit(vertices.GetKind(), TPrimitives{mode, first, vertices.GetCount(), indices, count},
         mTextureData && !lines);
}

void TGLDisplayHandler::AddQuad(TVertexSet::EKind kind, const TVertex* corners) {
  // A batch holds one vertex kind, since Submit chooses a single projection for all of it.
  if (kind != mQuads.GetKind() || mQuads.IsFull()) Flush();
  mQuads.Add(kind, corners);
}

void TGLDisplayHandler::DrawQuads() {
  Submit(mQuads.GetKind(),
         TPrimitives{GL_TRIANGLES, mQuads.GetVertices(), mQuads.GetVertexCount(), mQuads.GetIndices(),
                     mQuads.GetIndexCount()},
         mTextureData != nullptr);
  mQuads.Clear();
}

void TGLDisplayHandler::Submit(TVertexSet::EKind kind, const TPrimitives& primitives, bool textured) {
  ApplyBlendMode();
  mState.SetTexturing(textured);
  if (textured) mTextureData->Bind();
  mState.EnableVertexArrays();
  // In an alpha-only target an untextured draw writes its alpha into the colour channels; textured draws
  // get the same from the texture stage. Otherwise the colours are taken in place: a TColor32 is blue,
  // green, red, alpha in memory.
  const bool alphaAsGrey = InAlphaOnlyTarget() && !textured;
  const size_t vertexBytes = size_t(primitives.count) * sizeof(TVertex);
  const size_t colorBytes = size_t(primitives.count) * 4;
  // Room for both writes is requested at once, because the position and texture pointers refer to
  // the first write and must still be valid after the colours follow. Four vertices need 16 extra
  // bytes for grey colours.
  mVertexStream.Begin(vertexBytes + (alphaAsGrey ? colorBytes : 0));
  const size_t base = mVertexStream.Write(primitives.vertices, vertexBytes);
  glVertexPointer(3, GL_FLOAT, sizeof(TVertex), TGLStreamBuffer::AsPointer(base + offsetof(TVertex, pos)));
  glTexCoordPointer(2, GL_FLOAT, sizeof(TVertex), TGLStreamBuffer::AsPointer(base + offsetof(TVertex, uv)));
  if (alphaAsGrey)
    glColorPointer(4, GL_UNSIGNED_BYTE, 0,
                   TGLStreamBuffer::AsPointer(mVertexStream.Write(
                       MakeColorArray(&primitives.vertices->diffuse, sizeof(TVertex), primitives.count, true),
                       colorBytes)));
  else
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(TVertex),
                   TGLStreamBuffer::AsPointer(base + offsetof(TVertex, diffuse)));
  size_t indexOffset = 0;
  if (primitives.indices) {
    const size_t indexBytes = size_t(primitives.indexCount) * sizeof(unsigned short);
    mIndexStream.Begin(indexBytes);
    indexOffset = mIndexStream.Write(primitives.indices, indexBytes);
  }

  switch (kind) {
    case TVertexSet::kLit:
      // In2d is asked at submission, not when a quad was added, so a switch between 2D and 3D has
      // to flush beforehand, as Begin2d and End2d do.
      UseProjection(TRenderer::GetInstance()->In2d() ? kProjection2d : kProjectionMatrix);
      primitives.Draw(indexOffset);
      break;
    case TVertexSet::kTransformed:
      UseProjection(kProjectionPixels);
      primitives.Draw(indexOffset);
      break;
    case TVertexSet::kPreScaled:
      DrawPreScaled(primitives, indexOffset);
      break;
  }
  mVertexStream.End();
  if (primitives.indices) mIndexStream.End();
}

void TGLDisplayHandler::DrawPreScaled(const TPrimitives& primitives, size_t indexOffset) {
  // Whole-display coordinates, cut to the viewport and clipping rectangle by the scissor.
  const TRect area = mRenderTarget
                         ? TRect(0, 0, int(mRenderTarget->GetWidth()), int(mRenderTarget->GetHeight()))
                         : mDisplay.AsRect();
  const TRect cut = Intersection(mViewport.AsRect(), ToSigned(mClipRect));
  SetScissor(TURect(uint32_t(cut.left), uint32_t(cut.top), uint32_t(cut.right), uint32_t(cut.bottom)));
  const TGLViewport viewport = mViewport;
  // SetViewport and SetClipRectangle would not do here: they flush, while DrawQuads has yet to
  // clear the batch being submitted, and they overwrite the viewport and clipping rectangle that
  // are restored below.
  ApplyViewport(TGLViewport{area.left, area.top, area.Width(), area.Height()});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (!area.IsEmpty()) LoadOrtho(0, 0, area.Width(), area.Height());
  primitives.Draw(indexOffset);
  // Also marks the projection as not loaded, so the one covering the whole area, loaded here past
  // UseProjection, does not carry over to the next draw.
  ApplyViewport(viewport);
  SetScissor(mClipRect);
}

void TGLDisplayHandler::FillRect(int left, int top, int right, int bottom, const TColor& color,
                                 const std::shared_ptr<TTexture>& texture) {
  Flush();
  if (texture) {
    TGLTextureData::Of(texture)->FillRect(left, top, right, bottom, color);
    return;
  }
  const bool alphaOnly = InAlphaOnlyTarget();
  // The fill replaces the pixels; in an alpha-only target it adds its alpha.
  mState.SetTexturing(false);
  // ApplyBlendMode works from mBlendMode, so the caller's mode is put aside and restored at the
  // end.
  const TRenderer::EBlendMode savedBlendMode = mBlendMode;
  if (alphaOnly) {
    mBlendMode = TRenderer::kBlendNormal;
    ApplyBlendMode();
  } else {
    mState.SetBlending(false, 0, 0);
  }
  // Whatever the culling.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  const TRect d = mDisplay.AsRect();
  // The alpha goes into the colour channels with a source alpha of 1, the form in which an
  // alpha-only target accumulates it.
  if (alphaOnly)
    glColor4f(color.alpha, color.alpha, color.alpha, 1);
  else
    glColor4f(color.red, color.green, color.blue, color.alpha);
  if (mRenderTarget) {
    const int tw = int(mRenderTarget->GetWidth()), th = int(mRenderTarget->GetHeight());
    // The flipped projection and the flipped y values cancel out, giving the target's row 0 at the
    // bottom: in a target 256 high, rows 10 to 30 become 246 to 226 here and land 10 to 30 pixels
    // above the area's lower edge.
    glOrtho(d.left, d.left + tw, d.top + th, d.top, 1, -1);
    PushViewport(0, 0, tw, th);
    glRecti(left, th - bottom, right, th - top);
  } else {
    // Here y runs upwards, so on a display 600 high the rows 10 to 30 are drawn from 590 down to
    // 570.
    glOrtho(d.left, d.left + d.Width(), d.top, d.top + d.Height(), 1, -1);
    PushViewport(d.left, d.top, d.right, d.bottom);
    glRecti(left, d.Height() - top, right, d.Height() - bottom);
  }
  PopViewport();
  mBlendMode = savedBlendMode;
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // Brings back the enables as they stood after the mState calls above, so what mState has
  // recorded about texturing and blending still holds.
  glPopAttrib();
}

bool TGLDisplayHandler::BeginRenderTarget(const std::shared_ptr<TTexture>& texture,
                                          TRenderer::ERenderTargetMode mode) {
  Flush();
  // Must be set before the viewport is pushed, because GLBottom and the projections place things
  // differently once there is a target.
  mRenderTarget = texture;
  mRenderTargetMode = mode;
  PushViewport(0, 0, int(texture->GetWidth()), int(texture->GetHeight()));
  if (mode == TRenderer::kRenderTargetAlphaOnly) {
    // Textured draws write vertex alpha + texel alpha into red, green and blue, with alpha 1.
    static const GLfloat kWhite[4] = {1, 1, 1, 1};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kWhite);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    // The alpha drawn is summed up in the colour channels, so these have to start from zero.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
    if (mode == TRenderer::kRenderTargetFromTextureOpaque || mode == TRenderer::kRenderTargetFromTexture)
      TGLTextureData::Of(texture)->CopyPixels(0, 0, nullptr, nullptr);
  }
  // The rectangle is unchanged, but its scissor box is not: GLBottom now measures from the
  // target's row 0.
  SetClipRectangle(mClipRect);
  return true;
}

void TGLDisplayHandler::EndRenderTarget() {
  // Quads still waiting belong to the target and must be drawn before its pixels are copied, while
  // mRenderTarget is still set.
  Flush();
  if (!mRenderTarget) return;
  const std::shared_ptr<TTexture> target = mRenderTarget;
  const int tw = int(target->GetWidth()), th = int(target->GetHeight());
  switch (mRenderTargetMode) {
    case TRenderer::kRenderTargetAlphaOnly:
      CopyBackAlpha(target);
      break;
    default:
      TGLTextureData::Of(target)->Bind();
      // Reads from where GLBottom puts the target's row 0, 344 for a target 256 high on a display
      // 600 high. The rows are already in texture order and need no turning.
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, mDisplay.height - th, tw, th);
      if (mRenderTargetMode == TRenderer::kRenderTargetOpaque ||
          mRenderTargetMode == TRenderer::kRenderTargetFromTextureOpaque)
        FillOpaqueAlpha(target);
      break;
  }
  // Cleared before the clipping rectangle and viewport are set again, so that both are worked out
  // for the screen. mRenderTargetMode keeps its value and is still tested below.
  mRenderTarget.reset();
  if (mRenderTargetMode == TRenderer::kRenderTargetAlphaOnly)
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  SetClipRectangle(mClipRect);
  PopViewport();
}

void TGLDisplayHandler::FillOpaqueAlpha(const std::shared_ptr<TTexture>& texture) {
  TColor32* pixels;
  unsigned pitch;
  if (!texture->HasAlpha() || !texture->Lock(&pixels, &pitch)) return;
  for (unsigned y = 0; y < texture->GetHeight(); ++y) {
    // The pitch counts pixels, not bytes, and may exceed the width, so each row starts at y *
    // pitch.
    for (unsigned x = 0; x < texture->GetWidth(); ++x) pixels[size_t(y) * pitch + x].SetAlpha(255);
  }
  texture->Unlock();
}

void TGLDisplayHandler::CopyBackAlpha(const std::shared_ptr<TTexture>& texture) {
  if (!texture->HasAlpha()) return;
  const unsigned tw = texture->GetWidth(), th = texture->GetHeight();
  // Every colour channel holds the accumulated alpha; the first row read is texture row 0.
  std::vector<TColor32> drawn(size_t(tw) * th);
  glReadPixels(0, mDisplay.height - int(th), GLsizei(tw), GLsizei(th), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               drawn.data());
  TColor32* pixels;
  unsigned pitch;
  if (!texture->Lock(&pixels, &pitch)) return;
  // Only alpha is replaced, and the texture keeps its colours. Blue serves as well as red or
  // green, since all three hold the same sum. The pixels read back are packed at tw per row,
  // unlike the locked ones.
  for (unsigned y = 0; y < th; ++y) {
    for (unsigned x = 0; x < tw; ++x)
      pixels[size_t(y) * pitch + x].SetAlpha(drawn[size_t(y) * tw + x].Blue());
  }
  texture->Unlock();
}
