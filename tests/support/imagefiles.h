#pragma once

#include <png.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Image files made in the test, with libpng and libjpeg.

// A PNG to encode: rows hold the samples as libpng takes them (packed below 8 bits, big-endian at 16).
struct PngSpec {
  int width = 1, height = 1;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;  // a tRNS chunk for a palette image
  bool transparentColor = false;      // a tRNS chunk naming one colour of a grey or colour image
  png_color_16 transparent{};
  bool interlaced = false;
  double gamma = 0;  // a gAMA chunk when not 0
};
std::string EncodePng(const PngSpec& spec);

// An 8-bit RGBA PNG; pixel(x, y) gives red, green, blue, alpha as one 0xRRGGBBAA word.
template <class Pixel>
std::string EncodeRgbaPng(int width, int height, Pixel pixel) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) {
      const uint32_t rgba = pixel(x, y);
      for (int shift = 24; shift >= 0; shift -= 8) row.push_back(uint8_t(rgba >> shift));
    }
    spec.rows.push_back(row);
  }
  return EncodePng(spec);
}

// A baseline (or progressive) JPEG of 1 (grey), 3 (red, green, blue) or 4 (CMYK) samples a pixel, rows
// top first.
std::string EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                       int quality = 100, bool progressive = false);
// The JPEG with its last scan repeated until it has `scans` scans, as a hostile file may.
std::string WithScans(const std::string& jpeg, int scans);

// Registers blocks with the file layer as memory files under resource names, for the life of the object.
class MemoryFiles {
 public:
  MemoryFiles() = default;
  ~MemoryFiles();
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  void Add(const std::string& name, std::string bytes);

 private:
  std::map<std::string, std::string> mFiles;
};
