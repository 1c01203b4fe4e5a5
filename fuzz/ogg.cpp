// Ogg Vorbis sounds decoded whole, from a source that can seek (the length is known in advance) and from
// one that cannot (the buffer grows), then played out through a spooler.
#include <memory>
#include <vector>

#include "file/hmfile.h"
#include "fuzzfiles.h"
#include "require.h"
#include "sound/sounddata.h"
#include "sound/streamspooler.h"
#include "sound/vorbiscallbacks.h"

namespace {

void Decode(const InputFile& file, const ov_callbacks& callbacks) {
  TFile* handle = file.Open();
  if (!handle) return;
  const auto data = std::make_shared<TSoundData>();
  if (!data->Decode(handle, callbacks)) {
    hm_close(handle);
    return;
  }
  Require(data->GetDecodedBytes() >= 0 && data->GetDecodedBytes() <= data->mBufferSize,
          "%d bytes decoded into a buffer of %d", data->GetDecodedBytes(), data->mBufferSize);
  // The buffer and its four zero bytes beyond are all there to read.
  if (const char* bytes = data->GetSampleBytes()) {
    volatile char sum = 0;
    for (int i = 0; i < data->mBufferSize + 4; ++i) sum = sum + bytes[i];
  }
  TMemSpooler spooler(data);
  std::vector<char> block(4096);
  unsigned delivered = 0;
  while (spooler.StreamToBuffer(static_cast<int>(block.size()), block.data(), &delivered, false)) {
  }
  spooler.SetPosition(static_cast<float>(data->mDuration) / 2);
  spooler.StreamToBuffer(static_cast<int>(block.size()), block.data(), &delivered, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InputFile file("fuzz.ogg", data, size);
  Decode(file, HmOggCallbacks());
  ov_callbacks withoutSeeking = HmOggCallbacks();
  withoutSeeking.seek_func = nullptr;
  Decode(file, withoutSeeking);
  return 0;
}
