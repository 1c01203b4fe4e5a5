#pragma once

#include <cstdint>
#include <functional>

// The game asked to close, as a quit signal asks, at the moment a condition comes to hold: the first
// check point of engine work (a picture, sound, font or data file loaded) once it holds asks for the
// closing, and the script host's own check point takes over from there, so that the work a script's call
// started ends at that check point, as in the game, and every run under way stops. For tests of what a
// step cut short by the closing leaves on the disk. The runs have the game's own limits meanwhile: a stop
// for the closing is no stop of a script of ours.
class CloseWhen {
 public:
  explicit CloseWhen(std::function<bool()> condition);
  // The closing is reset and no longer looked at, nor is the platform's own check if it had one; the
  // tests' limits are back.
  ~CloseWhen();
  CloseWhen(const CloseWhen&) = delete;
  CloseWhen& operator=(const CloseWhen&) = delete;

 private:
  static void CheckPoint(bool waiting);

  static std::function<bool()> sCondition;
  uint32_t mLimit;
  uint32_t mChargeLimit;
};
