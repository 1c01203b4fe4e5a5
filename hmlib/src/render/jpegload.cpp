#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "core/debug.h"
#include "file/hmfile.h"
#include "render/imageload.h"

namespace {

constexpr size_t kInputBufferSize = 4096;
constexpr long kMaxDecoderMemory = 16777216;
// A progressive file may repeat scans without end, each costing a pass over the whole picture; real
// files carry about ten.
constexpr int kMaxScans = 100;

// The library's standard stdio source, reading through the file layer.
struct TFileSource {
  jpeg_source_mgr pub;
  TFile* file;
  JOCTET* buffer;
  boolean startOfFile;
};

void init_source_tfile(j_decompress_ptr cinfo) {
  reinterpret_cast<TFileSource*>(cinfo->src)->startOfFile = TRUE;
}

boolean fill_input_buffer_tfile(j_decompress_ptr cinfo) {
  TFileSource* source = reinterpret_cast<TFileSource*>(cinfo->src);
  size_t count = hm_read(source->file, source->buffer, kInputBufferSize);
  if (count == 0) {
    if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // A truncated file decodes as far as its data goes.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = count;
  source->startOfFile = FALSE;
  return TRUE;
}

void skip_input_data_tfile(j_decompress_ptr cinfo, long count) {
  if (count < 1) return;
  jpeg_source_mgr* source = cinfo->src;
  while (count > long(source->bytes_in_buffer)) {
    count -= long(source->bytes_in_buffer);
    fill_input_buffer_tfile(cinfo);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= size_t(count);
}

void term_source_tfile(j_decompress_ptr) {}

void jpeg_stdio_src_tfile(j_decompress_ptr cinfo, TFile* file) {
  if (!cinfo->src) {
    TFileSource* source = static_cast<TFileSource*>(
        (*cinfo->mem->alloc_small)(j_common_ptr(cinfo), JPOOL_PERMANENT, sizeof(TFileSource)));
    source->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(j_common_ptr(cinfo), JPOOL_PERMANENT, kInputBufferSize * sizeof(JOCTET)));
    cinfo->src = &source->pub;
  }
  TFileSource* source = reinterpret_cast<TFileSource*>(cinfo->src);
  source->pub.init_source = init_source_tfile;
  source->pub.fill_input_buffer = fill_input_buffer_tfile;
  source->pub.skip_input_data = skip_input_data_tfile;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = term_source_tfile;
  source->file = file;
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
}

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

// Called by the decoder as it reads; stops it at the scan after the last one allowed.
void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  if (scan <= kMaxScans) return;
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  WriteDbg("JPEG error in %s: more than %d scans", error->fileName, kMaxScans);
  std::longjmp(error->jump, 1);
}

// Decodes the JPEG file open in file; name is for messages. On failure everything allocated is released.
bool JpegLoadImage(TFile* file, const char* name, TColor32** pixels, int* width, int* height, int* pitch) {
  jpeg_decompress_struct cinfo{};
  TJpegError error;
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = OnJpegError;
  error.pub.output_message = OnJpegWarning;
  error.fileName = name;
  // What the error jump may leave behind; volatile so that the value survives it.
  TColor32* volatile buffer = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(buffer);
    return false;
  }

  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  cinfo.progress = &progress;
  jpeg_stdio_src_tfile(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width > JDIMENSION(kMaxImageSide) || cinfo.image_height > JDIMENSION(kMaxImageSide)) {
    WriteDbg("JPEG error in %s: %ux%u pixels is larger than %d a side", name, unsigned(cinfo.image_width),
             unsigned(cinfo.image_height), kMaxImageSide);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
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
  *width = int(cinfo.image_width);
  *height = int(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);

  *pixels = buffer;
  *pitch = side;
  return true;
}

}  // namespace

bool EzJpegLoadImage(const char* fileName, TColor32** pixels, int* width, int* height, int* pitch) {
  *pixels = nullptr;
  if (!fileName) return false;
  TFile* file = hm_open(fileName, kFileRead);
  if (!file) return false;
  const bool decoded = JpegLoadImage(file, fileName, pixels, width, height, pitch);
  hm_close(file);
  return decoded;
}

void EzJpegFreeImage(TColor32* pixels) {
  std::free(pixels);
}
