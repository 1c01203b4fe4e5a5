/*
 * Loads Ogg files as shared sounds and plays each through streams, with an instance as the
 * caller's handle on one play. Get finds a sound by its key or decodes it; Play opens a stream
 * over the decoded data and ties a new instance to it. The data owns the running instances, while
 * an instance points back to its sound weakly, so the two do not keep each other alive.
 * SetCompleteAction prepares a following stream, and ContinueOn moves the instance over to it.
 */
#include "sound/sound.h"

#include <vector>

#include "core/closing.h"
#include "core/debug.h"
#include "file/hmfile.h"
#include "sound/sounddata.h"
#include "sound/soundmanager.h"
#include "sound/soundstream.h"
#include "sound/streamspooler.h"

namespace {
// Sounds of this system are decoded to 16-bit samples.
constexpr int kBitsPerSample = 16;
}  // namespace

// --- TSoundInstance ---

void TSoundInstance::SetVolume(float volume) {
  if (mStream) mStream->SetVolume(volume);
}

int TSoundInstance::GetGroupId() const {
  return mStream ? mStream->GetSoundType() : -1;
}

void TSoundInstance::Kill() {
  // After ContinueOn, mSound is the next sound, so the kill goes to the sound the instance belongs
  // to now.
  if (const std::shared_ptr<TSound> sound = mSound.lock()) sound->KillInstance(shared_from_this());
}

void TSoundInstance::SetCompleteAction(TSoundCallBack* callback, const std::shared_ptr<TSound>& nextSound) {
  if (const std::shared_ptr<TSound> sound = mSound.lock()) {
    sound->SetCompleteAction(shared_from_this(), callback, nextSound);
  }
}

// Does nothing without a live next sound. The new stream is stored before the instance changes
// owners: when the old stream finishes, StreamFinished sees a different stream in the instance and
// does not report completion yet.
void TSoundInstance::ContinueOn(TSoundStream* stream) {
  const std::shared_ptr<TSound> next = mNextSound.lock();
  if (!next || mStream == stream) return;
  TSoundStream* previous = mStream;
  mStream = stream;
  if (!previous) return;
  // The data's set may hold the last share of the instance; this one keeps it alive between the
  // erase and the insert.
  const std::shared_ptr<TSoundInstance> self = shared_from_this();
  if (const std::shared_ptr<TSound> sound = mSound.lock()) sound->GetData()->mInstances.erase(self);
  next->GetData()->mInstances.insert(self);
  mSound = next;
  mNextSound.reset();
}

// --- TSoundCallBack ---

TSoundCallBack::~TSoundCallBack() {
  for (const auto& weak : mInstances) {
    if (const std::shared_ptr<TSoundInstance> instance = weak.lock()) {
      instance->mCallback = nullptr;
      instance->mNextSound.reset();
    }
  }
}

// --- TSound ---

TSound::TSound() : mData(std::make_shared<TSoundData>()) {
  mData->mOwner = this;
}

TSound::~TSound() {
  // The instances go silently: no completion reaches a callback.
  for (const auto& instance : mData->mInstances) instance->mCallback = nullptr;
  // Streams share the data and may outlive the sound, so the pointer back must be cleared before
  // StreamFinished can follow it.
  mData->mOwner = nullptr;
  Kill();
}

std::shared_ptr<TSound> TSound::Get(const str& name, bool, int soundType) {
  if (name.empty()) return nullptr;
  str fileName = name;
  const unsigned options = fileName.find('?');
  if (options != str::npos) {
    const str kGroup = "group=";
    const unsigned group = fileName.find(kGroup, 0, options);
    // For "a.ogg?group=3" the '?' is at 5 and "group=" at 6, so the number is read from 12: the
    // type becomes 3, the name "a.ogg" and the key "a.ogg;1;3". The same file with another type is
    // a separate sound.
    if (group != str::npos) soundType = fileName.substr(group + kGroup.length()).to_int();
    fileName = fileName.substr(0, static_cast<int>(options));
  }
  const str key = str::getFormatted("%s;%d;%d", fileName.c_str(), 1, soundType);
  if (std::shared_ptr<TSound> found = InternalGet(key)) return found;

  // Held only here until it has loaded: a sound that fails dies with this call.
  const std::shared_ptr<TSound> sound = InternalNew(key);
  // The name is set before decoding because the data's refusal messages print it.
  sound->mData->mName = fileName;
  sound->mData->mSoundType = soundType;
  if (fileName.find(".ogg", str::kIgnoreCase) == str::npos) return nullptr;
  TClosing::CheckPoint();
  TFile* file = hm_open(fileName.c_str(), kFileRead);
  if (!file) {
    WriteDbg("OGG file not found: %s", fileName.c_str());
    return nullptr;
  }
  // Music starts at once and decodes as it plays.
  if (!sound->mData->Decode(file, true)) {
    WriteDbg("OGG file could not be opened: %s", fileName.c_str());
    // Decode closes the file only when it succeeds; after a failure it is still open here.
    hm_close(file);
    return nullptr;
  }
  return sound;
}

