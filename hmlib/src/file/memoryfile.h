#pragma once

#include <cstdint>
#include <map>

#include "file/filedata.h"

// A read-only block of memory registered under a resource name. The block belongs to whoever registered
// it and must outlive every handle opened on it.
class TMemoryFile : public TFileData {
 public:
  // Maps the lower-cased name to the block (replacing any entry); a null block removes the name.
  static void AddFile(std::map<str, TResourceLocation>& map, const str& name, const void* block,
                      uint32_t size);

  bool Open(const TResourceLocation& location, eFileMode mode) override;
  bool Close() override;
  void Unget() override;
  void Seek(long offset, eFileSeek origin) override;
  long Size() override { return mSize; }
  long Tell() override { return mPosition; }
  unsigned long Read(void* buffer, unsigned long count) override;
  unsigned long Write(const void* buffer, unsigned long count) override { return 0; }
  bool AtEOF() override { return mPosition == mSize; }

 private:
  const unsigned char* mBase = nullptr;
  uint32_t mPosition = 0;
  uint32_t mSize = 0;
  eFileMode mMode = kFileRead;
};
