/*
 * Times two parts of sound playback: decoding a compressed file into samples, and mixing many
 * voices into one output block. The decoding half writes a generated tone to a sandbox, then opens
 * and decodes it afresh per iteration. The mixing half opens its channels on one mixer and
 * restarts those whose end flag was raised, so the load stays steady.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "file/hmfile.h"
#include "sound/sdl/soundchannel.h"
#include "sound/sounddata.h"
#include "sound/soundmixer.h"
#include "support/filesandbox.h"
#include "support/soundfixtures.h"

namespace {

constexpr int kRate = 44100;

// Decoding one second of 44.1 kHz stereo: the time per iteration is the decode time per second of audio.
void BM_DecodeSecondOfStereo(benchmark::State& state) {
  FileSandbox sandbox;
  sandbox.Write("assets/second.ogg", EncodeOggVorbis(SineTone(kRate, 2, kRate, 441), 2, kRate));
  sandbox.Rescan();
  for (auto _ : state) {
    TSoundData data;
    TFile* file = hm_open("second.ogg", kFileRead);
    if (!file || !data.Decode(file)) {
      state.SkipWithError("cannot decode");
      break;
    }
    benchmark::DoNotOptimize(data.GetSamples());
  }
}
BENCHMARK(BM_DecodeSecondOfStereo)->Unit(benchmark::kMillisecond);

struct Voice {
  int rate, channels;
};

void RaiseFlag(void* flag) {
  *static_cast<bool*>(flag) = true;
}

// One device callback of 1,024 frames with 16 voices playing, most of them resampled.
void BM_MixSixteenVoices(benchmark::State& state) {
  const std::array<Voice, 4> kinds = {{{kRate, 2}, {22050, 1}, {48000, 2}, {22050, 2}}};
  constexpr int kVoices = 16;
  TSoundMixer mixer(kRate);
  // Growing the outer vector moves the inner ones, which keep their storage, so sample pointers
  // already given to Play stay valid.
  std::vector<std::vector<int16_t>> buffers;
  std::array<TSoundChannel, kVoices> channels;
  std::array<bool, kVoices> ended{};
  for (int i = 0; i < kVoices; ++i) {
    // With four kinds, voices 0, 4, 8 and 12 match the mixer's rate; the other twelve differ.
    const Voice& kind = kinds[i % kinds.size()];
    buffers.push_back(SineTone(5 * kind.rate, kind.channels, kind.rate, 220 + 40 * i));
    channels[i].Open(&mixer, kind.rate, kind.channels, RaiseFlag, &ended[i]);
    channels[i].SetVolume(200, 120);
    channels[i].Play(buffers[i].data(), 5 * kind.rate);
  }
  // Two samples per frame, left and right.
  std::vector<int16_t> out(2 * TSoundMixer::kBlockFrames);
  for (auto _ : state) {
    mixer.Mix(out.data(), TSoundMixer::kBlockFrames);
    benchmark::DoNotOptimize(out.data());
    for (int i = 0; i < kVoices; ++i) {
      if (!ended[i]) continue;
      ended[i] = false;
      const Voice& kind = kinds[i % kinds.size()];
      channels[i].Play(buffers[i].data(), 5 * kind.rate);
    }
  }
}
BENCHMARK(BM_MixSixteenVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
