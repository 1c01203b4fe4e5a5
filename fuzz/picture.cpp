#include "picture.h"

#include <cstdio>
#include <cstdlib>

#include "fuzzfiles.h"
#include "render/imageload.h"

void DecodePicture(const char* name, const uint8_t* data, size_t size, TPictureLoad load, TPictureFree free) {
  const InputFile file(name, data, size);
  TColor32* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  if (!load(file.name(), &pixels, &width, &height, &pitch)) return;
  if (width < 0 || height < 0 || pitch != hmImagePitch(width, height)) {
    std::fprintf(stderr, "A %dx%d picture in a buffer of pitch %d\n", width, height, pitch);
    std::abort();
  }
  for (int y = 0; y < pitch; ++y) {
    for (int x = y < height ? width : 0; x < pitch; ++x) {
      if (pixels[static_cast<size_t>(y) * pitch + x].Word() != 0) {
        std::fprintf(stderr, "Pixel %d,%d outside the %dx%d picture is not transparent black\n", x, y, width,
                     height);
        std::abort();
      }
    }
  }
  free(pixels);
}
