/*
 * Reads the text form of a score, line by line, straight into a TScore. ParseScore strips comments
 * and passes each line's first word and the remaining stream to TScoreParser::Line, which opens an
 * instrument or part, or hands the line to Pattern, Instrument or Global according to what is
 * open. Pattern lines become notes with times in seconds, one Step per token. The first error ends
 * the parse, with its line number in front of the message.
 */
#include "score.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// The parser keeps where it is: the instrument being described, or the part whose pattern lines follow.
class TScoreParser {
 public:
  explicit TScoreParser(TScore& score) : mScore(score) {}

  bool Line(std::istringstream& words, const std::string& keyword);
  const std::string& Error() const { return mError; }

 private:
  bool Global(std::istringstream& words, const std::string& keyword);
  bool Instrument(std::istringstream& words, const std::string& keyword);
  bool Pattern(const std::string& first, std::istringstream& words);
  bool Step(const std::string& token);
  bool Fail(const std::string& message) {
    mError = message;
    return false;
  }
  // Points into a vector that grows, so the pointer must not be kept past the next "instrument"
  // line.
  TInstrument* Current() { return mInstrument < 0 ? nullptr : &mScore.instruments[mInstrument]; }

  TScore& mScore;
  int mInstrument = -1;       // being described
  int mPart = -1;             // instrument of the part whose pattern follows
  double mPartStep = 0;       // steps into that part
  std::vector<size_t> mHeld;  // notes that a "-" lengthens
  std::string mError;
};

// At the end of a line the read fails and leaves value untouched, which is how optional numbers
// keep their defaults.
bool Number(std::istringstream& words, double& value) {
  return static_cast<bool>(words >> value);
}

// "C4", "F#3", "Bb5" → Hz (A4 = 440); 0 when it is no note.
double NoteFrequency(const std::string& name) {
  static const std::map<char, int> kSemitone = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                {'G', -2}, {'A', 0},  {'B', 2}};
  if (name.size() < 2 || !kSemitone.count(name[0])) return 0;
  int semitone = kSemitone.at(name[0]);
  size_t at = 1;
  if (name[at] == '#')
    semitone++, at++;
  else if (name[at] == 'b')
    semitone--, at++;
  // Exactly one octave digit must remain, so "C", "C#" and "C44" are all refused.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return 0;
  // Semitones are counted from A4: "Bb5" is 2 - 1 + 12 = 13, about 932 Hz, and "F#3" is -4 + 1 -
  // 12 = -15, about 185 Hz.
  semitone += (name[at] - '4') * 12;
  return 440.0 * std::pow(2.0, semitone / 12.0);
}

// The order of the tests matters: section words come first, then pattern lines while a part is
// open, then the open instrument's settings, and global settings last.
bool TScoreParser::Line(std::istringstream& words, const std::string& keyword) {
  if (keyword == "instrument") {
    TInstrument instrument;
    if (!(words >> instrument.name)) return Fail("instrument needs a name");
    mScore.instruments.push_back(instrument);
    mInstrument = static_cast<int>(mScore.instruments.size()) - 1;
    // Opening an instrument closes the part, and a "part" line closes the instrument, so at most
    // one of the two is open.
    mPart = -1;
    return true;
  }
  if (keyword == "part") {
    std::string name;
    if (!(words >> name)) return Fail("part needs an instrument");
    mPart = -1;
    for (size_t i = 0; i < mScore.instruments.size(); ++i) {
      // The search does not stop at a match, so among instruments of the same name the last one is
      // used.
      if (mScore.instruments[i].name == name) mPart = static_cast<int>(i);
    }
    if (mPart < 0) return Fail("no instrument " + name);
    mPartStep = 0;
    double startStep = 0;
    // Without a start step the part begins at 0, so parts sound together unless they are given
    // different starts.
    if (Number(words, startStep)) mPartStep = startStep;
    mHeld.clear();
    mInstrument = -1;
    return true;
  }
  // Only the text before a "+" or ":" is tested, so "C4+E4:0.5" is recognised by its "C4".
  if (mPart >= 0 && (keyword == "|" || keyword == "." || keyword == "-" || keyword == "x" || keyword == "X" ||
                     keyword == "o" || NoteFrequency(keyword.substr(0, keyword.find_first_of("+:"))) > 0)) {
    return Pattern(keyword, words);
  }
  if (Current() && Instrument(words, keyword)) return true;
  // Instrument returns false both for a bad value and for a word it does not know; only the first
  // sets mError. An unknown word goes on to Global, so global settings may also stand among an
  // instrument's lines.
  if (!mError.empty()) return false;
  return Global(words, keyword);
}

