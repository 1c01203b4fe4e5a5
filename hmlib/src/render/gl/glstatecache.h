#pragma once

#include <cstdint>

// The OpenGL state that drawing sets again and again, remembered so that setting it to the value it
// already has makes no call: texturing, the bound texture, blending and the client vertex arrays. Code
// that changes such state without the cache (or a new context) must call Forget.
class TGLStateCache {
 public:
  void SetTexturing(bool on);
  void BindTexture(unsigned id);
  // The texture object is being deleted: OpenGL then has texture 0 bound in its place.
  void ForgetTexture(unsigned id);
  // Blending off, or on with the source and destination factors.
  void SetBlending(bool on, unsigned source, unsigned destination);
  // Vertex, texture-coordinate and colour arrays stay on: nothing else draws from arrays.
  void EnableVertexArrays();
  void Forget();

 private:
  static constexpr int8_t kUnknown = -1;
  static constexpr unsigned kUnknownName = ~0u;

  int8_t mTexturing = kUnknown;
  int8_t mBlending = kUnknown;
  bool mVertexArrays = false;
  unsigned mBoundTexture = kUnknownName;
  unsigned mBlendSource = kUnknownName, mBlendDestination = kUnknownName;
};
