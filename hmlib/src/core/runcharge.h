#pragma once

#include <cstdint>
#include <limits>

// What a script's engine calls ask of the engine, counted in nanoseconds of an idle machine's work: a
// charge for every call, more for a call that waits on the display, the disk or the sound device, and by
// size for what a call builds, searches or loads. The count depends only on what the script asks, never
// on the machine's speed or load, so a run that asks too much is stopped at the same call on every
// machine (TRunBudget keeps each run's end on it). Engine code charges what it does for a script where it
// does it: a load where it reads and decodes, so only when nothing was cached. Outside a run the charges
// count for nothing.
class TRunCharge {
 public:
  // Every engine call a script makes: a few times what a plain one takes.
  static constexpr int64_t kCall = 1000;
  // Each byte of text a script hands the engine, or an engine call hands back: one run may hand over about
  // 256 MB.
  static constexpr int64_t kTextByte = 11;
  // Each window built (what its widget loads is charged as it loads).
  static constexpr int64_t kWindow = 20000;
  // Each window that exists when a script's call looks one up by name, or lays windows out: the search
  // may visit them all.
  static constexpr int64_t kWindowVisited = 50;
  // A call that changes what the screen shows at once: texts laid out again, pieces moved, a rectangle
  // filled.
  static constexpr int64_t kUpdate = 20000;
  // A call that ends the level or the danger zone at once (a cheat's skip): the score shown, and the end
  // screen's Lua compiled and queued.
  static constexpr int64_t kEnd = 100000;
  // A call that starts another program (the browser).
  static constexpr int64_t kLaunch = 25000000;
  // A call that waits for the display to switch modes: a few times the tenth of a second it takes.
  static constexpr int64_t kDisplay = 100000000;
  // A call that writes the settings or the player's state through to the disk: a few times the few
  // hundredths of a second a write and its flush take.
  static constexpr int64_t kDisk = 25000000;

  // Each line written to the game's output (print, the log), and each of its bytes kTextByte: a few
  // times what a line written to a file costs, the costliest way a line goes (TOutput).
  static constexpr int64_t kOutputLine = 10000;

  // Loads, by their size, each about what it costs an idle machine here: the game's own screens load
  // millions of pixels in a run.
  // Each pixel of a picture decoded, its surface made included, as a screen script's load costs in the
  // game: much of it is the kernel faulting in the fresh pages of the decode buffer and the texture.
  static constexpr int64_t kPicturePixel = 35;
  // Each picture decoded, whatever its size: its decode buffer mapped and handed back, its surface made
  // and the one it replaced deleted. What mapping costs differs much between machines: a virtual machine
  // may ask its host for every fresh page, and a picture of 1024 x 2 then cost 0.8 ms on one core.
  static constexpr int64_t kPicture = 200000;
  // Each row of a picture decoded: the decoder's rows lie apart by the width of its square, so a tall
  // narrow picture touches a fresh page of memory a row, which costs 0.2 µs on one machine and 20 µs on
  // another (one of 2 x 1024 pixels took 21 ms on a virtual machine's core shared with busy loops).
  static constexpr int64_t kPictureRow = 5000;
  // Each byte of a picture file read and inflated: a picture that compresses badly (16-bit samples,
  // noise) asks more of its decoder.
  static constexpr int64_t kPictureByte = 5;
  // Each pixel of each scan of a JPEG (a progressive one passes over its picture once a scan).
  static constexpr int64_t kScanPixel = 1;
  // Each pixel of a surface with mipmaps, which OpenGL makes as the pixels go up.
  static constexpr int64_t kMipmapPixel = 30;
  // Each pixel of a surface kept in main memory (a "slow" picture), cleared and then filled.
  static constexpr int64_t kMemoryPixel = 10;
  // Each byte of a font, sound, animation or XML file read.
  static constexpr int64_t kFileByte = 2;
  // Each byte of an XML text or a binary animation parsed.
  static constexpr int64_t kXmlByte = 20;
  // Each byte of a script file compiled.
  static constexpr int64_t kScriptByte = 20;
  // Each byte of sound decoded (16-bit samples), on whatever thread decodes it.
  static constexpr int64_t kSoundByte = 5;
  // Each record a particle system makes ready (it makes them all again as its records widen); each float
  // of a particle made, cleared and filled, and each instruction of the stream run to start it.
  static constexpr int64_t kParticleRecord = 5;
  static constexpr int64_t kParticleFloat = 5;
  static constexpr int64_t kParticleStep = 15;

  static void Add(int64_t nanoseconds) { sCharged += nanoseconds; }
  // For code that any thread may run: adds the charge on the thread that runs scripts only.
  static void AddHere(int64_t nanoseconds) {
    if (tCounts) Add(nanoseconds);
  }
  // The thread that runs scripts tells itself, before its first run.
  static void CountHere() { tCounts = true; }
  // A picture decoded (or failed part way) from a file of that many bytes; scans for a JPEG.
  static void AddPicture(int64_t width, int64_t height, int64_t fileBytes, int64_t scans) {
    Add(kPicture + width * height * (kPicturePixel + scans * kScanPixel) + height * kPictureRow +
        fileBytes * kPictureByte);
  }
  // The count so far; it only grows.
  static int64_t Charged() { return sCharged; }
  // Whether the innermost run under way has asked for more than its share.
  static bool IsPast() { return sCharged >= sEnd; }
  // The innermost run's end on this count; no end between runs.
  static void SetEnd(int64_t end) { sEnd = end; }
  static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

 private:
  // Only the thread that runs scripts counts.
  static inline int64_t sCharged = 0;
  static inline int64_t sEnd = kNoEnd;
  static inline thread_local bool tCounts = false;
};