bool TScoreParser::Global(std::istringstream& words, const std::string& keyword) {
  double value = 0;
  if (keyword == "loop") {
    mScore.loop = true;
    return true;
  }
  // The number is read before the keyword is looked up, so an unknown word without a number fails
  // here and one with a number fails below.
  if (!Number(words, value)) return Fail("unknown line or missing number: " + keyword);
  if (keyword == "length")
    mScore.length = value;
  else if (keyword == "tempo")
    mScore.tempo = value;
  else if (keyword == "steps")
    mScore.stepsPerBeat = static_cast<int>(value);
  else if (keyword == "step")
    mScore.stepSeconds = value;
  else if (keyword == "channels")
    mScore.channels = static_cast<int>(value);
  else if (keyword == "rate")
    mScore.sampleRate = static_cast<int>(value);
  else if (keyword == "peak")
    mScore.peakDb = value;
  else if (keyword == "quality")
    mScore.quality = value;
  else if (keyword == "reverb") {
    mScore.reverbMix = value;
    Number(words, mScore.reverbRoom);
  } else {
    return Fail("unknown setting " + keyword);
  }
  // Checked after each setting, with the new value already stored; a failure ends the whole parse.
  if (mScore.tempo <= 0 || mScore.stepsPerBeat <= 0 || (mScore.channels != 1 && mScore.channels != 2) ||
      mScore.sampleRate < 8000 || mScore.sampleRate > 96000) {
    return Fail("setting out of range: " + keyword);
  }
  return true;
}

bool TScoreParser::Instrument(std::istringstream& words, const std::string& keyword) {
  static const std::map<std::string, EWave> kWaves = {
      {"sine", EWave::kSine}, {"triangle", EWave::kTriangle}, {"square", EWave::kSquare},
      {"saw", EWave::kSaw},   {"noise", EWave::kNoise},       {"pluck", EWave::kPluck},
      {"fm", EWave::kFm}};
  static const std::map<std::string, EFilter> kFilters = {
      {"lowpass", EFilter::kLowpass}, {"highpass", EFilter::kHighpass}, {"bandpass", EFilter::kBandpass}};
  TInstrument& in = *Current();
  if (keyword == "wave") {
    std::string name;
    words >> name;
    if (!kWaves.count(name)) return Fail("unknown wave " + name);
    in.wave = kWaves.at(name);
    if (in.wave == EWave::kFm) {
      Number(words, in.fmRatio);
      Number(words, in.fmIndex);
      Number(words, in.fmDecay);
    }
    return true;
  }
  if (kFilters.count(keyword)) {
    in.filter = kFilters.at(keyword);
    if (!Number(words, in.cutoff)) return Fail(keyword + " needs a frequency");
    // The sweep is optional, and its duration is read only when an end frequency was given.
    if (Number(words, in.cutoffEnd)) Number(words, in.cutoffSeconds);
    return true;
  }
  // These tables point into the instrument being described, so they are built anew on each call,
  // unlike the static ones above.
  const std::map<std::string, double*> kOne = {{"attack", &in.attack},      {"decay", &in.decay},
                                               {"sustain", &in.sustain},    {"release", &in.release},
                                               {"detune", &in.detuneCents}, {"damping", &in.damping},
                                               {"gain", &in.gainDb},        {"pan", &in.pan},
                                               {"resonance", &in.resonance}};
  const std::map<std::string, std::pair<double*, double*>> kTwo = {
      {"bend", {&in.bendSemitones, &in.bendSeconds}},
      {"vibrato", {&in.vibratoRate, &in.vibratoCents}},
      {"tremolo", {&in.tremoloRate, &in.tremoloDepth}}};
  if (kOne.count(keyword)) {
    if (!Number(words, *kOne.at(keyword))) return Fail(keyword + " needs a number");
    return true;
  }
  if (kTwo.count(keyword)) {
    if (!Number(words, *kTwo.at(keyword).first) || !Number(words, *kTwo.at(keyword).second)) {
      return Fail(keyword + " needs two numbers");
    }
    return true;
  }
  return false;
}

