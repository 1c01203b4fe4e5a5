#pragma once

#include <memory>

#include "sound/sound.h"

class VSoundCallBack;

// One sound started by the game's sound manager, always held through shared pointers: the loaded sound,
// the instance playing it and whether it has finished. The manager drops finished records on its next
// update, which stops and releases them.
class VSound {
 public:
  // A new record that has not played yet.
  static std::shared_ptr<VSound> Create(const std::shared_ptr<TSound>& sound);
  virtual ~VSound();
  VSound(const VSound&) = delete;
  VSound& operator=(const VSound&) = delete;

  // A shared reference: from the live owners when there are any, else a new owner.
  std::shared_ptr<VSound> GetRef();

  // Starts the sound and tells the callback when it ends. A sound that cannot start is finished at once.
  std::shared_ptr<TSoundInstance> Play(bool loop);
  // Stops the instance at once; false when it never started.
  bool Kill();

  // The record owns the callback; a new one replaces (and deletes) the old.
  void SetCallBack(std::unique_ptr<VSoundCallBack> callBack);

  const std::shared_ptr<TSound>& GetSound() const { return mSound; }
  const std::shared_ptr<TSoundInstance>& GetInstance() const { return mInstance; }
  bool IsFinished() const { return mFinished; }
  void SetFinished(bool finished) { mFinished = finished; }

 private:
  explicit VSound(const std::shared_ptr<TSound>& sound) : mSound(sound) {}

  std::weak_ptr<VSound> mSelf;
  std::unique_ptr<VSoundCallBack> mCallBack;
  std::shared_ptr<TSound> mSound;
  std::shared_ptr<TSoundInstance> mInstance;
  bool mFinished = false;
};

// Marks its record finished when the engine reports the end of its instance (on the main thread).
class VSoundCallBack : public TSoundCallBack {
 public:
  explicit VSoundCallBack(const std::shared_ptr<VSound>& owner) : mOwner(owner) {}

  void OnComplete(std::shared_ptr<TSoundInstance> instance, std::shared_ptr<TSound> nextSound) override;

 protected:
  // Empty once the record is gone.
  std::shared_ptr<VSound> GetOwner() const { return mOwner.lock(); }

 private:
  std::weak_ptr<VSound> mOwner;
};

// A voice line's callback: the line's end also lets the manager start the next queued line.
class VVOCallBack : public VSoundCallBack {
 public:
  using VSoundCallBack::VSoundCallBack;

  void OnComplete(std::shared_ptr<TSoundInstance> instance, std::shared_ptr<TSound> nextSound) override;
};
