#pragma once

#include <cstdint>
#include <memory>

#include "sound/soundmixer.h"

// The audio device: SDL's output at the device's own rate, fed by a mixer on SDL's audio thread. When no
// real device can be opened it falls back to SDL's "dummy" driver, which consumes sound silently in real
// time, so sounds still end and report their end.
class TSoundOutput {
 public:
  TSoundOutput() = default;
  ~TSoundOutput() { Close(); }
  TSoundOutput(const TSoundOutput&) = delete;
  TSoundOutput& operator=(const TSoundOutput&) = delete;

  // False, with a message, when not even the dummy driver gives a device.
  bool Open();
  // A mixer at rate that only the caller drives, calling Mix by hand: for tools and tests.
  bool OpenWithoutDevice(int rate);
  // Stops the audio thread. Channels must be closed first.
  void Close();
  // Null while closed.
  TSoundMixer* GetMixer() const { return mMixer.get(); }

 private:
  bool OpenDevice();

  uint32_t mDevice = 0;  // SDL's device id; 0 while there is none
  std::unique_ptr<TSoundMixer> mMixer;
};
