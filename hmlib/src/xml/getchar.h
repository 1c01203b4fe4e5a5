#pragma once

#include <cstddef>

#include "core/str.h"

class TFile;

// A source of bytes for the XML parser.
class TGetChar {
 public:
  virtual ~TGetChar() = default;
  // The next byte as 0 to 255, or -1 at the end.
  virtual int DoGetChar() = 0;
  // Steps back one byte; returns c, or -1 when already at the start.
  virtual int UngetChar(int c) = 0;
  virtual void Rewind() = 0;
};

// Reads a file through the file layer, one byte per call. Owns the handle. Stepping back over the byte
// just read uses the back end's own unget; further steps seek.
class TGetCharFile : public TGetChar {
 public:
  TGetCharFile(TFile* file, const char* name);
  ~TGetCharFile() override;
  TGetCharFile(const TGetCharFile&) = delete;
  TGetCharFile& operator=(const TGetCharFile&) = delete;

  int DoGetChar() override;
  int UngetChar(int c) override;
  void Rewind() override;
  // Closes the file and opens the same name again in binary mode.
  void ReOpenAsBinary();
  TFile* GetFile() const { return mFile; }

 private:
  TFile* mFile;
  str mName;
  long mRead = 0;          // bytes read since the start, less those stepped back over
  bool mCanUnget = false;  // the last call read a byte
};

// Reads bytes in memory, which it does not own.
class TGetCharString : public TGetChar {
 public:
  TGetCharString(const char* bytes, size_t length) : mBytes(bytes), mLength(length) {}

  int DoGetChar() override {
    return mPosition < mLength ? static_cast<unsigned char>(mBytes[mPosition++]) : -1;
  }
  int UngetChar(int c) override;
  void Rewind() override { mPosition = 0; }

 private:
  const char* mBytes;
  size_t mLength;
  size_t mPosition = 0;
};
