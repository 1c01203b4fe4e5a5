/*
 * Sizes the decoders' square pixel buffers and loads whole picture files.
 */
#include "render/imageload.h"

#include <algorithm>

#include "file/file.h"

int hmImagePitch(int width, int height) {
  const int side = std::max(width, height);
  // A 300 by 200 image gives 512.
  int pitch = 1;
  while (pitch < side) pitch *= 2;
  return pitch;
}

bool ReadPictureFile(const char* fileName, std::string* bytes) {
  TFile file;
  return fileName && file.Open(fileName, kFileRead) && file.ReadWhole(*bytes);
}
