#pragma once

#include <memory>
#include <vector>

#include "core/color.h"
#include "core/rect.h"
#include "render/vertexset.h"

class TGLDisplayHandler;
class TTexture;

// The drawing state callers see; the OpenGL state lives in the display handler.
struct TRendererData {
  std::shared_ptr<TTexture> mTexture;  // selected for the following vertex draws
  std::vector<TURect> mClipStack;      // the top entry is in force
  bool mIn2d = false;
  bool mInDraw = false;  // a frame or a render target is open
  bool mInRenderTarget = false;
};

// The single object through which everything on screen is drawn. It keeps the state callers see and
// checks the order of calls; every drawing operation goes on to the OpenGL display handler, which it
// owns. A frame is opened with BeginDraw and closed with EndDraw; 2D drawing happens between Begin2d and
// End2d; drawing into a texture (BeginRenderTarget ... EndRenderTarget) happens outside frames.
class TRenderer {
 public:
  // The primitive drawn from a vertex set; any other value draws points.
  enum EDrawType {
    kPointList = 1,
    kLineList = 2,
    kLineStrip = 3,
    kTriangleList = 4,
    kTriangleStrip = 5,
    kTriangleFan = 6,
  };
  enum EBlendMode {
    kBlendNormal = 0,         // source × source alpha + destination × (1 − source alpha)
    kBlendOpaque = 1,         // no blending
    kBlendAdditiveAlpha = 2,  // source × source alpha added to the destination
    kBlendSubtractive = 3,    // destination × (1 − source colour)
    kBlendMultiply = 4,       // destination × source colour
  };
  // Windings are as seen on screen.
  enum ECullMode {
    kCullNone = 1,
    kCullClockwise = 2,
    kCullCounterClockwise = 3,
  };
  // How a render target starts and how its result is stored in the texture.
  enum ERenderTargetMode {
    kRenderTargetOpaque = 0,             // start from the frame buffer; store with alpha 255
    kRenderTargetKeepAlpha = 1,          // start from the frame buffer; store unchanged
    kRenderTargetFromTextureOpaque = 2,  // start from the texture's pixels; store with alpha 255
    kRenderTargetFromTexture = 3,        // start from the texture's pixels; store unchanged
    kRenderTargetAlphaOnly = 4,          // every draw adds its alpha; only the texture's alpha is replaced
  };

  // The renderer, made with its display handler on first use.
  static TRenderer* GetInstance();
  // Whether the renderer has been made (and not shut down since), without making it.
  static bool HasInstance() { return mInstance != nullptr; }
  // Destroys the renderer and its display handler; a later GetInstance makes new ones.
  static void ShutDown();

  bool BeginDraw(bool keep);
  void EndDraw(bool swap);
  bool InDraw() const { return mData.mInDraw || mData.mInRenderTarget; }
  // The frames begun so far.
  unsigned GetFrameCount() const { return mFrames; }

  bool Begin2d();
  void End2d();
  bool In2d() const { return mData.mIn2d; }

  void DrawVertices(EDrawType type, const TVertexSet& vertices);
  void DrawIndexedVertices(EDrawType type, const TVertexSet& vertices, const unsigned short* indices,
                           unsigned count);

  // Selects the texture of the following vertex draws; a simple texture or an empty pointer selects none.
  void SetTexture(const std::shared_ptr<TTexture>& texture);
  TTexture* GetTexture() const { return mData.mTexture.get(); }
  void SetBlendMode(EBlendMode mode);
  EBlendMode GetBlendMode() const;
  // Drawing goes into a render target of kRenderTargetAlphaOnly.
  bool InAlphaOnlyTarget() const;
  void SetCullMode(ECullMode mode);

  // Viewports are left, top, right, bottom in display coordinates.
  void PushViewport(const TRect& viewport);
  void PopViewport();
  void GetViewport(TRect* viewport) const;

  // Callers intersect a pushed rectangle with the one below themselves. The bottom entry is never popped.
  void PushClippingRectangle(const TURect& rect);
  void PopClippingRectangle();
  void SetClippingRectangle(const TURect& rect);
  TURect GetClippingRectangle() const;

  // With a texture, fills the rectangle of the texture's pixels; without, fills the rectangle relative to
  // the current viewport, cut to it, replacing the pixels. Coordinates are taken as signed.
  void FillRect(const TURect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture = nullptr);

  // Redirects drawing into the texture. Refused outside of a plain state: inside a frame, inside another
  // render target, or for a simple texture.
  bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, ERenderTargetMode mode);
  void EndRenderTarget();

  // Whether texture surfaces must be square powers of two, as the display handler found OpenGL.
  bool GetTextureSquareFlag() const;

  TGLDisplayHandler* GetDisplayHandler() const { return mDisplay.get(); }

 private:
  TRenderer();
  ~TRenderer();
  bool CheckIn2d(const char* operation) const;

  TRendererData mData;
  unsigned mFrames = 0;
  std::unique_ptr<TGLDisplayHandler> mDisplay;

  static TRenderer* mInstance;
};

// Opens 2D drawing unless it is already open, and closes it in Done only when it opened it.
class TBegin2d {
 public:
  TBegin2d() : mBegan(TRenderer::GetInstance()->Begin2d()) {}
  void Done();

 private:
  bool mBegan;
};
