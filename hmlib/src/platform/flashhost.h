#pragma once

#include "core/str.h"

// Set while a movie is shown; the event queue then leaves the full-screen key alone. Movies cannot play
// on this platform, so it stays false.
extern bool gbFlashPlaying;

// The movie host. Movies need a browser plug-in that this platform does not have, so every host is
// inert: Start fails (its callers delete the host and go on without the movie) and nothing ever plays.
class TFlashHost {
 public:
  explicit TFlashHost(const char* movie) : mMovie(movie ? movie : "") {}
  TFlashHost(const TFlashHost&) = delete;
  TFlashHost& operator=(const TFlashHost&) = delete;

  // Loop, use strings and reserved; false: the movie did not start.
  bool Start(bool loop, bool useStrings, bool reserved) { return false; }
  bool IsPlaying() const { return false; }
  // All stopping is done by deleting the host.
  void Stop() {}

  const str& GetMovie() const { return mMovie; }

 private:
  str mMovie;
};
