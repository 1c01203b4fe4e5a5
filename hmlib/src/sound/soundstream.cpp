/*
 * Plays a sound's decoded buffer on one mixer channel and carries its end back to the main thread.
 * Init ties the channel to the samples and the decoding progress, and Play hands both over. At the
 * end SoundCallback, on the audio thread, raises mFinished; the manager's pass reads it, then
 * replays the stream or calls NotifyFinished and drops it. Play and a resuming Pause share
 * StartBuffer, so both begin at the first sample.
 */
#include "sound/soundstream.h"

#include <algorithm>

#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/sounddata.h"
#include "sound/soundmanager.h"

TSoundStream::TSoundStream(TSoundManager* manager, std::unique_ptr<TMemSpooler> spooler, bool loop,
                           int soundType, const std::shared_ptr<TStreamNotify>& finishReceiver)
    : mManager(manager),
      mSpooler(std::move(spooler)),
      mFinishReceiver(finishReceiver),
      mSoundType(soundType),
      mLoop(loop) {
  // The manager wraps this raw pointer in its first shared_ptr, so a stream must come from new and
  // must not be deleted by its maker; shared_from_this works only from here on.
  mManager->RegisterStream(this);
}

TSoundStream::~TSoundStream() {
  mSpooler.reset();
  NotifyFinished();
  const std::shared_ptr<TSoundInstance> instance = mInstance.lock();
  if (instance && instance->mStream == this) instance->mStream = nullptr;
  // A chained stream that never started is killed here, and its own destructor does the same for
  // the next one.
  SetNextSoundInfo(nullptr);
  mChannelRecord.channel.Close();
}

bool TSoundStream::Init(int sampleRate, int channelCount, int bitsPerSample, float) {
  if (!mManager->IsInitialised() || bitsPerSample != 16) return false;
  if (!mChannelRecord.channel.Open(mManager->GetMixer(), sampleRate, channelCount, SoundCallback, this)) {
    return false;
  }
  const std::shared_ptr<TSoundData> data = mSpooler->GetSoundData();
  if (!data) return false;
  TSoundBufferHeader& header = mChannelRecord.header;
  header.samples = data->GetSamples();
  header.progress = &data->GetProgress();
  header.channels = channelCount;
  header.sampleRate = sampleRate;
  header.frames = data->GetDecodedBytes() / (bitsPerSample / 8) / channelCount;
  header.sampleSize = bitsPerSample;
  return true;
}

void TSoundStream::Play(bool) {
  // Cleared before the channel starts: clearing it later could wipe out a notice the audio thread
  // had already given.
  mFinished.store(false, std::memory_order_release);
  SetVolume(mManager->GetVolume(mSoundType));
  if (const std::shared_ptr<TSoundData> data = mSpooler->GetSoundData()) {
    mChannelRecord.started = true;
    mChannelRecord.header.samples = data->GetSamples();
    StartBuffer();
  }
  if (const std::shared_ptr<TSoundInstance> instance = mInstance.lock()) instance->ContinueOn(this);
}

void TSoundStream::StartBuffer() {
  const TSoundBufferHeader& header = mChannelRecord.header;
  mChannelRecord.channel.Play(header.samples, *header.progress);
}

void TSoundStream::SetVolume(float volume) {
  const float c = std::clamp(volume, 0.0f, 1.0f);
  // The fourth power makes 0.5 a level of 16 out of 256, and anything below 0.25 truncates to 0.
  mChannelLevel = static_cast<int>((c * c) * (c * c) * TSoundChannel::kFullVolume) & 0xFFFF;
  mChannelRecord.channel.SetVolume(mChannelLevel, mChannelLevel);
}

void TSoundStream::Pause(bool pause) {
  if (!mChannelRecord.started) return;
  TSoundChannel& channel = mChannelRecord.channel;
  if (pause) {
    channel.CancelNotice();
    channel.Stop();
    channel.Pause();
  } else {
    channel.Resume();
    // A stream that ended before the pause only waits for the notification pass, which ends it: played
    // again, its buffer could be freed by a completion callback while the channel still reads it.
    if (!IsFinished()) StartBuffer();
  }
}

void TSoundStream::Kill(bool deferred) {
  if (mChannelRecord.started) {
    TSoundChannel& channel = mChannelRecord.channel;
    channel.CancelNotice();
    channel.Stop();
    channel.Pause();
  }
  // Holds the stream while the manager erases its own pointer. This needs a live owner, so Kill
  // cannot be called from the destructor.
  const std::shared_ptr<TSoundStream> self = shared_from_this();
  if (deferred) {
    mManager->StopStreamDelayed(self);
  } else {
    mManager->StopStream(self);
  }
}

bool TSoundStream::SetNextSoundInfo(TSoundStream* next) {
  // A chained stream that never started would wait for nothing: it goes when it is replaced.
  const std::shared_ptr<TSoundStream> previous = mNextStream.lock();
  if (previous && previous.get() != next && !previous->mChannelRecord.started) {
    previous->mInstance.reset();
    // The local pointer still holds the stream, so its destructor runs no earlier than the return,
    // after mNextStream has its new value.
    previous->Kill(false);
  }
  mNextStream = next ? next->weak_from_this() : std::weak_ptr<TSoundStream>();
  return true;
}

bool TSoundStream::ReportsTo(const TStreamNotify* receiver) const {
  const std::shared_ptr<TStreamNotify> mine = mFinishReceiver.lock();
  return mine && mine.get() == receiver;
}

void TSoundStream::NotifyFinished() {
  const std::shared_ptr<TStreamNotify> receiver = mFinishReceiver.lock();
  // Cleared before the call, so a receiver that leads back here finds nothing more to tell.
  mFinishReceiver.reset();
  if (receiver) receiver->StreamFinished(this);
}

void TSoundStream::SoundCallback(void* stream) {
  auto* self = static_cast<TSoundStream*>(stream);
  if (!self) return;
  self->mFinished.store(true, std::memory_order_release);
  // The sound manager's notification pass runs in the event loop's idle work.
  TPlatform::WakeUp();
}
