#pragma once

#include <cstddef>

// A buffer object that vertex or index data pass through on their way to a draw. Drawn from client
// memory, OpenGL copies them into fresh memory of its own at every draw; written here, they go into
// storage made once and kept, grown only when a draw needs more.
class TGLStreamBuffer {
 public:
  enum EContent { kVertices, kIndices };

  explicit TGLStreamBuffer(EContent content);
  ~TGLStreamBuffer();
  TGLStreamBuffer(const TGLStreamBuffer&) = delete;
  TGLStreamBuffer& operator=(const TGLStreamBuffer&) = delete;

  // Binds the buffer with room for the bytes of a draw's pieces, to be written from its beginning.
  void Begin(size_t bytes);
  // Copies the bytes behind the pieces written since Begin and returns their offset in the buffer.
  // Pieces lie back to back, so each keeps the alignment the pieces before it leave.
  size_t Write(const void* data, size_t bytes);
  // An offset as the pointer arguments of the array and draw calls take it while the buffer is bound.
  static const void* AsPointer(size_t offset) { return reinterpret_cast<const void*>(offset); }
  // Unbinds the buffer, so that nothing else reads its client pointers as offsets into it.
  void End();
  // The context may be new: a buffer object it does not know is made again.
  void Forget();

 private:
  unsigned mTarget;
  unsigned mName = 0;
  size_t mCapacity = 0;
  size_t mUsed = 0;
};
