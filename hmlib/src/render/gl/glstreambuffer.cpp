/*
 * Serves one draw at a time: Begin, a Write for each piece, the draw itself with the returned
 * offsets, then End.
 */
#include "render/gl/glstreambuffer.h"

#include <algorithm>
#include <cstddef>

#include "render/gl/glapi.h"

namespace {

constexpr size_t kFirstCapacity = 64 * 1024;

}  // namespace

TGLStreamBuffer::TGLStreamBuffer(EContent content)
    : mTarget(content == kVertices ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER) {}

TGLStreamBuffer::~TGLStreamBuffer() {
  if (mName == 0) return;
  GLuint name = mName;
  glDeleteBuffers(1, &name);
}

void TGLStreamBuffer::Begin(size_t bytes) {
  if (mName == 0) {
    GLuint name;
    glGenBuffers(1, &name);
    mName = name;
    mCapacity = 0;
  }
  glBindBuffer(mTarget, mName);
  if (bytes > mCapacity) {
    // Capacity at least doubles, so slowly growing draws seldom reallocate: from 65536, a need of
    // 70000 gives 131072.
    mCapacity = std::max({kFirstCapacity, 2 * mCapacity, bytes});
    glBufferData(mTarget, GLsizeiptr(mCapacity), nullptr, GL_STREAM_DRAW);
  }
  mUsed = 0;
}

size_t TGLStreamBuffer::Write(const void* data, size_t bytes) {
  const size_t offset = mUsed;
  glBufferSubData(mTarget, GLintptr(offset), GLsizeiptr(bytes), data);
  mUsed += bytes;
  return offset;
}

void TGLStreamBuffer::End() {
  glBindBuffer(mTarget, 0);
}

void TGLStreamBuffer::Forget() {
  // Only the name is dropped; the next Begin sees 0, makes a new buffer and resets the capacity.
  if (mName != 0 && !glIsBuffer(mName)) mName = 0;
}
