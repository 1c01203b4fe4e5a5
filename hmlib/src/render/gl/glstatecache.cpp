/*
 * Compares each setting with the remembered one and calls OpenGL only on a difference; a fresh
 * cache holds markers for unknown, so first settings go through.
 */
#include "render/gl/glstatecache.h"

#include "render/gl/glapi.h"

void TGLStateCache::SetTexturing(bool on) {
  if (mTexturing == int8_t(on)) return;
  if (on)
    glEnable(GL_TEXTURE_2D);
  else
    glDisable(GL_TEXTURE_2D);
  mTexturing = on;
}

void TGLStateCache::BindTexture(unsigned id) {
  if (mBoundTexture == id) return;
  glBindTexture(GL_TEXTURE_2D, id);
  mBoundTexture = id;
}

void TGLStateCache::ForgetTexture(unsigned id) {
  // OpenGL may give the freed name to a new texture, whose first bind would be skipped if the old
  // entry stayed.
  if (mBoundTexture == id) mBoundTexture = 0;
}

void TGLStateCache::SetBlending(bool on, unsigned source, unsigned destination) {
  if (mBlending != int8_t(on)) {
    if (on)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    mBlending = on;
  }
  // Factors have no effect while blending is off, so they wait until it is on.
  if (!on || (source == mBlendSource && destination == mBlendDestination)) return;
  glBlendFunc(source, destination);
  mBlendSource = source;
  mBlendDestination = destination;
}

void TGLStateCache::EnableVertexArrays() {
  if (mVertexArrays) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  mVertexArrays = true;
}

void TGLStateCache::Forget() {
  *this = TGLStateCache();
}