// One pattern line: steps separated by blanks, "|" between bars for the eye, "xN" at the end repeats it.
bool TScoreParser::Pattern(const std::string& first, std::istringstream& words) {
  std::vector<std::string> tokens{first};
  for (std::string token; words >> token;) tokens.push_back(token);
  int repeat = 1;
  // Digits must follow the "x", so a bare "x" at the end stays a hit. "C4 - E4 . x2" plays its
  // four steps twice, and "x0" adds none.
  if (tokens.size() > 1 && tokens.back().size() > 1 && tokens.back()[0] == 'x' &&
      tokens.back().find_first_not_of("0123456789", 1) == std::string::npos) {
    repeat = std::atoi(tokens.back().c_str() + 1);
    tokens.pop_back();
  }
  for (int r = 0; r < repeat; ++r) {
    for (const std::string& token : tokens) {
      if (token != "|" && !Step(token)) return false;
    }
  }
  return true;
}

bool TScoreParser::Step(const std::string& token) {
  const double step = mScore.StepSeconds();
  if (token == "-") {
    // Lengthens every note of the last chord: with steps of 0.25 s, "C4 - -" lasts 0.75 s. After a
    // "." nothing is held, so "-" then acts as a rest.
    for (size_t index : mHeld) mScore.notes[index].duration += step;
  } else if (token == ".") {
    mHeld.clear();
  } else {
    mHeld.clear();
    std::stringstream chord(token);
    // The names joined by "+" share one start and are held together, so a following "-" lengthens
    // the whole chord.
    for (std::string name; std::getline(chord, name, '+');) {
      TNote note;
      note.instrument = mPart;
      // Stored in seconds at once, so a later change of the step length does not move notes
      // already placed. Step 8 at 0.125 s starts at 1 s.
      note.start = mPartStep * step;
      note.duration = step;
      const size_t colon = name.find(':');
      if (colon != std::string::npos) {
        note.velocity = std::atof(name.c_str() + colon + 1);
        name.resize(colon);
      }
      if (name == "x" || name == "X" || name == "o") {
        note.frequency = 261.63;
        // The letter sets the strength only when no ":" gives one.
        if (colon == std::string::npos) note.velocity = name == "X" ? 1.0 : name == "x" ? 0.75 : 0.45;
      } else {
        note.frequency = NoteFrequency(name);
        if (note.frequency <= 0) return Fail("not a note: " + name);
      }
      // The size before the push is the new note's index; indices stay valid when the vector
      // reallocates.
      mHeld.push_back(mScore.notes.size());
      mScore.notes.push_back(note);
    }
  }
  mPartStep += 1;
  // Rests count too, so a loop keeps the silent steps at its end; the longest part decides.
  mScore.partsLength = std::max(mScore.partsLength, mPartStep * step);
  return true;
}

// A comment starts with a '#' at the start of a line or after a blank (a sharp note keeps its '#').
std::string WithoutComment(const std::string& line) {
  for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
    // In "F#3 # lead" the first '#' follows a letter and is passed over, the second follows a
    // blank, and "F#3 " remains.
    if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return line.substr(0, at);
  }
  return line;
}

}  // namespace

bool ParseScore(const std::string& text, TScore& score, std::string* error) {
  // The parser writes directly into score, so after a failure it holds whatever was read before
  // the bad line.
  TScoreParser parser(score);
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Blank and comment lines are counted as well, so the number in a message matches the file.
    ++number;
    line = WithoutComment(line);
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) continue;
    if (!parser.Line(words, keyword)) {
      if (error) *error = "line " + std::to_string(number) + ": " + parser.Error();
      return false;
    }
  }
  return true;
}
