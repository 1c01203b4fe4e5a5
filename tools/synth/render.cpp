/*
 * Synthesises a score into one interleaved buffer. RenderScore sizes the buffer, lets RenderNote
 * add each note through its own oscillators, filter and envelope, and then applies the reverb, the
 * loop fold or end fade, and the peak scaling, in that order. Oscillator, filter and reverb
 * objects carry state from sample to sample, so each must be fed its samples in time order. Noise
 * seeds come from the note's position in the score, which makes equal scores give equal noise.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTail = 2.5;  // seconds of reverb and release rendered past the last note

// Amplitude decibels: 0 gives 1, -20 gives 0.1 and -6 about 0.5.
double DbToGain(double db) {
  return std::pow(10.0, db / 20.0);
}

// The envelope level at time t of a note held for `held` seconds.
double Envelope(const TInstrument& in, double t, double held) {
  auto level = [&](double at) {
    // An attack or decay of zero never reaches its division, because the comparison before it
    // fails.
    if (at < in.attack) return at / in.attack;
    at -= in.attack;
    if (at < in.decay) return 1.0 - (1.0 - in.sustain) * at / in.decay;
    return in.sustain;
  };
  if (t < held) return level(t);
  const double after = t - held;
  // The release fades from the level reached when the note ended, so one let go early does not
  // jump: an attack of 0.1 s held for 0.05 s starts its release at 0.5. A release of zero returns
  // before the division.
  return after >= in.release ? 0.0 : level(held) * (1.0 - after / in.release);
}

// A small pseudo-random source, the same for every run so that builds are reproducible.
class TNoise {
 public:
  // Adding 1 keeps seed 0 from giving state 0, which the shifts and xors in Next could never
  // leave.
  explicit TNoise(uint32_t seed) : mState(seed * 2654435761u + 1) {}
  double Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return mState / 2147483648.0 - 1.0;
  }

 private:
  uint32_t mState;
};

// A state-variable filter (topology-preserving form), stable while its cutoff moves.
class TFilter {
 public:
  double Process(EFilter kind, double in, double cutoff, double resonance, int rate) {
    // The tangent grows without bound towards half the sample rate, so the cutoff stops at 0.45 of
    // the rate, which is 19845 Hz at 44100.
    const double g = std::tan(kPi * std::min(cutoff, rate * 0.45) / rate);
    const double k = 1.0 / std::max(resonance, 0.1);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double v3 = in - mIc2;
    const double v1 = a1 * mIc1 + g * a1 * v3;
    const double v2 = mIc2 + g * v1;
    // The two integrator states carry over to the next sample, so one filter object serves one
    // note only.
    mIc1 = 2 * v1 - mIc1;
    mIc2 = 2 * v2 - mIc2;
    if (kind == EFilter::kLowpass) return v2;
    if (kind == EFilter::kBandpass) return v1;
    return in - k * v1 - v2;
  }

 private:
  double mIc1 = 0, mIc2 = 0;
};

// Polynomial correction for the jumps of the saw and square waves, which keeps them from aliasing.
double PolyBlep(double phase, double step) {
  // Smooths the sample just after a jump and the one just before it; step is the phase covered by
  // a sample. At phase 0 the result is -1, which moves the saw from -1 to 0, the middle of its
  // jump.
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// One oscillator of a note: the phase runs on, the frequency may change every sample.
class TOscillator {
 public:
  TOscillator(const TInstrument& in, double frequency, int rate, uint32_t seed)
      : mIn(in), mNoise(seed), mRate(rate) {
    if (in.wave == EWave::kPluck) {
      // The string: a delay line one period long, filled with a noise burst.
      mString.resize(std::max(2, static_cast<int>(std::lround(rate / frequency))));
      for (double& sample : mString) sample = mNoise.Next();
    }
  }

  double Next(double frequency, double t) {
    const double step = frequency / mRate;
    double out = 0;
    switch (mIn.wave) {
      case EWave::kSine:
        out = std::sin(2 * kPi * mPhase);
        break;
      case EWave::kTriangle:
        out = 4 * std::fabs(mPhase - 0.5) - 1;
        break;
      case EWave::kSaw:
        out = 2 * mPhase - 1 - PolyBlep(mPhase, step);
        break;
      case EWave::kSquare:
        // The square jumps twice in a period, up at phase 0 and down at 0.5; the second correction
        // uses a phase shifted by half to find the downward one.
        out = (mPhase < 0.5 ? 1 : -1) + PolyBlep(mPhase, step) - PolyBlep(std::fmod(mPhase + 0.5, 1.0), step);
        break;
      case EWave::kNoise:
        out = mNoise.Next();
        break;
      case EWave::kPluck: {
        // The pitch is the length of the delay line, fixed in the constructor: 100 cells for 441
        // Hz at 44100. The frequency passed to Next does not alter it.
        const size_t next = (mAt + 1) % mString.size();
        // Damping 0 gives weights 1 and 0, so only the factor 0.996 wears the string down; damping
        // 1 gives 0.55 and 0.45, and averaging neighbours dulls it with each pass.
        const double brightness = 0.5 - 0.5 * std::clamp(mIn.damping, 0.0, 1.0) * 0.9;
        out = mString[mAt];
        mString[mAt] = 0.996 * ((0.5 + brightness) * mString[mAt] + (0.5 - brightness) * mString[next]);
        mAt = next;
        break;
      }
      case EWave::kFm: {
        // A positive fmDecay lets the modulation fade while the note sounds; otherwise the index
        // stays constant.
        const double index = mIn.fmIndex * (mIn.fmDecay > 0 ? std::exp(-t / mIn.fmDecay) : 1.0);
        out = std::sin(2 * kPi * mPhase + index * std::sin(2 * kPi * mModPhase));
        mModPhase = std::fmod(mModPhase + step * mIn.fmRatio, 1.0);
        break;
      }
    }
    mPhase = std::fmod(mPhase + step, 1.0);
    return out;
  }

 private:
  // A reference, so the instrument has to outlive the oscillator.
  const TInstrument& mIn;
  TNoise mNoise;
  int mRate;
  double mPhase = 0, mModPhase = 0;
  std::vector<double> mString;
  size_t mAt = 0;
};

// Adds one note, dry, into the interleaved buffer.
void RenderNote(const TScore& score, const TNote& note, uint32_t seed, std::vector<float>& out) {
  const TInstrument& in = score.instruments[note.instrument];
  const int rate = score.sampleRate;
  const int channels = score.channels;
  const size_t frames = out.size() / channels;
  const size_t first = static_cast<size_t>(note.start * rate);
  const size_t count = static_cast<size_t>((note.duration + in.release) * rate) + 1;
  // The factor 0.25 is common to all notes and does not set the final loudness, since
  // NormalisePeak rescales the mix.
  const double gain = DbToGain(in.gainDb) * note.velocity * 0.25;
  // Equal-power panning: pan 0 gives 1 on both sides, pan -1 gives about 1.41 left and 0 right.
  // Mono ignores pan.
  const double left = channels == 1 ? 1.0 : std::cos((in.pan + 1) * kPi / 4) * std::sqrt(2.0);
  const double right = std::sin((in.pan + 1) * kPi / 4) * std::sqrt(2.0);

  TOscillator main(in, note.frequency, rate, seed);
  // Another seed gives the second voice different noise, so the two do not simply double each
  // other.
  TOscillator chorus(in, note.frequency, rate, seed + 7919);
  TFilter filter;
  const double detune = std::pow(2.0, in.detuneCents / 1200.0);
  for (size_t i = 0; i < count && first + i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The bend moves evenly from the written pitch to bendSemitones, then stays there.
    double semitones = in.bendSeconds > 0 ? in.bendSemitones * std::min(t / in.bendSeconds, 1.0) : 0.0;
    if (in.vibratoRate > 0) semitones += in.vibratoCents / 100.0 * std::sin(2 * kPi * in.vibratoRate * t);
    const double frequency = note.frequency * std::pow(2.0, semitones / 12.0);
    double sample = main.Next(frequency, t);
    if (in.detuneCents != 0) sample = 0.5 * (sample + chorus.Next(frequency * detune, t));
    if (in.filter != EFilter::kNone) {
      double cutoff = in.cutoff;
      if (in.cutoffSeconds > 0) cutoff += (in.cutoffEnd - in.cutoff) * std::min(t / in.cutoffSeconds, 1.0);
      sample = filter.Process(in.filter, sample, cutoff, in.resonance, rate);
    }
    double level = Envelope(in, t, note.duration) * gain;
    if (in.tremoloRate > 0)
      level *= 1.0 - in.tremoloDepth * 0.5 * (1 + std::sin(2 * kPi * in.tremoloRate * t));
    float* frame = &out[(first + i) * channels];
    frame[0] += static_cast<float>(sample * level * left);
    if (channels == 2) frame[1] += static_cast<float>(sample * level * right);
  }
}

// A small room: four parallel damped combs and two all-passes for each channel (slightly different
// lengths left and right, for width).
class TReverb {
 public:
  TReverb(int rate, double room, int channel) {
    const double scale = rate / 44100.0;
    const int spread = channel * 23;
    for (int length : {1116, 1188, 1277, 1356})
      mCombs.push_back({std::vector<float>(Scaled(length + spread, scale))});
    for (int length : {556, 441}) mAllPasses.push_back({std::vector<float>(Scaled(length + spread, scale))});
    // Feedback runs from 0.7 to 0.98; staying below 1 is what makes the echoes die away.
    mFeedback = 0.7 + 0.28 * std::clamp(room, 0.0, 1.0);
  }

  float Process(float in) {
    float sum = 0;
    for (TComb& comb : mCombs) {
      float& cell = comb.buffer[comb.at];
      // The stored average softens the high frequencies of what is fed back, so later echoes sound
      // duller.
      comb.store = cell * 0.8f + comb.store * 0.2f;
      sum += cell;
      cell = in * 0.015f + comb.store * static_cast<float>(mFeedback);
      comb.at = (comb.at + 1) % comb.buffer.size();
    }
    // Unlike the combs, these run in series, each taking the output of the one before.
    for (TComb& pass : mAllPasses) {
      float& cell = pass.buffer[pass.at];
      const float out = cell - sum;
      cell = sum + cell * 0.5f;
      sum = out;
      pass.at = (pass.at + 1) % pass.buffer.size();
    }
    return sum;
  }

 private:
  struct TComb {
    std::vector<float> buffer;
    size_t at = 0;
    float store = 0;
  };
  static size_t Scaled(int length, double scale) {
    // At least one cell, or the modulo in Process would divide by zero.
    return std::max<size_t>(1, static_cast<size_t>(length * scale));
  }

  std::vector<TComb> mCombs, mAllPasses;
  double mFeedback = 0.8;
};

void ApplyReverb(const TScore& score, std::vector<float>& samples) {
  if (score.reverbMix <= 0) return;
  const int channels = score.channels;
  for (int c = 0; c < channels; ++c) {
    // Each channel has its own reverb, as shared delay lines would mix left and right.
    TReverb reverb(score.sampleRate, score.reverbRoom, c);
    for (size_t i = c; i < samples.size(); i += channels) {
      samples[i] += static_cast<float>(score.reverbMix) * reverb.Process(samples[i]);
    }
  }
}

}  // namespace

void NormalisePeak(std::vector<float>& samples, double peakDb) {
  float peak = 0;
  for (float sample : samples) peak = std::max(peak, std::fabs(sample));
  if (peak <= 0) return;
  const float gain = static_cast<float>(DbToGain(peakDb) / peak);
  for (float& sample : samples) sample *= gain;
}

std::vector<float> RenderScore(const TScore& score) {
  double end = 0;
  for (const TNote& note : score.notes) {
    end = std::max(end, note.start + note.duration + score.instruments[note.instrument].release);
  }
  // An explicit length wins; a loop otherwise lasts as long as its pattern steps, and other sounds
  // until the last release ends.
  const double length = score.length > 0 ? score.length : score.loop ? score.partsLength : end;
  const size_t frames = static_cast<size_t>(length * score.sampleRate);
  const size_t tail = score.loop ? static_cast<size_t>(kTail * score.sampleRate) : 0;
  std::vector<float> samples((frames + tail) * score.channels, 0.0f);
  uint32_t seed = 1;
  for (const TNote& note : score.notes) RenderNote(score, note, seed++, samples);
  ApplyReverb(score, samples);
  if (score.loop) {
    // What sounds past the loop point is heard again over the loop's start.
    for (size_t i = frames * score.channels; i < samples.size(); ++i) {
      // The modulo folds a tail longer than the loop several times: in a mono loop of 100 frames,
      // sample 250 lands on 50.
      samples[i % (frames * score.channels)] += samples[i];
    }
  }
  samples.resize(frames * score.channels);
  if (!score.loop && !samples.empty()) {
    // A short fade keeps a sound cut by its length from ending in a click.
    const size_t fade = std::min<size_t>(frames, score.sampleRate / 200);
    // Counts back from the last frame, which becomes 0; at 44100 Hz the fade covers 220 frames, or
    // 5 ms.
    for (size_t i = 0; i < fade; ++i) {
      for (int c = 0; c < score.channels; ++c)
        samples[(frames - 1 - i) * score.channels + c] *= float(i) / fade;
    }
  }
  // Last, because the reverb, the fold and the fade can all change the peak.
  NormalisePeak(samples, score.peakDb);
  return samples;
}
