/*
 * Starts sounds and keeps their records until they are finished. Effects and music start at once
 * and go into mPlaying, while voice lines wait in mVoiceQueue until Update starts them. Callbacks
 * and fades set the finished flag or clear mVoice, and the next Update does the stopping and
 * dropping. The update task is not due while HasUpdateWork finds nothing to do.
 */
#include "toolkit/sound/soundmanager.h"

#include <algorithm>

#include "core/debug.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "toolkit/sound/sound.h"
#include "toolkit/sound/soundfade.h"

VSoundManager* VSoundManager::gSoundManager = nullptr;
bool VSoundManager::SOUNDMANAGER_REPORT_MISSING = true;

VSoundManager* VSoundManager::CreateSoundManager(MuteQuery isSoundMuted) {
  DeleteSoundManager();
  gSoundManager = new VSoundManager(std::move(isSoundMuted));
  return gSoundManager;
}

void VSoundManager::DeleteSoundManager() {
  delete gSoundManager;
  gSoundManager = nullptr;
}

VSoundManager::VSoundManager(MuteQuery isSoundMuted)
    : mUpdateTask(new VSoundManagerUpdate), mIsSoundMuted(std::move(isSoundMuted)) {
  if (TPlatform* platform = TPlatform::GetInstance()) {
    platform->AdoptTask(mUpdateTask);
    mUpdateTaskAdopted = true;
  }
}

VSoundManager::~VSoundManager() {
  // A task that was not adopted is still ours to delete; an adopted one is deleted here when
  // OrphanTask hands it back.
  TPlatform* platform = TPlatform::GetInstance();
  // A task list that is gone took the task with it.
  if (!mUpdateTaskAdopted || (platform && platform->OrphanTask(mUpdateTask))) delete mUpdateTask;
  // gSoundManager still points here until the delete returns, so a completion call made while
  // records are released can reach this object. Clearing the lists in the body means the other
  // members still exist then.
  mVoiceQueue.clear();
  mPlaying.clear();
}

std::shared_ptr<TSound> VSoundManager::GetSound(const str& name, int soundType) {
  std::shared_ptr<TSound> sound = TSound::Get(name, true, soundType);
  if (!sound && SOUNDMANAGER_REPORT_MISSING) WriteDbg("VSoundManager: Asset Missing (%s)", name.c_str());
  return sound;
}

std::shared_ptr<VSound> VSoundManager::GetSound(const std::shared_ptr<TSoundInstance>& instance) const {
  for (const auto& record : mPlaying)
    if (record->GetInstance() == instance) return record;
  return nullptr;
}

bool VSoundManager::IsSoundMuted() const {
  return mIsSoundMuted && mIsSoundMuted();
}

template <class CallBack>
std::shared_ptr<VSound> VSoundManager::NewRecord(const str& name, int soundType,
                                                 std::list<std::shared_ptr<VSound>>* list) {
  const std::shared_ptr<TSound> sound = GetSound(name, soundType);
  if (!sound) return nullptr;
  std::shared_ptr<VSound> record = VSound::Create(sound);
  list->push_back(record);
  // The record owns the callback, so the callback points back weakly; a shared pointer would make
  // a cycle that keeps both alive.
  record->SetCallBack(std::make_unique<CallBack>(record));
  return record;
}

std::shared_ptr<TSoundInstance> VSoundManager::PlaySFX(const str& name, bool loop) {
  // A record that fails to start is marked finished by Play, and the next Update drops it.
  const std::shared_ptr<VSound> record = NewRecord<VSoundCallBack>(name, kSoundTypeEffects, &mPlaying);
  return record ? record->Play(loop) : nullptr;
}

std::shared_ptr<TSoundInstance> VSoundManager::PlayMusic(const str& name, bool loop, bool crossFade) {
  // A music that has ended or failed to start is no current music: asking for it again restarts it.
  if (mMusic && !mMusic->IsFinished() && mMusic->GetSound()->GetName() == name) return mMusic->GetInstance();
  const std::shared_ptr<VSound> record = NewRecord<VSoundCallBack>(name, kSoundTypeMusic, &mPlaying);
  if (!record) return nullptr;
  std::shared_ptr<TSoundInstance> instance = record->Play(loop);
  if (crossFade) {
    // mMusic is still the old music here and is replaced below. Its record stays in mPlaying, so
    // it lives on through its fade. FadeSound accepts an empty mMusic.
    FadeSound(mMusic, false);
    FadeSound(record, true);
  } else if (mMusic) {
    mMusic->SetFinished(true);
  }
  mMusic = record;
  return instance;
}

// The sound is loaded now but started by Update; a name that cannot be loaded adds nothing to the
// queue.
void VSoundManager::PlayVO(const str& name) {
  NewRecord<VVOCallBack>(name, kSoundTypeEffects, &mVoiceQueue);
}

bool VSoundManager::FadeSound(const std::shared_ptr<VSound>& sound, bool fadeIn) {
  if (!sound) return false;
  if (IsSoundMuted()) {
    sound->SetFinished(!fadeIn);
    return false;
  }
  // Checked before the fade is built, because building a fade-in sets the volume to 0 and without
  // a task nothing would raise it again.
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return false;
  platform->AdoptTask(new VSoundFade(sound, fadeIn, kFadeDuration));
  return true;
}

void VSoundManager::Update() {
  // A line that cannot start is finished at once, so the next one may start in the same update.
  while (!mVoice && !mVoiceQueue.empty()) {
    mVoice = mVoiceQueue.front();
    mVoiceQueue.pop_front();
    // Added before Play, so a line that fails to start is in the list, already finished, for the
    // loop below to drop.
    mPlaying.push_back(mVoice);
    if (!mVoice->Play(false)) mVoice.reset();
  }
  for (auto record = mPlaying.begin(); record != mPlaying.end();) {
    if ((*record)->IsFinished()) {
      // Keep it alive through Kill, whose completion call may reach this list's owner.
      const std::shared_ptr<VSound> finished = *record;
      record = mPlaying.erase(record);
      finished->Kill();
    } else {
      ++record;
    }
  }
}

// Must cover whatever Update does: work left out here would not make the task due.
bool VSoundManager::HasUpdateWork() const {
  return (!mVoice && !mVoiceQueue.empty()) ||
         std::any_of(mPlaying.begin(), mPlaying.end(),
                     [](const std::shared_ptr<VSound>& record) { return record->IsFinished(); });
}

VSoundManagerUpdate::VSoundManagerUpdate() {
  SetDelay(kInterval, true, true, false);
}

uint32_t VSoundManagerUpdate::GetIdleWait() const {
  const VSoundManager* manager = VSoundManager::GetInstance();
  return manager && !manager->HasUpdateWork() ? kNotDue : TAnimTask::GetIdleWait();
}

bool VSoundManagerUpdate::Animate() {
  VSoundManager* manager = VSoundManager::GetInstance();
  // With no manager GetIdleWait does not hold the task back, so it still runs and ends here.
  if (!manager) return false;
  manager->Update();
  return true;
}
