/*
 * Turns the bytes of a WAV file into interleaved floats, then evens out the loudness of the
 * result. The reader walks the chunks until it reaches samples whose format it already knows, and
 * fills the recording that the leveller later edits in place. Levelling trims first, then fades,
 * then measures, so the gain is worked out from the samples that are kept.
 */
#include "voice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "render.h"

namespace {

// Builds a little-endian value; the uint8_t casts stop bytes above 127 from sign-extending into
// the higher bits. The caller must make sure that four bytes exist at the offset.
uint32_t U32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}
uint16_t U16(const std::string& bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

}  // namespace

bool ReadWav(const std::string& path, TRecording& recording, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    *error = "not a WAV file";
    return false;
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    // espeak-ng streams its output and leaves the data size at 0xFFFFFFFF: take what is there.
    const size_t size = std::min<size_t>(U32(bytes, at + 4), bytes.size() - at - 8);
    const size_t body = at + 8;
    if (id == "fmt " && size >= 16) {
      if (U16(bytes, body) != 1 || U16(bytes, body + 14) != 16) {
        *error = "only 16-bit PCM is read";
        return false;
      }
      recording.channels = U16(bytes, body + 2);
      recording.rate = static_cast<int>(U32(bytes, body + 4));
      // A data chunk is taken only once this is true, which also keeps the division by channels
      // below from dividing by zero.
      haveFormat = recording.channels > 0 && recording.rate > 0;
    } else if (id == "data" && haveFormat) {
      recording.samples.clear();
      for (size_t i = 0; i + 1 < size; i += 2) {
        recording.samples.push_back(static_cast<int16_t>(U16(bytes, body + i)) / 32768.0f);
      }
      // Drops a trailing partial frame: 7 stereo samples become 6.
      recording.samples.resize(recording.samples.size() / recording.channels * recording.channels);
      return true;
    }
    // Chunks are padded to an even length, so an odd size skips one more byte.
    at = body + size + (size & 1);
  }
  *error = haveFormat ? "no samples" : "no format chunk";
  return false;
}

void LevelVoice(TRecording& recording, double loudnessDb, double peakDb) {
  std::vector<float>& samples = recording.samples;
  const int channels = recording.channels;
  const float threshold = 0.01f;
  auto loud = [&](float sample) { return std::fabs(sample) > threshold; };
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  if (first == samples.end()) {
    samples.clear();  // nothing was said
    return;
  }
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
  // Keep a breath of room around the words, whole frames only.
  const size_t margin = static_cast<size_t>(recording.rate * 0.02) * channels;
  // Rounding down keeps the channels aligned. In stereo at 44100 Hz the margin is 1764 samples, so
  // a first loud sample at 5001 gives 3237, then 3236.
  const size_t begin =
      std::max<ptrdiff_t>(0, (first - samples.begin()) - ptrdiff_t(margin)) / channels * channels;
  const size_t end = std::min(samples.size(), size_t(last - samples.begin()) + margin);
  samples = std::vector<float>(samples.begin() + begin, samples.begin() + end);

  const size_t frames = samples.size() / channels;
  // At most half the frames, so the two ramps never overlap in a very short line.
  const size_t fade = std::min(frames / 2, static_cast<size_t>(recording.rate * 0.01));
  for (size_t i = 0; i < fade; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[i * channels + c] *= float(i) / fade;
      samples[(frames - 1 - i) * channels + c] *= float(i) / fade;
    }
  }

  double energy = 0;
  size_t voiced = 0;
  for (float sample : samples) {
    // Quiet samples are left out, so long pauses don't lower the RMS and raise the gain.
    if (loud(sample)) energy += double(sample) * sample, ++voiced;
  }
  const double rms = std::sqrt(energy / std::max<size_t>(voiced, 1));
  // With loudnessDb -20 and an RMS of 0.05, the gain is 0.1 / 0.05 = 2.
  const double gain = std::pow(10.0, loudnessDb / 20.0) / std::max(rms, 1e-6);
  float peak = 0;
  for (float& sample : samples) peak = std::max(peak, std::fabs(sample *= float(gain)));
  if (peak > std::pow(10.0, peakDb / 20.0)) NormalisePeak(samples, peakDb);
}
