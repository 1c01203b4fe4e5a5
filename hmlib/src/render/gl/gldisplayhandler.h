#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "core/mat.h"
#include "core/rect.h"
#include "render/gl/glletterbox.h"
#include "render/gl/glquadbatch.h"
#include "render/gl/glstatecache.h"
#include "render/gl/glstreambuffer.h"
#include "render/renderer.h"

class TGLTextureData;
class TTexture;
class TTextureData;
class TVertexSet;

// x, y, width, height.
struct TGLViewport {
  int32_t x = 0, y = 0, width = 0, height = 0;

  TRect AsRect() const { return TRect(x, y, x + width, y + height); }
};

// The OpenGL back end of the renderer: display size, viewport stack, scissor box, blend and cull modes,
// selected texture surface, software cursor and the active render target, turned into fixed-function
// OpenGL calls. Coordinates given to it are window pixels from the display's top-left corner, y
// downwards; it converts to OpenGL's upward y with the display height H. A render target is the region
// of the back buffer of the texture's size at the display's top-left corner (OpenGL rows H − th to
// H − 1), taken unmirrored, so that its OpenGL rows map onto texture rows in storage order.
//
// Quads (triangle fans of four vertices) are gathered and drawn together, one indexed draw for a run of
// quads of the same kind under the same state. Every change of state that would affect them, every other
// draw and every change of a texture's pixels draws them first, so order and pixels are as if each were
// drawn at once.
class TGLDisplayHandler {
 public:
  // Made by the renderer, which owns it.
  static TGLDisplayHandler* CreateInstance();
  static TGLDisplayHandler* GetInstance() { return mTheHandler; }
  ~TGLDisplayHandler();
  TGLDisplayHandler(const TGLDisplayHandler&) = delete;
  TGLDisplayHandler& operator=(const TGLDisplayHandler&) = delete;

  // Sets OpenGL up for a display of that size; the platform layer calls it after making its context
  // current, at start-up and at every display change. Each call pushes one more viewport.
  void SetDisplay(unsigned width, unsigned height);
  void GetDisplay(unsigned* width, unsigned* height, bool* fullscreen) const;
  // The size of the drawable the display is shown on; when it differs from the display's, frames are
  // drawn offscreen and shown scaled to fit, between black bars.
  void SetOutputSize(unsigned width, unsigned height);
  // Where the display lies on the drawable, in drawable pixels.
  const TRect& GetOutputRect() const { return mLetterbox.GetOutputRect(); }
  bool IsFullscreen() const;
  TPoint GetMouse() const;

  // Opens a frame: with keep, the shown frame is copied into the back buffer to start from. Only depth
  // is cleared: every frame paints over the previous content.
  bool BeginDraw(bool keep);
  // With swap, draws the software cursor and puts a scaled frame on the drawable (the platform then swaps
  // buffers); without, flushes.
  void EndDraw(bool swap);
  // The frame EndDraw put on the drawable, not yet shown: its back buffer of that size, rows from the top.
  std::vector<TColor32> ReadDrawable(int width, int height);

  // The cursor image's magenta pixels become transparent; an empty texture removes the cursor.
  void SetCursor(const std::shared_ptr<TTexture>& cursor, const TPoint& hotSpot);
  void DrawCursor();

  bool Begin2d();
  void End2d();

  void PushViewport(int left, int top, int right, int bottom);
  void PopViewport();
  void SetViewport(int left, int top, int right, int bottom);
  void GetViewport(int* left, int* top, int* right, int* bottom) const;
  void SetClipRectangle(const TURect& rect);

  // Applied at every following draw.
  void SetBlendMode(TRenderer::EBlendMode mode) {
    if (mode == mBlendMode) return;
    Flush();
    mBlendMode = mode;
  }
  TRenderer::EBlendMode GetBlendMode() const { return mBlendMode; }
  void ApplyBlendMode();
  // Drawing goes into a render target of kRenderTargetAlphaOnly, where every draw adds its alpha.
  bool InAlphaOnlyTarget() const;
  void SetCullMode(TRenderer::ECullMode mode);

  void SetTexture(const std::shared_ptr<TTexture>& texture);
  // The surface drawn by the following vertex draws, or null; texture surfaces select themselves.
  void SetTextureData(TGLTextureData* data) {
    if (data == mTextureData) return;
    Flush();
    mTextureData = data;
  }
  TGLTextureData* GetTextureData() const { return mTextureData; }
  // A new surface for a texture, owned by the caller.
  TTextureData* NewTextureData();
  // Whether texture surfaces must be square powers of two: only on an OpenGL without textures of other
  // sizes. SetDisplay asks the context; tests may force it.
  bool IsSquareOnly() const { return mSquareOnly; }
  void SetSquareOnly(bool squareOnly) { mSquareOnly = squareOnly; }

