/*
 * Lends the platform's timer the object's own counter, by captured pointer.
 */
#include "support/faketime.h"

#include "platform/platform.h"

FakeTime::FakeTime() {
  TPlatform::SetTimeSource([this] { return mNow; });
}

FakeTime::~FakeTime() {
  TPlatform::SetTimeSource(nullptr);
}
