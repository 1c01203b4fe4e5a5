#pragma once

#include <string>
#include <vector>

// What a sound description says: global settings, instruments and the notes they play.

enum class EWave { kSine, kTriangle, kSquare, kSaw, kNoise, kPluck, kFm };
enum class EFilter { kNone, kLowpass, kHighpass, kBandpass };

struct TInstrument {
  std::string name;
  EWave wave = EWave::kSine;
  // Envelope, seconds and a level 0..1.
  double attack = 0.003, decay = 0.1, sustain = 0.7, release = 0.05;
  double bendSemitones = 0, bendSeconds = 0;  // pitch glide from the note's start
  double vibratoRate = 0, vibratoCents = 0;
  double tremoloRate = 0, tremoloDepth = 0;
  double detuneCents = 0;                        // a second oscillator this far above, for a chorus
  double fmRatio = 2, fmIndex = 0, fmDecay = 0;  // the modulator's frequency ratio, depth, depth fall-off
  double damping = 0.5;                          // pluck: how fast the string loses its brightness, 0..1
  EFilter filter = EFilter::kNone;
  double cutoff = 1000, cutoffEnd = 0, cutoffSeconds = 0, resonance = 0.7;
  double gainDb = 0;
  double pan = 0;  // -1 left .. 1 right
};

struct TNote {
  int instrument = 0;
  double start = 0;     // seconds
  double duration = 0;  // seconds the key is held
  double frequency = 0;
  double velocity = 1;
};

struct TScore {
  int sampleRate = 44100;
  int channels = 1;
  double tempo = 120;  // beats a minute
  int stepsPerBeat = 4;
  double stepSeconds = 0;  // when set, the length of one step instead of tempo and steps
  double length = 0;       // seconds; 0 = as long as the parts (loop) or the notes and their release
  double partsLength = 0;  // seconds up to the end of the longest part
  double peakDb = -3;
  bool loop = false;  // the tail wraps to the start, for a seamless loop of exactly the length
  double reverbMix = 0, reverbRoom = 0.5;
  double quality = 0.4;  // Vorbis variable bit rate quality
  std::vector<TInstrument> instruments;
  std::vector<TNote> notes;

  double StepSeconds() const { return stepSeconds > 0 ? stepSeconds : 60.0 / tempo / stepsPerBeat; }
};

// Reads a description; on failure returns false with "line N: what" in *error.
bool ParseScore(const std::string& text, TScore& score, std::string* error);
