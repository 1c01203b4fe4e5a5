#include "support/faketime.h"

#include "core/platform.h"

FakeTime::FakeTime() {
  TPlatform::SetTimeSource([this] { return mNow; });
}

FakeTime::~FakeTime() {
  TPlatform::SetTimeSource(nullptr);
}
