// PNG pictures through the image decoder.
#include "picture.h"
#include "render/imageload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodePicture(
      "fuzz.png", data, size,
      [](const char* name, TColor32** pixels, int* width, int* height, int* pitch) {
        // The null fills a sixth parameter that TPictureLoad lacks; without captures, the lambda
        // converts to that plain function pointer.
        return EzPngLoadImage(name, pixels, width, height, pitch, nullptr);
      },
      EzPngFreeImage);
  return 0;
}
