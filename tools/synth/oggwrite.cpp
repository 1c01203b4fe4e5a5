/*
 * Encodes samples held in memory into an Ogg Vorbis file. WriteOggVorbis sets up the encoder,
 * writes the three header packets, then feeds the samples in chunks; after each chunk Drain moves
 * whatever is ready from blocks to packets to pages and on to the file. The encoder state lives in
 * one object whose destructor cleans up on every return, and a failed write stops the loops
 * through one flag.
 */
#include "oggwrite.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// The encoder's state, cleared in the order libvorbis asks for.
struct TVorbisEncoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set once dsp, block and stream are initialised; if the encoder refuses the format, the
  // destructor must leave those three alone.
  bool started = false;

  TVorbisEncoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~TVorbisEncoder() {
    if (started) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

bool WritePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, file) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, file) == static_cast<size_t>(page.body_len);
}

// Hands the analysed blocks to the stream and writes every finished page.
bool Drain(TVorbisEncoder& encoder, std::FILE* file) {
  ogg_packet packet;
  ogg_page page;
  // Blocks come out only when enough samples have gathered, so a call may write nothing.
  while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
    // With no packet passed here, the result goes through the bitrate calls below, which hand out
    // the packets.
    vorbis_analysis(&encoder.block, nullptr);
    vorbis_bitrate_addblock(&encoder.block);
    while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet)) {
      ogg_stream_packetin(&encoder.stream, &packet);
      // Only full pages come out here; the remainder waits in the stream for later packets or the
      // final flush.
      while (ogg_stream_pageout(&encoder.stream, &page)) {
        if (!WritePage(file, page)) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    double quality) {
  TVorbisEncoder encoder;
  if (vorbis_encode_init_vbr(&encoder.info, channels, rate, static_cast<float>(quality)) != 0) {
    std::fprintf(stderr, "hmsynth: the Vorbis encoder refuses %d channels at %d Hz\n", channels, rate);
    return false;
  }
  vorbis_comment_add_tag(&encoder.comment, "ENCODER", "hmsynth");
  vorbis_analysis_init(&encoder.dsp, &encoder.info);
  vorbis_block_init(&encoder.dsp, &encoder.block);
  ogg_stream_init(&encoder.stream, 0x484d5359);  // a fixed serial number keeps builds reproducible
  encoder.started = true;

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    std::fprintf(stderr, "hmsynth: cannot write %s\n", path.c_str());
    return false;
  }
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&encoder.stream, &header);
  ogg_stream_packetin(&encoder.stream, &commentHeader);
  ogg_stream_packetin(&encoder.stream, &codeHeader);
  ogg_page page;
  // Flushing forces the headers onto pages of their own, because Vorbis audio has to begin on a
  // fresh page.
  bool written = true;
  while (written && ogg_stream_flush(&encoder.stream, &page)) written = WritePage(file.get(), page);

  const size_t frames = samples.size() / channels;
  constexpr size_t kChunk = 4096;
  for (size_t done = 0; written && done < frames; done += kChunk) {
    // 10000 frames go in as 4096, 4096 and 1808.
    const size_t count = std::min(kChunk, frames - done);
    float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c];
    }
    vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
    written = Drain(encoder, file.get());
  }
  // A count of zero tells libvorbis that the input has ended, so the last Drain also gets the
  // remaining blocks.
  vorbis_analysis_wrote(&encoder.dsp, 0);
  written = written && Drain(encoder, file.get());
  while (written && ogg_stream_flush(&encoder.stream, &page)) written = WritePage(file.get(), page);
  // Closing writes out buffered data and can fail, so it is checked here; release() keeps the
  // pointer from closing the file a second time.
  if (!written || std::fclose(file.release()) != 0) {
    std::fprintf(stderr, "hmsynth: %s was not written completely\n", path.c_str());
    return false;
  }
  return true;
}
