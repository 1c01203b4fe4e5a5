#include "sound/soundmanager.h"

#include <algorithm>

#include "sound/soundstream.h"

TSoundManager* TSoundManager::mInstance = nullptr;

TSoundManager::TSoundManager() : mData(std::make_unique<TSoundManagerData>()) {
  mInstance = this;
}

TSoundManager::~TSoundManager() {
  mShuttingDown = true;
  mData->typeVolumes.clear();
  // Streams going now tell their sounds, which drop their instances without completion calls. The list
  // is taken first, so that what their destructors do to the manager finds it empty.
  std::vector<std::shared_ptr<TSoundStream>> streams;
  streams.swap(mData->streams);
  for (auto& stream : streams) stream.reset();
  mOutput.Close();
  if (mInstance == this) mInstance = nullptr;
}

bool TSoundManager::Init() {
  if (mInitialised) return true;
  mInitialised = mOutput.Open();
  return mInitialised;
}

void TSoundManager::RegisterStream(TSoundStream* stream) {
  mData->streams.push_back(std::shared_ptr<TSoundStream>(stream));
}

void TSoundManager::StopStream(const std::shared_ptr<TSoundStream>& stream) {
  Unregister(stream.get());
}

void TSoundManager::StopStreamDelayed(const std::shared_ptr<TSoundStream>& stream) {
  // A silenced stream left registered would never finish: it goes now, like any stopped stream.
  Unregister(stream.get());
}

void TSoundManager::Unregister(const TSoundStream* stream) {
  auto& streams = mData->streams;
  auto found = std::find_if(streams.begin(), streams.end(),
                            [stream](const std::shared_ptr<TSoundStream>& s) { return s.get() == stream; });
  if (found != streams.end()) streams.erase(found);
}

bool TSoundManager::IsRegistered(const TSoundStream* stream) const {
  const auto& streams = mData->streams;
  return std::any_of(streams.begin(), streams.end(),
                     [stream](const std::shared_ptr<TSoundStream>& s) { return s.get() == stream; });
}

float TSoundManager::GetVolume(int soundType) const {
  auto found = mData->typeVolumes.find(soundType);
  return found == mData->typeVolumes.end() ? mData->masterVolume : mData->masterVolume * found->second;
}

void TSoundManager::SetVolume(float volume) {
  mData->masterVolume = volume;
  UpdateAllVolumes();
}

void TSoundManager::SetTypeVolume(int soundType, float volume) {
  mData->typeVolumes[soundType] = volume;
  UpdateAllVolumes();
}

void TSoundManager::SetStreamVolume(const std::shared_ptr<TSoundStream>& stream) {
  const float v = GetVolume(stream->GetSoundType());
  // Two level commands, a step beside the volume and then the volume itself: the last one holds.
  stream->SetVolume(v >= 0.5f ? v - 0.05f : v + 0.05f);
  stream->SetVolume(v);
}

void TSoundManager::UpdateAllVolumes() {
  for (const auto& stream : mData->streams) SetStreamVolume(stream);
}

void TSoundManager::PauseAllSounds(bool pause, int soundType) {
  for (const auto& stream : mData->streams) {
    if (soundType == -1 || stream->GetSoundType() == soundType) stream->Pause(pause);
  }
  if (!pause) UpdateAllVolumes();
}

void TSoundManager::HandleNotifications() {
  InternalHandleNotifications(false);
}

void TSoundManager::InternalHandleNotifications(bool) {
  if (!mInitialised) return;
  const auto& streams = mData->streams;
  if (std::none_of(streams.begin(), streams.end(),
                   [](const std::shared_ptr<TSoundStream>& s) { return s->IsFinished(); })) {
    return;
  }
  // Callbacks may add and remove streams: the pass visits those registered now, newest first, and skips
  // any that went meanwhile.
  const std::vector<std::weak_ptr<TSoundStream>> visit(streams.rbegin(), streams.rend());
  for (const auto& weak : visit) {
    const std::shared_ptr<TSoundStream> stream = weak.lock();
    if (!stream || !IsRegistered(stream.get()) || !stream->IsFinished()) continue;
    if (stream->IsLooping()) {
      stream->Play(false);
      continue;
    }
    if (const std::shared_ptr<TSoundStream> next = stream->GetNextStream()) next->Play(false);
    stream->NotifyFinished();
    Unregister(stream.get());
  }
}
