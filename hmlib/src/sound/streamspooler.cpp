/*
 * Serves a sound's decoded bytes piece by piece, keeping its place in mPosition, a byte offset
 * that reads advance and SetPosition moves. The sound is held weakly and locked for each call, so
 * it cannot go in the middle of a copy.
 */
#include "sound/streamspooler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/sounddata.h"

bool TMemSpooler::StreamToBuffer(int count, void* destination, unsigned* delivered, bool loop) {
  const std::shared_ptr<TSoundData> data = mData.lock();
  if (!data) return false;
  auto* out = static_cast<char*>(destination);
  std::memset(out, 0, std::max(count, 0));
  if (!data->GetSamples()) return true;
  *delivered = 0;
  while (true) {
    const int ready = data->GetDecodedBytes();
    const int left = ready - mPosition;
    const int copied = std::max(std::min(count, left), 0);
    std::memcpy(out, data->GetSampleBytes() + mPosition, copied);
    mPosition += copied;
    *delivered += copied;
    if (left >= count) return true;
    // With 10 bytes ready, position 8 and count 5, looping copies 2, wraps and copies 3. With
    // nothing ready it would spin for ever, hence the second test.
    if (!loop || ready == 0) return false;
    out += copied;
    count -= copied;
    mPosition = 0;
  }
}

void TMemSpooler::SetPosition(float seconds) {
  const std::shared_ptr<TSoundData> data = mData.lock();
  if (!data || !data->GetSamples()) return;
  // Outside the sound (or not a number) the position is kept within its samples, so reads never
  // leave the buffer.
  const double frame = std::trunc(static_cast<double>(seconds) * data->mSampleRate);
  // Whole frames only: 0.5 s of 44100 Hz stereo is frame 22050, byte 88200.
  const double byte = 2.0 * data->mChannelCount * frame;
  mPosition = byte > 0 ? static_cast<int>(std::min<double>(byte, data->GetDecodedBytes())) : 0;
}

float TMemSpooler::GetLength() {
  const std::shared_ptr<TSoundData> data = mData.lock();
  return data ? static_cast<float>(data->mDuration) : 0.0f;
}
