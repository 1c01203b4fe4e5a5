/*
 * Keeps a sound, the instance playing it and a finished flag together in one record under shared
 * ownership. Play hands the instance a callback, which marks the record finished when it is
 * called. A voice line's callback then tells the manager as well.
 */
#include "toolkit/sound/sound.h"

#include "toolkit/sound/soundmanager.h"

std::shared_ptr<VSound> VSound::Create(const std::shared_ptr<TSound>& sound) {
  return (new VSound(sound))->GetRef();
}

VSound::~VSound() = default;

std::shared_ptr<VSound> VSound::GetRef() {
  // Building a second shared_ptr from this would give two separate counts and delete the record
  // twice. mSelf is weak, so the record does not keep itself alive.
  if (std::shared_ptr<VSound> live = mSelf.lock()) return live;
  std::shared_ptr<VSound> owner(this);
  mSelf = owner;
  return owner;
}

std::shared_ptr<TSoundInstance> VSound::Play(bool loop) {
  if (mSound) mInstance = mSound->Play(loop);
  if (mInstance) {
    mInstance->SetCompleteAction(mCallBack.get());
  } else {
    // It would never complete: a voice line would hold up the queue and a record stay for ever.
    mFinished = true;
  }
  return mInstance;
}

bool VSound::Kill() {
  if (!mInstance) return false;
  mInstance->Kill();
  return true;
}

void VSound::SetCallBack(std::unique_ptr<VSoundCallBack> callBack) {
  mCallBack = std::move(callBack);
}

void VSoundCallBack::OnComplete(std::shared_ptr<TSoundInstance>, std::shared_ptr<TSound>) {
  if (const std::shared_ptr<VSound> owner = mOwner.lock()) owner->SetFinished(true);
}

void VVOCallBack::OnComplete(std::shared_ptr<TSoundInstance> instance, std::shared_ptr<TSound> nextSound) {
  VSoundCallBack::OnComplete(instance, nextSound);
  // If the record is gone this passes null, which matches mVoice only when that is empty already,
  // so nothing changes.
  if (VSoundManager* manager = VSoundManager::GetInstance()) manager->OnVoiceComplete(GetOwner().get());
}
