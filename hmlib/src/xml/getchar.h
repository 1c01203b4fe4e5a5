#pragma once

#include <cstddef>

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
