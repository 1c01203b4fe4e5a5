/*
 * Makes sound data in memory for tests: a sine tone, its encoding as Ogg Vorbis, and copies of an
 * Ogg file with a header field altered. The encoder feeds samples to libvorbis and gathers the
 * finished pages in a string. The altering functions share one pass that splits a file into pages,
 * edits them and joins them again with fresh checksums.
 */
#include "support/soundfixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

std::vector<int16_t> SineTone(int frames, int channels, int rate, double frequency, int amplitude) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // At a rate of 44100 and a frequency of 441 a period is 100 frames, so frame 25 holds the
    // positive peak, the amplitude itself.
    const auto s = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i) * channels + c] = s;
  }
  return out;
}

namespace {

void AppendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), page.header_len);
  out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

void PutLittleEndian(unsigned char* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The file with each page (the last one marked) handed to edit, and its checksum made again.
std::string EditOggPages(const std::string& ogg, const std::function<void(ogg_page&, bool last)>& edit) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(ogg.size()));
  std::memcpy(buffer, ogg.data(), ogg.size());
  ogg_sync_wrote(&sync, static_cast<long>(ogg.size()));
  std::vector<ogg_page> pages;
  // The pages point into the sync state's buffer and do not own their bytes, so edits happen in
  // place and the state is cleared only after the last page is copied out.
  for (ogg_page page; ogg_sync_pageout(&sync, &page) == 1;) pages.push_back(page);
  std::string out;
  for (ogg_page& page : pages) {
    edit(page, &page == &pages.back());
    // The checksum covers header and body, so it comes after the edit; a reader drops a page whose
    // checksum does not match.
    ogg_page_checksum_set(&page);
    AppendPage(out, page);
  }
  ogg_sync_clear(&sync);
  return out;
}

}  // namespace

std::string WithSampleRate(const std::string& ogg, uint32_t rate) {
  // Only the first page holds the identification header, whose rate starts at byte 1 + 6 + 4 + 1 =
  // 12 of the body.
  bool first = true;
  return EditOggPages(ogg, [&](ogg_page& page, bool) {
    // The identification header: type, "vorbis", version, channels, then the rate.
    if (first) PutLittleEndian(page.body + 12, rate, 4);
    first = false;
  });
}

std::string WithLastGranule(const std::string& ogg, int64_t granule) {
  return EditOggPages(ogg, [&](ogg_page& page, bool last) {
    // The granule position takes 8 bytes from byte 6 of the page header, after the four-byte
    // capture pattern, the version and the flags.
    if (last) PutLittleEndian(page.header + 6, static_cast<uint64_t>(granule), 8);
  });
}

std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  // Settings that the encoder refuses give an empty string.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::string out;
  ogg_page page;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);

  const size_t frames = samples.size() / channels;
  constexpr size_t kChunk = 1024;
  bool ended = false;
  size_t done = 0;
  while (!ended) {
    // 2500 frames go in as 1024, 1024 and 452, then a count of 0 tells the encoder to finish, and
    // the page with the end-of-stream flag ends the loop.
    const size_t n = std::min(kChunk, frames - done);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0 marks the end
    done += n;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }

  // The block and the analysis state refer to the info, so they are cleared before it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
