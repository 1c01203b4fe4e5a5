/*
 * Encodes PNG and JPEG images in memory and keeps such blocks registered with the file layer. The
 * PNG writer appends to a string through a callback, while libjpeg fills a buffer of its own that
 * is copied out at the end. WithScans works on finished JPEG bytes, without decoding them.
 */
#include "support/imagefiles.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>

#include "file/file.h"

namespace {

// libpng calls this for each piece of output; the io pointer is the string handed to
// png_set_write_fn.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

}  // namespace

std::string EncodePng(const PngSpec& spec) {
  std::string bytes;
  // Made before the error jump point, which skips destructors.
  std::vector<png_bytep> rows;
  // Only pointers are gathered, so spec must hold at least height rows, each long enough for its
  // width and format.
  for (const std::vector<uint8_t>& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error inside libpng jumps back here, and the caller gets an empty string along with the
  // test failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "cannot encode the PNG fixture";
    return std::string();
  }
  png_set_write_fn(png, &bytes, AppendToString, nullptr);
  png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
  if (!spec.paletteAlpha.empty())
    png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
  if (spec.transparentColor)
    png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16p>(&spec.transparent));
  if (spec.gamma != 0) png_set_gAMA(png, info, spec.gamma);
  // Damaged files are fixtures too: palette indices beyond the palette are written as given.
  png_set_check_for_invalid_index(png, 0);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                       int quality, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  // A null buffer makes libjpeg allocate one with malloc, which is why it is released with free
  // below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality and progression
  // come after, since the defaults would overwrite them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // With width 4 and 3 components, row 2 starts at sample 24. Writing a line advances
    // next_scanline, which ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(cinfo.next_scanline) * width * components]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Buffer and size are final only once compression has finished.
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

std::string WithScans(const std::string& jpeg, int scans) {
  constexpr unsigned char kStartOfScan = 0xDA;
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(jpeg[at]); };
  size_t lastScan = 0, lastScanEnd = 0;
  int count = 0;
  // Markers after the start of image: 0xFF, a code, a 16-bit big-endian length; a scan's coded data
  // follows its header up to the next marker that is neither a stuffed 0xFF nor a restart.
  for (size_t at = 2; at + 4 <= jpeg.size() && byte(at + 1) != JPEG_EOI;) {
    // The length counts its own two bytes but not the marker's: at 2 with length 16, the next
    // marker is at 20.
    size_t next = at + 2 + (byte(at + 2) << 8 | byte(at + 3));
    if (byte(at + 1) == kStartOfScan) {
      // Restart codes are 0xD0 to 0xD7: 0xD3 & 0xF8 gives 0xD0 and is passed over, while 0xD9
      // gives 0xD8 and ends the scan.
      while (next + 1 < jpeg.size() &&
             !(byte(next) == 0xFF && byte(next + 1) != 0 && (byte(next + 1) & 0xF8) != 0xD0)) {
        ++next;
      }
      lastScan = at;
      lastScanEnd = next;
      ++count;
    }
    at = next;
  }
  // A file with 2 scans and a request for 5 gets 3 copies of the second, placed before whatever
  // followed it. With enough scans already, or none at all, the bytes come back unchanged.
  std::string out = jpeg.substr(0, lastScanEnd);
  for (; count < scans; ++count) out += jpeg.substr(lastScan, lastScanEnd - lastScan);
  return out + jpeg.substr(lastScanEnd);
}

MemoryFiles::~MemoryFiles() {
  // The strings are still alive here, as the map is destroyed after this body.
  for (const auto& file : mFiles) TFile::AddMemoryFile(file.first.c_str(), nullptr, 0);
}

void MemoryFiles::Add(const std::string& name, std::string bytes) {
  // Map entries do not move when others are added, so the registered pointer stays valid; adding a
  // name again replaces its bytes and registers the new ones.
  std::string& stored = mFiles[name] = std::move(bytes);
  TFile::AddMemoryFile(name.c_str(), stored.data(), unsigned(stored.size()));
}
