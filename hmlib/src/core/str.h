#pragma once

#include <cstdarg>
#include <cstdint>

// The engine's one string type: a pointer to a shared, reference-counted text body. Copies share the
// body; every change first makes the body private (copy on write). A null body is the empty string.
// Not thread-safe: counts are plain integers, and strings live on the main thread.
class str {
 public:
  // Flags of find() and replace().
  enum : unsigned {
    kIgnoreCase = 1,  // compare after toupper
    kAll = 2,         // replace(): every occurrence, not just the first
    kBackwards = 4,   // search from the end; start counts from the end
  };
  static constexpr unsigned npos = ~0u;

  struct TStringData {
    char* text;
    int32_t refCount;
    uint32_t capacity;  // bytes in text, terminator included
  };

  str() = default;
  str(const char* text);  // NOLINT: implicit by design, like the texts it stands for
  str(const char* bytes, unsigned long n);
  str(const str& other);
  str(str&& other) noexcept;
  // A string over zero-terminated text that it does not own, for a short scope such as a call: its
  // body is the caller's storage, and text and storage must outlive it. Copies of it (and changes to
  // it) take a body of their own, so nothing that is kept outlives the borrow; moving it moves the
  // borrow.
  static str Borrow(TStringData* storage, const char* text, uint32_t length) {
    storage->text = const_cast<char*>(text);  // never written: changes copy the text first
    storage->refCount = kBorrowed;
    storage->capacity = length + 1;
    str borrowed;
    borrowed.mData = storage;
    return borrowed;
  }
  ~str() {
    if (mData && mData->refCount != kBorrowed) RemoveRef();
  }

  str& operator=(const str& other);
  str& operator=(str&& other) noexcept;
  str& operator=(const char* text);

  // printf-style formatting into an exact-fit body; the text may be of any length.
  static str getFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
  void format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  static str formatV(const char* format, va_list args);

  unsigned length() const;
  bool empty() const { return !mData || !mData->text[0]; }
  const char* c_str() const { return mData ? mData->text : ""; }
  char operator[](unsigned index) const;
  int to_int() const;
  float to_float() const;

  // Three-way comparison of the bytes as unsigned values: -1, 0 or +1.
  int compare(const str& other) const;
  friend bool operator<(const str& a, const str& b) { return a.compare(b) < 0; }
  friend bool operator==(const str& a, const str& b) { return a.compare(b) == 0; }
  friend bool operator!=(const str& a, const str& b) { return a.compare(b) != 0; }

  unsigned find(char c, unsigned flags = 0, unsigned start = 0) const;
  unsigned find(const str& needle, unsigned flags = 0, unsigned start = 0) const;
  str substr(unsigned position, int count = -1) const;
  str operator+(char c) const;
  str operator+(const str& other) const;

  str& operator+=(const str& other);
  str& replace(const str& find, const str& with, unsigned flags = 0, unsigned start = 0);
  // Writes n bytes at position (-1: the current end) and, when terminate is set, a zero byte after
  // them; returns position + n. Grows by doubling, for byte-by-byte builders.
  int overlay(int position, const char* bytes, unsigned n, bool terminate);
  void downcase();
  void erase(unsigned position, int count = -1);
  void _reserve(unsigned size);

  void RemoveRef();

  // Introspection for tests and diagnostics.
  uint32_t capacity() const { return mData ? mData->capacity : 0; }
  int32_t refCount() const { return mData ? mData->refCount : 0; }
  bool borrowed() const { return mData && mData->refCount == kBorrowed; }

 private:
  static constexpr int32_t kBorrowed = -1;  // the reference count of a borrowed body

  static TStringData* NewSized(uint32_t capacity);
  // The body for a new copy of this string: this one's, shared, or a copy of a borrowed one.
  TStringData* Share() const;
  static TStringData* NewExact(const char* text);
  static TStringData* NewUnfilled(uint32_t capacity);
  void MakePrivate();

  TStringData* mData = nullptr;
};
