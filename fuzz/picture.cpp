/*
 * Decodes one picture through the given loader, checks its size and padding, and releases it with
 * the matching free function.
 */
#include "picture.h"

#include "fuzzfiles.h"
#include "render/imageload.h"
#include "require.h"

void DecodePicture(const char* name, const uint8_t* data, size_t size, TPictureLoad load, TPictureFree free) {
  const InputFile file(name, data, size);
  TColor32* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  if (!load(file.name(), &pixels, &width, &height, &pitch)) return;
  Require(width >= 0 && height >= 0 && pitch == hmImagePitch(width, height),
          "A %dx%d picture in a buffer of pitch %d", width, height, pitch);
  for (int y = 0; y < pitch; ++y) {
    // The buffer is a pitch by pitch square. For a 3x2 picture with pitch 4, rows 0 and 1 are
    // checked from x = 3, rows 2 and 3 from x = 0.
    for (int x = y < height ? width : 0; x < pitch; ++x) {
      Require(pixels[static_cast<size_t>(y) * pitch + x].Word() == 0,
              "Pixel %d,%d outside the %dx%d picture is not transparent black", x, y, width, height);
    }
  }
  free(pixels);
}
