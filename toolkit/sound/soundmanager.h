#pragma once

#include <functional>
#include <list>
#include <memory>

#include "core/str.h"
#include "task/animtask.h"

class TSound;
class TSoundInstance;
class VSound;
class VSoundManagerUpdate;

// The game's one sound manager, on the engine's sounds: it keeps every sound it started until it has
// finished, one current music with an optional cross-fade, and a queue of voice lines that play one
// after another. Effects and voice lines play in sound type 1000, music in 1001, whose volumes the
// settings set. It updates every 16 ms from the platform's main task list, whatever screen is on top.
class VSoundManager {
 public:
  static constexpr int kSoundTypeEffects = 1000;
  static constexpr int kSoundTypeMusic = 1001;
  // How long fades take, in ms.
  static constexpr unsigned kFadeDuration = 1000;
  // Whether a missing sound file writes a debug line.
  static bool SOUNDMANAGER_REPORT_MISSING;

  // Whether the current player has switched all sound off: fades are then skipped.
  using MuteQuery = std::function<bool()>;

  // Replaces the manager by a new one; an empty query means sound is never off.
  static VSoundManager* CreateSoundManager(MuteQuery isSoundMuted = nullptr);
  // Null when there is none.
  static VSoundManager* GetInstance() { return gSoundManager; }
  static void DeleteSoundManager();

  // An effect or any one-off sound; empty when it cannot be loaded or started.
  std::shared_ptr<TSoundInstance> PlaySFX(const str& name, bool loop);
  // Makes the sound the current music. The music already playing under that name just plays on;
  // otherwise the old music fades out while the new one fades in, or stops at the next update.
  std::shared_ptr<TSoundInstance> PlayMusic(const str& name, bool loop, bool crossFade);
  // Queues a voice line: it plays once the lines asked for before it have finished.
  void PlayVO(const str& name);
  // Ramps the sound's volume up from 0 or down to 0 over a second on the clock of the screen now on
  // top; a sound faded out stops. False (no fade) for an empty record, or while sound is off, when a
  // fade-out stops the sound at the next update and a fade-in leaves it playing.
  bool FadeSound(const std::shared_ptr<VSound>& sound, bool fadeIn);

  // The loaded sound of that type; empty (with a debug line) when it cannot be loaded.
  std::shared_ptr<TSound> GetSound(const str& name, int soundType);
  // The record of an instance this manager started, to fade it; empty when none.
  std::shared_ptr<VSound> GetSound(const std::shared_ptr<TSoundInstance>& instance) const;
  bool IsSoundMuted() const;

  // Starts the next voice line when none plays, then stops and drops the finished sounds.
  void Update();
  // Whether Update has anything to do: a voice line to start or a finished sound.
  bool HasUpdateWork() const;
  // A voice line has ended: when it is the one playing, the next may start.
  void OnVoiceComplete(const VSound* line) {
    if (mVoice.get() == line) mVoice.reset();
  }

  // For tests and game code that watches them.
  const std::list<std::shared_ptr<VSound>>& GetPlaying() const { return mPlaying; }
  const std::shared_ptr<VSound>& GetMusic() const { return mMusic; }
  const std::shared_ptr<VSound>& GetVoice() const { return mVoice; }
  size_t GetQueuedVoiceCount() const { return mVoiceQueue.size(); }

 private:
  explicit VSoundManager(MuteQuery isSoundMuted);
  virtual ~VSoundManager();
  VSoundManager(const VSoundManager&) = delete;
  VSoundManager& operator=(const VSoundManager&) = delete;

  // Loads the sound and makes its record, with the callback of its kind, at the end of the list;
  // empty when the sound cannot be loaded.
  template <class CallBack>
  std::shared_ptr<VSound> NewRecord(const str& name, int soundType, std::list<std::shared_ptr<VSound>>* list);

  static VSoundManager* gSoundManager;

  std::list<std::shared_ptr<VSound>> mPlaying;
  std::list<std::shared_ptr<VSound>> mVoiceQueue;
  std::shared_ptr<VSound> mMusic;
  std::shared_ptr<VSound> mVoice;
  VSoundManagerUpdate* mUpdateTask;
  bool mUpdateTaskAdopted = false;
  MuteQuery mIsSoundMuted;
};

// Runs the manager's update every 16 ms while there is a manager.
class VSoundManagerUpdate : public TAnimTask {
  HM_CLASS(VSoundManagerUpdate, TAnimTask)

 public:
  static constexpr uint32_t kInterval = 16;

  VSoundManagerUpdate();
  bool Animate() override;
  // Sounds finish in the idle work that sound notices wake: until then there is nothing to update.
  uint32_t GetIdleWait() const override;
};
