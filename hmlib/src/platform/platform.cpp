#include "platform/platform.h"

#include "render/displayhost.h"
#include "task/tasklist.h"
#include "window/windowmanager.h"

TPlatform* TPlatform::mPlatform = nullptr;

TPlatform::TPlatform() : mTaskList(new TTaskList) {
  mPlatform = this;
  mWindowManager = new TWindowManager;
}

TPlatform::~TPlatform() {
  delete mWindowManager;
  mWindowManager = nullptr;
  mTaskList->DestroyAll();
  mPlatform = nullptr;
}

void TPlatform::AdoptTask(TTask* task) {
  mTaskList->AdoptTask(task);
}

bool TPlatform::OrphanTask(TTask* task) {
  return mTaskList->OrphanTask(task);
}

bool TPlatform::IsForeground() const {
  const TDisplayHost* host = TDisplayHost::GetInstance();
  return !host || host->IsForeground();
}

bool TPlatform::IsFullscreen() const {
  const TDisplayHost* host = TDisplayHost::GetInstance();
  return host && host->IsFullscreen();
}

void TPlatform::Exit(int) {
  mQuitRequested = true;
}
