#pragma once

#include <memory>
#include <set>

#include "core/asset.h"
#include "core/str.h"

class TSound;
class TSoundCallBack;
class TSoundData;
class TSoundStream;

// One play of a sound: a handle on the stream that plays it. The sound's data holds the instance until
// it ends; callers may hold it longer. Destroying an instance never stops its stream.
class TSoundInstance : public std::enable_shared_from_this<TSoundInstance> {
 public:
  explicit TSoundInstance(TSoundStream* stream) : mStream(stream) {}
  virtual ~TSoundInstance() = default;
  TSoundInstance(const TSoundInstance&) = delete;
  TSoundInstance& operator=(const TSoundInstance&) = delete;

  // The stream's volume, 0 to 1, without the manager's volumes; the manager's next update replaces it.
  void SetVolume(float volume);
  // The sound type of the stream, -1 once the instance has ended.
  int GetGroupId() const;
  // Stops the instance; its completion action runs before Kill returns.
  void Kill();
  // Sets (or, with null, clears) the action told when the instance ends. A next sound plays on after
  // this one, and the action is told when the last sound ends.
  void SetCompleteAction(TSoundCallBack* callback, const std::shared_ptr<TSound>& nextSound = nullptr);

  // Null once the instance has ended.
  TSoundStream* GetStream() const { return mStream; }
  TSoundCallBack* GetCallBack() const { return mCallback; }

 private:
  friend class TSound;
  friend class TSoundCallBack;
  friend class TSoundData;
  friend class TSoundStream;

  // A chained stream starts: the instance goes on there, as an instance of the next sound.
  void ContinueOn(TSoundStream* stream);

  TSoundStream* mStream;  // not owned; the stream clears it when it goes
  std::weak_ptr<TSound> mSound;
  std::weak_ptr<TSound> mNextSound;
  TSoundCallBack* mCallback = nullptr;  // not owned
};

// The action told when an instance ends, on the main thread. Destroying it detaches it from every
// instance it was set on, so it is never called afterwards.
class TSoundCallBack {
 public:
  TSoundCallBack() = default;
  virtual ~TSoundCallBack();
  TSoundCallBack(const TSoundCallBack&) = delete;
  TSoundCallBack& operator=(const TSoundCallBack&) = delete;

  // nextSound: the sound that was to follow, when the instance ended before it could.
  virtual void OnComplete(std::shared_ptr<TSoundInstance> instance, std::shared_ptr<TSound> nextSound) = 0;

 private:
  friend class TSound;
  friend class TSoundData;

  std::set<std::weak_ptr<TSoundInstance>, std::owner_less<std::weak_ptr<TSoundInstance>>> mInstances;
};

// An Ogg Vorbis file decoded whole into memory, shared through the asset manager and played any number
// of times at once. Releasing the last holder stops every instance, without completion calls.
class TSound : public TAsset {
  HM_CLASS(TSound, TAsset)

 public:
  TSound();
  ~TSound() override;

  // The sound of name, loaded on first use. A "?group=N" after the name sets the sound type. Empty when
  // the name is not an Ogg file, the file is missing or the decoder refuses it.
  static std::shared_ptr<TSound> Get(const str& name, bool unused, int soundType);

  // Starts a new instance; empty without a started sound manager.
  std::shared_ptr<TSoundInstance> Play(bool loop);
  // The file name, without options.
  str GetName() const;
  // Kills every instance; true when there was one.
  bool Kill();
  bool KillInstance(const std::shared_ptr<TSoundInstance>& instance);
  void SetCompleteAction(const std::shared_ptr<TSoundInstance>& instance, TSoundCallBack* callback,
                         const std::shared_ptr<TSound>& nextSound);

  const std::shared_ptr<TSoundData>& GetData() const { return mData; }

 private:
  static std::shared_ptr<TSound> InternalGet(const str& key);
  static std::shared_ptr<TSound> InternalNew(const str& key);
  // A stream of this sound, registered and opened; null (and gone again) when it cannot start.
  std::shared_ptr<TSoundStream> NewStream(bool loop) const;

  std::shared_ptr<TSoundData> mData;
};