std::shared_ptr<TSound> TSound::InternalGet(const str& key) {
  TAssetManager* assets = TAssetManager::GetInstance();
  return assets ? assets->GetAssetAs<TSound>(key) : nullptr;
}

std::shared_ptr<TSound> TSound::InternalNew(const str& key) {
  std::shared_ptr<TSound> sound(new TSound);
  if (TAssetManager* assets = TAssetManager::GetInstance()) assets->AddAsset(key, sound);
  return sound;
}

std::shared_ptr<TSoundStream> TSound::NewStream(bool loop) const {
  auto* stream = new TSoundStream(TSoundManager::GetInstance(), std::make_unique<TMemSpooler>(mData), loop,
                                  mData->mSoundType, mData);
  // The constructor must leave the stream with a shared owner, or shared_from_this has nothing to
  // share. This share keeps the stream alive through Init and, on failure, through Kill.
  const std::shared_ptr<TSoundStream> held = stream->shared_from_this();
  if (stream->Init(mData->mSampleRate, mData->mChannelCount, kBitsPerSample)) return held;
  stream->Kill(false);
  return nullptr;
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop) {
  if (!TSoundManager::GetInstance()) {
    WriteDbg("TSound error: No Sound Manager");
    return nullptr;
  }
  const std::shared_ptr<TSoundStream> stream = NewStream(loop);
  if (!stream) return nullptr;
  auto instance = std::make_shared<TSoundInstance>(stream.get());
  instance->mSound = std::static_pointer_cast<TSound>(shared_from_this());
  // From here the data keeps the instance alive, even if the caller drops the returned handle.
  mData->mInstances.insert(instance);
  stream->Play(false);
  stream->SetInstance(instance);
  return instance;
}

str TSound::GetName() const {
  return mData->mName;
}

bool TSound::Kill() {
  // Completion actions may start new instances; only those playing now are killed.
  const std::vector<std::shared_ptr<TSoundInstance>> playing(mData->mInstances.begin(),
                                                             mData->mInstances.end());
  for (const auto& instance : playing) KillInstance(instance);
  return !playing.empty();
}

// The caller must hold its own share, not pass a reference into mInstances, since the erase would
// destroy what is used next. The stream is killed only while it reports to this sound's data; true
// means an instance was given, not that a stream stopped.
bool TSound::KillInstance(const std::shared_ptr<TSoundInstance>& instance) {
  if (!instance) return false;
  mData->mInstances.erase(instance);
  TSoundStream* stream = instance->mStream;
  if (stream && stream->ReportsTo(mData.get())) stream->Kill(false);
  return true;
}

void TSound::SetCompleteAction(const std::shared_ptr<TSoundInstance>& instance, TSoundCallBack* callback,
                               const std::shared_ptr<TSound>& nextSound) {
  if (!instance) return;
  // Nothing follows an instance that has ended.
  if (nextSound && !instance->mStream) return;
  // The earlier chain is undone first, so a call without a next sound also cancels the one set
  // before.
  instance->mNextSound.reset();
  if (instance->mStream) instance->mStream->SetNextSoundInfo(nullptr);
  if (nextSound) {
    if (const std::shared_ptr<TSoundStream> chained = nextSound->NewStream(false)) {
      instance->mStream->SetNextSoundInfo(chained.get());
      chained->SetInstance(instance);
      // Set only when the chained stream opened; otherwise the action is told at the end of the
      // current sound.
      instance->mNextSound = nextSound;
    }
  }
  instance->mCallback = callback;
  if (!callback) return;
  // Lets the callback's destructor find the instance and clear its pointer.
  callback->mInstances.insert(instance);
  instance->mSound = std::static_pointer_cast<TSound>(shared_from_this());
}
