#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sound/sdl/soundoutput.h"

class TSoundStream;

struct TSoundManagerData {
  std::vector<std::shared_ptr<TSoundStream>> streams;  // in registration order; their only owner
  float masterVolume = 1.0f;
  std::map<int, float> typeVolumes;  // an entry once SetTypeVolume has set the type
};

// The one registry of playing sound streams, with a master volume and a volume per sound type. Polled on
// the main thread, it turns the streams' finish flags into restarts of looping streams, starts of chained
// ones and completion notices. The platform owns the one instance; until the platform facade exists the
// engine's start-up makes it and GetInstance finds it.
class TSoundManager {
 public:
  TSoundManager();
  virtual ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  // The sound manager, or null while none exists.
  static TSoundManager* GetInstance() { return mInstance; }

  // Starts sound output. False, with a message, when no audio device can be opened at all; the streams
  // then refuse to start. A second call after success changes nothing.
  bool Init();
  bool IsInitialised() const { return mInitialised; }
  bool IsShuttingDown() const { return mShuttingDown; }
  // The mixer the channels join; null until Init.
  TSoundMixer* GetMixer() const { return mOutput.GetMixer(); }
  // The audio output; tools and tests may open it without a device before Init, then mix by hand.
  TSoundOutput& GetOutput() { return mOutput; }

  // Called by the stream's constructor: the manager owns the stream from then on.
  void RegisterStream(TSoundStream* stream);
  void StopStream(const std::shared_ptr<TSoundStream>& stream);
  void StopStreamDelayed(const std::shared_ptr<TSoundStream>& stream);

  // master × the type's volume; the master alone for a type without an entry.
  float GetVolume(int soundType) const;
  void SetVolume(float volume);
  void SetTypeVolume(int soundType, float volume);
  void SetStreamVolume(const std::shared_ptr<TSoundStream>& stream);
  void UpdateAllVolumes();
  // Pauses or resumes every stream (sound type -1) or those of one type. A resumed stream plays its sound
  // again from the start, with the manager's volumes.
  void PauseAllSounds(bool pause, int soundType);

  // The notification pass: call it often from the main thread (the platform does on each idle tick).
  void HandleNotifications();
  int GetStreamCount() const { return static_cast<int>(mData->streams.size()); }

 private:
  void InternalHandleNotifications(bool unused);
  bool IsRegistered(const TSoundStream* stream) const;
  void Unregister(const TSoundStream* stream);

  static TSoundManager* mInstance;

  std::unique_ptr<TSoundManagerData> mData;
  bool mInitialised = false;
  bool mShuttingDown = false;
  TSoundOutput mOutput;
};
