/*
 * Opens SDL's audio device, or its silent driver when no real one opens, and feeds it from a mixer
 * this object owns. OpenDevice builds the mixer at the rate the device took, and SDL's audio
 * thread then pulls blocks through FillBuffer. Close ends that thread before the mixer goes.
 */
#include "sound/sdl/soundoutput.h"

#include <SDL.h>

#include <type_traits>

#include "core/debug.h"

static_assert(std::is_same_v<SDL_AudioDeviceID, uint32_t>, "the header stores the device id as uint32_t");

namespace {
constexpr int kPreferredRate = 44100;
constexpr Uint16 kDeviceFrames = 1024;

void SDLCALL FillBuffer(void* output, Uint8* stream, int length) {
  // SDL counts bytes, the mixer frames: with two 16-bit channels a frame is 4 bytes, so 4096 bytes
  // asked for are 1024 frames.
  const int frameBytes = static_cast<int>(sizeof(int16_t)) * TSoundMixer::kOutputChannels;
  static_cast<TSoundOutput*>(output)->GetMixer()->Mix(reinterpret_cast<int16_t*>(stream),
                                                      length / frameBytes);
}
}  // namespace

bool TSoundOutput::Open() {
  if (mMixer) return true;
  if (OpenDevice()) return true;
  WriteDbg("Sound: no audio device (%s); sound goes to the silent driver", SDL_GetError());
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool opened = OpenDevice();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!opened) WriteDbg("Sound: cannot start sound: %s", SDL_GetError());
  return opened;
}

bool TSoundOutput::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kPreferredRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = TSoundMixer::kOutputChannels;
  wanted.samples = kDeviceFrames;
  wanted.callback = FillBuffer;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // SDL converts any other format or layout; the rate is left to the device, and our channels resample.
  mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (mDevice == 0) {
    // SDL chooses its driver at init, so undoing the init lets Open's second try pick the dummy
    // one.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens a device paused, so FillBuffer, which uses the mixer unchecked, cannot run before
  // the unpausing below.
  mMixer = std::make_unique<TSoundMixer>(obtained.freq);
  SDL_PauseAudioDevice(mDevice, 0);
  return true;
}

bool TSoundOutput::OpenWithoutDevice(int rate) {
  if (mMixer || rate <= 0) return false;
  mMixer = std::make_unique<TSoundMixer>(rate);
  return true;
}

void TSoundOutput::Close() {
  if (mDevice) {
    SDL_CloseAudioDevice(mDevice);  // joins the audio thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mDevice = 0;
  }
  mMixer.reset();
}
