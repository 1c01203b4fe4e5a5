#pragma once

#include <cstdint>
#include <memory>

#include "core/vec.h"
#include "particle/particlerenderer.h"

struct TTransformedLitVert;

// Draws every particle as a screen-space quad: position, up vector, scale, colour and frame from the
// first ten floats of its record (the particle library's standard members), all quads of a system in
// one indexed triangle draw (several above 16,384 particles, so that indices stay 16-bit). The vertex
// and index buffers are shared by all 2D particle renderers: they grow to twice the largest system drawn
// and stay until the last renderer goes.
class T2dParticleRenderer : public TParticleRenderer {
 public:
  static constexpr int kPrototypeSize = 10;
  static constexpr unsigned kQuadsPerDraw = 16384;

  T2dParticleRenderer();
  ~T2dParticleRenderer() override;
  T2dParticleRenderer(const T2dParticleRenderer&) = delete;
  T2dParticleRenderer& operator=(const T2dParticleRenderer&) = delete;

  void Draw(const TVec3& origin, float alpha, const TParticleRecordList& live, int records) override;
  // The quads take the texture's size at scale 1 and show its image (which need not fill the texture's
  // surface); an empty texture draws untextured quads of the size before.
  void SetTexture(const std::shared_ptr<TTexture>& texture) override;
  // "blendmode" selects the blend mode (negative values select 0); other names are ignored.
  void SetRendererOption(const str& name, const float (&value)[4]) override;
  const float* GetPrototypeParticle() const override { return mPrototype; }
  int GetPrototypeParticleSize() const override { return kPrototypeSize; }

  // The four vertices of a record, for the whole texture or for the texture coordinates t0 to t1.
  void MakeQuad2di(TTransformedLitVert* vertices, const float* record, const TVec3& origin,
                   float alpha) const;
  void MakeQuad2diuv(TTransformedLitVert* vertices, const float* record, const TVec3& origin, const TVec2& t0,
                     const TVec2& t1, float alpha) const;

  unsigned GetBlendMode() const { return mBlendMode; }
  const TVec2& GetQuadSize() const { return mQuadSize; }
  // The shared buffers' sizes, in vertices and indices.
  static unsigned GetVertexBufferSize() { return mVertBufferSize; }
  static unsigned GetIndexCount() { return mIndexCount; }

 private:
  // Makes the shared buffers big enough for the records.
  static void Reserve(unsigned records);

  unsigned mBlendMode = 0;
  TVec2 mQuadSize{1, 1};
  TVec2 mImageCorner{1, 1};  // the texture coordinates of the image's bottom-right corner
  float mPrototype[kPrototypeSize] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
  std::shared_ptr<TTexture> mTexture;

  static std::unique_ptr<TTransformedLitVert[]> mVertBuffer;
  static unsigned mVertBufferSize;
  static std::unique_ptr<uint16_t[]> mIndices;
  static unsigned mIndexCount;
  static int mParticleSystems;
};
