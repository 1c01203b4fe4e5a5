#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/mat.h"
#include "core/str.h"
#include "core/vec.h"
#include "particle/particlefunction.h"

class CatmullRom;
class KLinearInterpolate;

namespace KParticle {

// The points of a shape file: <shape><point x="..." y="..."/>...</shape>, in file order.
class ShapeMap {
 public:
  // A file that cannot be read, or has no "shape", gives no points.
  explicit ShapeMap(const str& fileName);

  unsigned NumPoints() const { return unsigned(mPoints.size()); }
  // Point i, the index taken modulo the count; (0, 0) for a shape without points.
  TVec2 GetPoint(unsigned i) const;
  // Point i transformed by m as the row (x, y, 1).
  TVec2 GetPoint(unsigned i, const TMat3& m) const;

 private:
  std::vector<TVec2> mPoints;
};

// "fScaleAndRotateShape" (index, time in ms): the particle's place on a shape that turns half a turn each
// way and grows from 0.1 to 0.8 and back over the duration, drifting toward (-400, 300) as it grows.
// Particles whose time passes the duration end, placed at its end. One instance serves one system
// (TLuaParticleSystem::AdoptFunctionInstance); a shape without points places nothing.
class FScaleAndRotateShape : public TParticleFunction {
 public:
  FScaleAndRotateShape(const str& shapeFile, uint32_t duration);
  ~FScaleAndRotateShape() override;

  uint8_t GetReturnSize(int count, const uint8_t* widths) override;
  bool Process(TParticleState& particle, TParticleMachineState& machine) override;

 private:
  std::unique_ptr<ShapeMap> mShape;
  std::unique_ptr<KLinearInterpolate> mRotation;
  std::unique_ptr<CatmullRom> mScale;
  uint32_t mDuration;
};

}  // namespace KParticle
