#pragma once

#include <atomic>
#include <memory>

#include "sound/sdl/soundchannel.h"
#include "sound/streamspooler.h"

class TSoundInstance;
class TSoundManager;
class TStreamNotify;
struct TDecodeProgress;

// What the channel plays: the whole decoded buffer of a sound, which may still be being decoded.
struct TSoundBufferHeader {
  const int16_t* samples = nullptr;
  const TDecodeProgress* progress = nullptr;  // the frames decoded
  int channels = 0;
  int sampleRate = 0;  // Hz
  int frames = 0;      // decoded when the stream was made
  int sampleSize = 0;  // bits
};

// The channel side of a stream.
struct TSoundStreamData {
  TSoundBufferHeader header;
  TSoundChannel channel;  // opened by TSoundStream::Init
  bool started = false;   // the buffer has been handed to the channel
};

// Plays one instance of a sound on a channel of its own. The channel gives notice from the audio thread
// when it passes the end of the buffer; that only raises the finished flag and wakes the event loop, and
// the sound manager's notification pass on the main thread does the rest. The manager's stream list is the
// stream's owner.
class TSoundStream : public std::enable_shared_from_this<TSoundStream> {
 public:
  // Registers the new stream with the manager, which owns it from then on.
  TSoundStream(TSoundManager* manager, std::unique_ptr<TMemSpooler> spooler, bool loop, int soundType,
               const std::shared_ptr<TStreamNotify>& finishReceiver);
  virtual ~TSoundStream();
  TSoundStream(const TSoundStream&) = delete;
  TSoundStream& operator=(const TSoundStream&) = delete;

  // Opens the channel for the sound's samples. False while the manager is not started, when the sound's
  // data is gone, or when the samples cannot be played (only 16-bit samples can).
  bool Init(int sampleRate, int channelCount, int bitsPerSample, float unused = 2.0f);
  // Sets the volume from the manager and plays the whole buffer from its start.
  void Play(bool unused = false);
  // 0 to 1; the channel's level follows the fourth power.
  void SetVolume(float volume);
  // Pausing silences the channel; resuming plays the sound again from its start.
  void Pause(bool pause);
  // Silences the stream and unregisters it: it goes when its last holder lets go, which for a caller
  // that holds no pointer of its own is before Kill returns.
  void Kill(bool deferred);
  // A stream started when this one finishes; null for none. A chained stream that this replaces before
  // it started goes at once.
  bool SetNextSoundInfo(TSoundStream* next);

  TSoundManager* GetSoundManager() const { return mManager; }
  const std::weak_ptr<TSoundInstance>& GetInstance() const { return mInstance; }
  void SetInstance(const std::shared_ptr<TSoundInstance>& instance) { mInstance = instance; }
  std::shared_ptr<TSoundStream> GetNextStream() const { return mNextStream.lock(); }
  int GetSoundType() const { return mSoundType; }
  bool IsLooping() const { return mLoop; }
  bool IsFinished() const { return mFinished.load(std::memory_order_acquire); }
  // Whether the stream reports to this receiver (it plays that sound's data).
  bool ReportsTo(const TStreamNotify* receiver) const;
  // The level last sent to the channel, 0 to 256.
  int GetChannelLevel() const { return mChannelLevel; }
  const TSoundBufferHeader& GetHeader() const { return mChannelRecord.header; }

  // Tells the finish receiver, once: the later calls, and the destructor, find it cleared.
  void NotifyFinished();

 private:
  // The channel's notice, on the audio thread.
  static void SoundCallback(void* stream);
  // Plays the buffer on the channel from its start and arms the notice.
  void StartBuffer();

  TSoundManager* const mManager;
  std::unique_ptr<TMemSpooler> mSpooler;
  std::weak_ptr<TStreamNotify> mFinishReceiver;
  TSoundStreamData mChannelRecord;
  std::weak_ptr<TSoundInstance> mInstance;
  std::atomic<bool> mFinished{false};
  const int mSoundType;
  const bool mLoop;
  std::weak_ptr<TSoundStream> mNextStream;
  int mChannelLevel = TSoundChannel::kFullVolume;
};
