#include "render/imageload.h"

#include <algorithm>

int hmImagePitch(int width, int height) {
  const int side = std::max(width, height);
  int pitch = 1;
  while (pitch < side) pitch *= 2;
  return pitch;
}
