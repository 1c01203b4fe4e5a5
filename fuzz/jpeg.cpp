// JPEG pictures through the image decoder.
#include "picture.h"
#include "render/imageload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodePicture("fuzz.jpg", data, size, EzJpegLoadImage, EzJpegFreeImage);
  return 0;
}
