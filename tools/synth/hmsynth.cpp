// Makes the game's sounds as Ogg Vorbis files.
//   hmsynth SCORE.synth OUT.ogg      plays a sound description (notes, instruments, envelopes)
//   hmsynth --voice IN.wav OUT.ogg   levels a spoken line (from espeak-ng) and encodes it
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "oggwrite.h"
#include "render.h"
#include "score.h"
#include "voice.h"

namespace {

// Every voice line ends up equally loud, and quieter at its peaks than the effects.
constexpr double kVoiceLoudnessDb = -17;
constexpr double kVoicePeakDb = -3;
constexpr double kVoiceQuality = 0.3;

int Usage() {
  std::fprintf(stderr, "usage: hmsynth SCORE.synth OUT.ogg\n       hmsynth --voice IN.wav OUT.ogg\n");
  return 2;
}

int Score(const char* scorePath, const char* outPath) {
  std::ifstream in(scorePath);
  if (!in) {
    std::fprintf(stderr, "hmsynth: cannot read %s\n", scorePath);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  TScore score;
  std::string error;
  if (!ParseScore(text.str(), score, &error)) {
    std::fprintf(stderr, "%s: %s\n", scorePath, error.c_str());
    return 1;
  }
  const std::vector<float> samples = RenderScore(score);
  if (samples.empty()) {
    std::fprintf(stderr, "%s: the sound is empty (no notes and no length)\n", scorePath);
    return 1;
  }
  return WriteOggVorbis(outPath, samples, score.channels, score.sampleRate, score.quality) ? 0 : 1;
}

int Voice(const char* wavPath, const char* outPath) {
  TRecording recording;
  std::string error;
  if (!ReadWav(wavPath, recording, &error)) {
    std::fprintf(stderr, "hmsynth: %s: %s\n", wavPath, error.c_str());
    return 1;
  }
  LevelVoice(recording, kVoiceLoudnessDb, kVoicePeakDb);
  if (recording.samples.empty()) {
    std::fprintf(stderr, "hmsynth: %s holds only silence\n", wavPath);
    return 1;
  }
  return WriteOggVorbis(outPath, recording.samples, recording.channels, recording.rate, kVoiceQuality) ? 0
                                                                                                       : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--voice") == 0) return Voice(argv[2], argv[3]);
  if (argc == 3 && argv[1][0] != '-') return Score(argv[1], argv[2]);
  return Usage();
}
