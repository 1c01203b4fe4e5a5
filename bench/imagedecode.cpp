// PNG and JPEG decoding through the file layer, per megapixel of image.
#include <benchmark/benchmark.h>

#include <vector>

#include "render/imageload.h"
#include "support/imagefiles.h"

namespace {

constexpr int kSide = 1024;

uint32_t Photo(int x, int y) {
  // Packs red in the top byte down to an opaque alpha in the lowest: at x 16, y 3 red is 121,
  // green 48 >> 4 = 3 and blue 19.
  return uint32_t((x * 7 + y * 3) & 0xFF) << 24 | uint32_t((x * y) >> 4 & 0xFF) << 16 |
         uint32_t((x ^ y) & 0xFF) << 8 | 0xFF;
}

// A 1024x1024 photograph-like image as a PNG and a JPEG, registered once.
MemoryFiles& Images() {
  static MemoryFiles files;
  static bool made = false;
  if (!made) {
    files.Add("bench.png", EncodeRgbaPng(kSide, kSide, Photo));
    std::vector<uint8_t> samples;
    samples.reserve(size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const uint32_t rgba = Photo(x, y);
        samples.insert(samples.end(), {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8)});
      }
    files.Add("bench.jpg", EncodeJpeg(kSide, kSide, 3, samples, 90));
    made = true;
  }
  return files;
}

void ReportPerMegapixel(benchmark::State& state) {
  // An iteration decodes 1.048576 megapixels; the rate flag divides the total by the elapsed time
  // and the invert flag turns that into seconds per megapixel, so a 10 ms decode shows about 9.5
  // ms.
  state.counters["per_megapixel"] =
      benchmark::Counter(double(kSide) * kSide / 1e6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DecodePng(benchmark::State& state) {
  // Called ahead of the loop so that encoding the files is not timed.
  Images();
  for (auto _ : state) {
    TColor32* pixels;
    int width, height, pitch;
    if (!EzPngLoadImage("bench.png", &pixels, &width, &height, &pitch, nullptr))
      return state.SkipWithError("PNG decoding failed");
    // Freed on each pass so that memory does not grow with the iterations; the time it takes
    // counts in the result.
    EzPngFreeImage(pixels);
  }
  ReportPerMegapixel(state);
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  Images();
  for (auto _ : state) {
    TColor32* pixels;
    int width, height, pitch;
    if (!EzJpegLoadImage("bench.jpg", &pixels, &width, &height, &pitch))
      return state.SkipWithError("JPEG decoding failed");
    EzJpegFreeImage(pixels);
  }
  // A failed decode returns before this, so it reports no figure per megapixel.
  ReportPerMegapixel(state);
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
