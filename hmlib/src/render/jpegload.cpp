#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <string>

#include "core/closing.h"
#include "core/debug.h"
#include "render/imageload.h"

namespace {

constexpr long kMaxDecoderMemory = 16777216;
// A progressive file may repeat scans without end, each costing a pass over the whole picture; real
// files carry about ten.
constexpr int kMaxScans = 100;

// The library's default error handler ends the process; this one returns to the decoder.
struct TJpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  const char* fileName;
};

void WriteJpegMessage(j_common_ptr cinfo, const char* kind) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  WriteDbg("JPEG %s in %s: %s", kind, reinterpret_cast<TJpegError*>(cinfo->err)->fileName, message);
}

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  WriteJpegMessage(cinfo, "error");
  std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
}

void OnJpegWarning(j_common_ptr cinfo) {
  WriteJpegMessage(cinfo, "warning");
}

// Called by the decoder as it reads, for each row and often within a scan: stops it at the scan after
// the last one allowed, and unreported once the game closes, which needs the picture no more.
void WatchDecoding(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (TClosing::IsAsked()) std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
  const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  if (scan <= kMaxScans) return;
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  WriteDbg("JPEG error in %s: more than %d scans", error->fileName, kMaxScans);
  std::longjmp(error->jump, 1);
}

}  // namespace

bool JpegDecodeImage(const void* bytes, size_t size, const char* name, TColor32** pixels, int* width,
                     int* height, int* pitch, int* scans) {
  *pixels = nullptr;
  jpeg_decompress_struct cinfo{};
  TJpegError error;
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = OnJpegError;
  error.pub.output_message = OnJpegWarning;
  error.fileName = name;
  // What the error jump may leave behind; volatile so that the value survives it.
  TColor32* volatile buffer = nullptr;
  if (setjmp(error.jump)) {
    if (scans) *scans = cinfo.input_scan_number;
    jpeg_destroy_decompress(&cinfo);
    std::free(buffer);
    return false;
  }

  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = WatchDecoding;
  cinfo.progress = &progress;
  // A truncated file decodes as far as its data goes; an empty one fails.
  jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(bytes), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width > JDIMENSION(kMaxImageSide) || cinfo.image_height > JDIMENSION(kMaxImageSide)) {
    WriteDbg("JPEG error in %s: %ux%u pixels is larger than %d a side", name, unsigned(cinfo.image_width),
             unsigned(cinfo.image_height), kMaxImageSide);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  *width = int(cinfo.image_width);
  *height = int(cinfo.image_height);
  // Colour and grey files alike come out as blue, green, red and 255; other colour spaces fail.
  cinfo.out_color_space = JCS_EXT_BGRA;

  const int side = hmImagePitch(int(cinfo.image_width), int(cinfo.image_height));
  buffer = static_cast<TColor32*>(std::calloc(size_t(side) * size_t(side), sizeof(TColor32)));
  if (!buffer) {
    WriteDbg("JPEG error in %s: out of memory", name);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(buffer + size_t(cinfo.output_scanline) * side);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  if (scans) *scans = cinfo.input_scan_number;
  jpeg_destroy_decompress(&cinfo);

  *pixels = buffer;
  *pitch = side;
  return true;
}

bool EzJpegLoadImage(const char* fileName, TColor32** pixels, int* width, int* height, int* pitch) {
  *pixels = nullptr;
  std::string bytes;
  return ReadPictureFile(fileName, &bytes) &&
         JpegDecodeImage(bytes.data(), bytes.size(), fileName, pixels, width, height, pitch, nullptr);
}

void EzJpegFreeImage(TColor32* pixels) {
  std::free(pixels);
}
