/*
 * Loads a list of points from a shape file and uses it to place particles, turning and scaling the
 * whole shape over a set duration. The constructor reads the points and builds the two curves
 * once. Process then samples both curves at the particle's share of the duration, picks a point by
 * index and pushes the resulting x and y.
 */
#include "toolkit/particle/scaleandrotateshape.h"

#include "toolkit/util/catmullrom.h"
#include "toolkit/util/interpolate.h"
#include "xml/xmlnode.h"

namespace KParticle {

ShapeMap::ShapeMap(const str& fileName) {
  TXmlNode document;
  document.ParseFile(fileName.c_str());
  TXmlNode* shape = document.GetChild("shape");
  if (!shape) return;
  shape->ResetChildren();
  str name;
  TXmlNode* child = nullptr;
  while (shape->GetNextChild(name, child)) {
    if (name == "point") {
      mPoints.emplace_back(child->GetAttribute("x").to_float(), child->GetAttribute("y").to_float());
    }
  }
}

TVec2 ShapeMap::GetPoint(unsigned i) const {
  // Without this check the modulo below would divide by zero.
  if (mPoints.empty()) return {};
  return mPoints[i % mPoints.size()];
}

TVec2 ShapeMap::GetPoint(unsigned i, const TMat3& m) const {
  return GetPoint(i) * m;
}

FScaleAndRotateShape::FScaleAndRotateShape(const str& shapeFile, uint32_t duration)
    : mShape(std::make_unique<ShapeMap>(shapeFile)), mDuration(duration) {
  const float turnFrom = -3.14f;
  const float turnTo = 3.14f;
  mRotation = std::make_unique<KLinearInterpolate>(1, &turnFrom, &turnTo);
  const float scales[3] = {0.1f, 0.8f, 0.1f};
  const float lengths[3] = {0.5f, 0.5f, 0.0f};
  mScale = std::make_unique<CatmullRom>(3, scales, lengths);
}

FScaleAndRotateShape::~FScaleAndRotateShape() = default;

// Two, to match the x and y that Process pushes.
uint8_t FScaleAndRotateShape::GetReturnSize(int, const uint8_t*) {
  return 2;
}

bool FScaleAndRotateShape::Process(TParticleState& particle, TParticleMachineState& machine) {
  if (machine.mNumArgs != 2 || (machine.GetWidth(0) != 1 && machine.GetWidth(1) != 1)) return false;
  if (mShape->NumPoints() == 0) return false;
  const float index = *machine.GetReal(0);
  // A duration of 0 has every particle past its end.
  float t = mDuration == 0 ? 2.0f : *machine.GetReal(1) / float(mDuration);
  // With a duration of 2000 a time of 2500 gives 1.25: the particle is marked dead, yet a place is
  // still pushed, the one at t = 1.
  if (t > 1) {
    particle.mAlive = false;
    t = 1;
  }
  const float scale = mScale->GetValue(t);
  TMat3 m;
  m.Rotate(mRotation->GetValue(uint16_t(0), t));
  m.Scale(scale);
  // Negative, huge and not-a-number indices take the first point.
  const unsigned k = index > 0 && index < 4294967296.0f ? unsigned(index) % mShape->NumPoints() : 0;
  // The offset is added after the matrix, so it grows with the shape but does not turn with it: at
  // a scale of 0.5 it is (-200, 150).
  const TVec2 place = mShape->GetPoint(k, m) + TVec2(-400, 300) * scale;
  const float values[2] = {place.x, place.y};
  return machine.Push(values, 2);
}

}  // namespace KParticle
