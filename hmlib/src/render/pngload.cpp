/*
 * Decodes PNG data through libpng into a zeroed square buffer of four-byte pixels. The file loader
 * reads the file whole and hands its bytes to the decoder, which checks the signature, lets libpng
 * pull the rest through a read callback and has each colour type converted before it reads rows.
 * Errors that libpng raises, and those raised here through it, jump back to one place that
 * releases everything and returns false.
 */
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/closing.h"
#include "core/debug.h"
#include "render/imageload.h"

namespace {

constexpr int kSignatureSize = 8;

// A file's bytes, read from the front.
struct TByteReader {
  const unsigned char* next;
  size_t left;

  // A request for more than is left fails whole and moves nothing, so truncated data ends in a
  // libpng error.
  bool Read(void* data, size_t length) {
    if (length > left) return false;
    std::memcpy(data, next, length);
    next += length;
    left -= length;
    return true;
  }
};

void ReadFromBytes(png_structp png, png_bytep data, png_size_t length) {
  if (!static_cast<TByteReader*>(png_get_io_ptr(png))->Read(data, length)) png_error(png, "Read Error");
}

// libpng requires that its error handler does not return, hence the jump. The error pointer is the
// name given at creation, so that string must last through the decoding.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  WriteDbg("PNG error in %s: %s", static_cast<const char*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

}  // namespace

bool PngDecodeImage(const void* bytes, size_t size, const char* name, TColor32** pixels, int* width,
                    int* height, int* pitch, int* hasAlpha) {
  *pixels = nullptr;
  TByteReader reader{static_cast<const unsigned char*>(bytes), size};
  png_byte signature[kSignatureSize];
  if (!reader.Read(signature, kSignatureSize) || png_sig_cmp(signature, 0, kSignatureSize)) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(name), OnPngError, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // What the error jump may leave behind; volatile so that the values survive it.
  TColor32* volatile buffer = nullptr;
  png_bytep* volatile rows = nullptr;
  // Reached again, with a nonzero value, after a jump. Either pointer may still be null then,
  // which free accepts.
  if (setjmp(png_jmpbuf(png))) {
    std::free(buffer);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }

  // The size is checked before anything is allocated for the image.
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_read_fn(png, &reader, ReadFromBytes);
  // The reader is already past the signature, so libpng must not look for it again.
  png_set_sig_bytes(png, kSignatureSize);
  png_read_info(png, info);
  png_uint_32 imageWidth, imageHeight;
  int bitDepth, colorType;
  png_get_IHDR(png, info, &imageWidth, &imageHeight, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  *width = int(imageWidth);
  *height = int(imageHeight);

  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // A grey or colour image with one transparent colour gets alpha 0 there but counts as without alpha.
  int alpha = (colorType & PNG_COLOR_MASK_ALPHA) ? 1 : 0;
  // Gives opaque images a fourth byte of 255, so that rows have the four bytes a pixel checked
  // below.
  if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  double fileGamma;
  if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, 2.2, fileGamma);
  // An interlaced image takes seven passes over the same rows, others one.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The header's colour type cannot tell whether a palette has transparency; the converted type
  // can.
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) ? 1 : 0;
  // Keeps row writes inside the buffer: at width 300 a row takes 1200 bytes of the 2048 that a
  // side of 512 gives.
  if (png_get_rowbytes(png, info) != imageWidth * 4) png_error(png, "Unexpected pixel layout");

  const int side = hmImagePitch(int(imageWidth), int(imageHeight));
  buffer = static_cast<TColor32*>(std::calloc(size_t(side) * size_t(side), sizeof(TColor32)));
  rows = static_cast<png_bytep*>(std::malloc(imageHeight * sizeof(png_bytep)));
  if (!buffer || !rows) png_error(png, "Out of memory");
  for (png_uint_32 y = 0; y < imageHeight; ++y)
    rows[y] = reinterpret_cast<png_bytep>(buffer + size_t(y) * side);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < imageHeight; ++y) {
      // A game that closes needs the picture no more: the decoding fails, unreported.
      if (TClosing::IsAsked()) png_longjmp(png, 1);
      png_read_row(png, rows[y], nullptr);
    }
  }
  // An error in the data after the last row still fails the whole decoding.
  png_read_end(png, nullptr);

  // Only the row pointers go; the pixels pass to the caller.
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  *pixels = buffer;
  *pitch = side;
  if (hasAlpha) *hasAlpha = alpha;
  return true;
}

bool EzPngLoadImage(const char* fileName, TColor32** pixels, int* width, int* height, int* pitch,
                    int* hasAlpha) {
  *pixels = nullptr;
  std::string bytes;
  return ReadPictureFile(fileName, &bytes) &&
         PngDecodeImage(bytes.data(), bytes.size(), fileName, pixels, width, height, pitch, hasAlpha);
}

void EzPngFreeImage(TColor32* pixels) {
  std::free(pixels);
}
