#pragma once

#include <string>
#include <vector>

// A spoken line as the speech synthesiser wrote it: a 16-bit PCM WAV file.
struct TRecording {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, -1..1
};

// Reads a 16-bit PCM WAV file. False, with the reason in *error, when it is not one.
bool ReadWav(const std::string& path, TRecording& recording, std::string* error);

// Makes every voice line equally loud: silence trimmed at both ends, a short fade in and out, the
// speech brought to one loudness (RMS), and the peaks held below peakDb. A silent recording ends up
// empty.
void LevelVoice(TRecording& recording, double loudnessDb, double peakDb);