  void SetWorldMatrix(const TMat4* matrix);
  void SetViewMatrix(const TMat4* matrix);
  void SetProjectionMatrix(const TMat4* matrix);
  void SetPerspectiveProjection(float nearZ, float farZ, float fieldOfView, float aspect);
  void ApplyOrthogonalProjection();

  void DrawVertices(TRenderer::EDrawType type, const TVertexSet& vertices);
  // Draws the quads gathered so far. Code that reads pixels, or changes OpenGL state or pixels without
  // the handler, calls it first.
  void Flush() {
    if (!mQuads.IsEmpty()) DrawQuads();
  }
  // Texturing, texture binding and blending go through it.
  TGLStateCache& GetStateCache() { return mState; }
  void DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& vertices,
                           const unsigned short* indices, unsigned count);

  // With a texture, fills the rectangle of its pixels; without, fills the rectangle of the display (or of
  // the render target), replacing the pixels; in an alpha-only render target the alpha is added instead.
  void FillRect(int left, int top, int right, int bottom, const TColor& color,
                const std::shared_ptr<TTexture>& texture);

  bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, TRenderer::ERenderTargetMode mode);
  void EndRenderTarget();

  // The vertex colours as red, green, blue, alpha bytes, stepping through the vertices by the stride;
  // with alphaAsGrey, each colour becomes (alpha, alpha, alpha, 255). The array is the handler's and
  // stays valid until the next call.
  const uint8_t* MakeColorArray(const TColor32* first, unsigned strideBytes, unsigned count,
                                bool alphaAsGrey);

 private:
  // What is loaded as the OpenGL projection, for the current viewport, clip and render target.
  enum EProjection {
    kProjectionNone,    // to be loaded again
    kProjectionMatrix,  // mProjection, for lit vertices outside 2D drawing
    kProjection2d,      // ApplyOrthogonalProjection, for lit vertices in 2D drawing
    kProjectionPixels,  // viewport pixels 1:1, for transformed vertices
  };
  struct TPrimitives;

  TGLDisplayHandler();

  // The OpenGL row of window row y + height, that is the bottom of a rectangle of that height at y.
  int GLBottom(int y, int height) const;
  void SetScissor(const TURect& rect);
  // Makes the viewport current in OpenGL, leaving the stack alone.
  void ApplyViewport(const TGLViewport& viewport);
  void LoadWorldView();
  void LoadProjectionMatrix();
  // An orthographic projection of the rectangle, y downwards on screen and upwards in a render target.
  void LoadOrtho(int left, int top, int width, int height);
  // The projection of area, a part of the viewport, in viewport coordinates.
  void LoadViewportOrtho(const TRect& area);
  void UseProjection(EProjection projection);
  void Draw(TRenderer::EDrawType type, const TVertexSet& vertices, const unsigned short* indices,
            unsigned count);
  void AddQuad(TVertexSet::EKind kind, const TVertex* corners);
  void DrawQuads();
  // Draws under the current state, in the space of the vertex kind.
  void Submit(TVertexSet::EKind kind, const TPrimitives& primitives, bool textured);
  void DrawPreScaled(const TPrimitives& primitives, size_t indexOffset);
  void FillOpaqueAlpha(const std::shared_ptr<TTexture>& texture);
  void CopyBackAlpha(const std::shared_ptr<TTexture>& texture);

  std::vector<TGLViewport> mViewports;
  TGLViewport mViewport{0, 0, 320, 240};
  TGLViewport mDisplay{0, 0, 320, 240};
  TGLTextureData* mTextureData = nullptr;
  std::shared_ptr<TTexture> mCursor;
  TPoint mHotSpot;
  float mOrthoNear = -1, mOrthoFar = 1;
  TRenderer::ECullMode mCullMode = TRenderer::kCullNone;
  TMat4 mWorld, mView, mProjection, mWorldView;
  bool mSquareOnly = true;
  TRenderer::EBlendMode mBlendMode = TRenderer::kBlendNormal;
  TURect mClipRect;
  std::shared_ptr<TTexture> mRenderTarget;
  TRenderer::ERenderTargetMode mRenderTargetMode = TRenderer::kRenderTargetOpaque;
  EProjection mLoadedProjection = kProjectionNone;
  bool mIn3d = true;
  std::vector<uint8_t> mColors;
  TGLLetterbox mLetterbox;
  TGLQuadBatch mQuads;
  TGLStateCache mState;
  TGLStreamBuffer mVertexStream{TGLStreamBuffer::kVertices};
  TGLStreamBuffer mIndexStream{TGLStreamBuffer::kIndices};

  static TGLDisplayHandler* mTheHandler;
};
