/*
 * Implements a copy-on-write string whose header and text live in one heap block. Copies go
 * through Share, which raises the count; methods that edit the text in place call MakePrivate
 * first, and a body is given up through RemoveRef, which frees it with the last reference. A null
 * mData stands for empty text, so methods test for it before touching the body. NewExact fits a
 * body to its text, while NewSized zero-fills a possibly larger one. The length is not stored:
 * length() measures it with strlen on every call.
 */
#include "core/str.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// NewSized never goes below this, so a short text can grow to 15 characters and its terminator
// without a new block.
constexpr uint32_t kMinCapacity = 16;
// Texts of up to 4095 characters are formatted in one pass; the last byte is for the terminator.
constexpr size_t kFormatBuffer = 4096;

// toupper accepts only unsigned char values and EOF, so a char that is negative when signed must
// be converted first.
unsigned char Upper(char c) {
  return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
}

bool SameByte(char a, char b, bool ignoreCase) {
  return ignoreCase ? Upper(a) == Upper(b) : a == b;
}

// A block as operator new gets one: while the system refuses it, the new-handler may free memory or
// throw, and without a handler the refusal is std::bad_alloc.
void* Allocate(size_t size) {
  for (;;) {
    void* block = std::malloc(size);
    if (block) return block;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    // A handler that returns asks for another try; one that can free nothing more must throw, exit
    // or install another handler, or this loop would not end.
    handler();
  }
}

}  // namespace

// The body and its text share one allocation: the text follows the header.
// A body of exactly this capacity whose text the caller writes.
str::TStringData* str::NewUnfilled(uint32_t capacity) {
  // The single std::free in RemoveRef matches this malloc and releases header and text together.
  void* block = Allocate(sizeof(TStringData) + capacity);
  auto* data = static_cast<TStringData*>(block);
  data->text = reinterpret_cast<char*>(data + 1);
  data->refCount = 1;
  data->capacity = capacity;
  return data;
}

str::TStringData* str::NewSized(uint32_t capacity) {
  TStringData* data = NewUnfilled(std::max(capacity, kMinCapacity));
  // The zeros serve as terminator for callers that copy in only the characters, such as substr and
  // both operator+.
  std::memset(data->text, 0, data->capacity);
  return data;
}

str::TStringData* str::NewExact(const char* text) {
  // Null text gives a zeroed body of 16 bytes, not a null mData.
  if (!text) return NewSized(kMinCapacity);
  const size_t length = std::strlen(text);
  TStringData* data = NewUnfilled(static_cast<uint32_t>(length + 1));
  std::memcpy(data->text, text, length + 1);
  return data;
}

str::str(const char* text) : mData(NewExact(text)) {}

// The bytes need no terminator, and with n = 0 they are not read at all. A zero byte among them is
// copied, but length() and compare() stop there.
str::str(const char* bytes, unsigned long n) : mData(NewSized(static_cast<uint32_t>(n + 1))) {
  if (n) std::memcpy(mData->text, bytes, n);
  mData->text[n] = '\0';
}

str::TStringData* str::Share() const {
  if (!mData) return nullptr;
  // A borrowed body belongs to the caller and may vanish, so a copy gets its own text instead of a
  // reference.
  if (mData->refCount == kBorrowed) return NewExact(mData->text);
  ++mData->refCount;
  return mData;
}

str::str(const str& other) : mData(other.Share()) {}

str::str(str&& other) noexcept : mData(other.mData) {
  other.mData = nullptr;
}

str& str::operator=(const str& other) {
  if (this == &other) return *this;
  // Taken before the release: if both strings already share one body, its count goes up and then
  // down and never touches zero.
  TStringData* shared = other.Share();
  RemoveRef();
  mData = shared;
  return *this;
}

str& str::operator=(str&& other) noexcept {
  if (this == &other) return *this;
  RemoveRef();
  // The reference changes hands, so the count stays as it is; the source becomes the empty string.
  mData = other.mData;
  other.mData = nullptr;
  return *this;
}

str& str::operator=(const char* text) {
  TStringData* fresh = NewExact(text);  // before the release: text may point into our own body
  RemoveRef();
  mData = fresh;
  return *this;
}

// Text of any length: most fits the buffer on the stack, a longer one is formatted again into a body of
// its exact size.
str str::formatV(const char* format, va_list args) {
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
  va_copy(again, args);
  char buffer[kFormatBuffer];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  str result;
  if (length < 0) {
    // After a failure the result keeps its null body and is returned as empty text.
    std::fprintf(stderr, "Cannot format the text \"%s\": %s\n", format, std::strerror(errno));
  } else if (static_cast<size_t>(length) < sizeof buffer) {
    result.mData = NewExact(buffer);
  } else {
    // Reached from 4096 characters on: such a text needs 4097 bytes, one more than the buffer
    // holds.
    result.mData = NewUnfilled(static_cast<uint32_t>(length) + 1);
    std::vsnprintf(result.mData->text, static_cast<size_t>(length) + 1, format, again);
  }
  va_end(again);
  return result;
}

str str::getFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  str result = formatV(format, args);
  va_end(args);
  return result;
}

void str::format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  *this = formatV(format, args);
  va_end(args);
}

unsigned str::length() const {
  return mData ? static_cast<unsigned>(std::strlen(mData->text)) : 0;
}

char str::operator[](unsigned index) const {
  if (!mData) return 0;
  // Walks up to the index so that a position past the terminator gives 0 instead of reading beyond
  // the text.
  for (unsigned i = 0; i < index; ++i) {
    if (!mData->text[i]) return 0;
  }
  return mData->text[index];
}

int str::to_int() const {
  return std::atoi(c_str());
}

float str::to_float() const {
  return static_cast<float>(std::atof(c_str()));
}

int str::compare(const str& other) const {
  if (mData == other.mData) return 0;
  // A null body and a body holding "" compare equal, so both forms of the empty string match.
  if (!mData) return other.empty() ? 0 : -1;
  if (!other.mData) return empty() ? 0 : 1;
  int result = std::strcmp(mData->text, other.mData->text);  // strcmp compares as unsigned char
  return (result > 0) - (result < 0);
}

unsigned str::find(char c, unsigned flags, unsigned start) const {
  unsigned len = length();
  // Also covers a null body, whose length is 0, so mData can be used below.
  if (start >= len) return npos;
  const bool ignoreCase = flags & kIgnoreCase;
  const char* text = mData->text;
  if (flags & kBackwards) {
    // Start counts back from the last character: with 5 characters and start 1, the first position
    // tested is 3. The decrement inside the condition lets the loop reach 0 without the unsigned
    // counter wrapping.
    for (unsigned pos = len - 1 - start + 1; pos-- > 0;) {
      if (SameByte(text[pos], c, ignoreCase)) return pos;
    }
    return npos;
  }
  for (unsigned pos = start; pos < len; ++pos) {
    if (SameByte(text[pos], c, ignoreCase)) return pos;
  }
  return npos;
}

unsigned str::find(const str& needle, unsigned flags, unsigned start) const {
  unsigned len = length();
  if (start >= len) return npos;
  unsigned needleLen = needle.length();
  // Keeps len - needleLen below from wrapping round.
  if (needleLen > len) return npos;
  const bool ignoreCase = flags & kIgnoreCase;
  const char* text = mData->text;
  const char* pattern = needle.c_str();
  auto matchesAt = [&](unsigned pos) {
    for (unsigned i = 0; i < needleLen; ++i) {
      if (!SameByte(text[pos + i], pattern[i], ignoreCase)) return false;
    }
    return true;
  };
  // The last position where the whole needle still fits: for 2 characters in 5 it is 3, so
  // matchesAt stays inside the text. An empty needle matches at the first position tried.
  const unsigned lastCandidate = len - needleLen;
  if (flags & kBackwards) {
    if (start > lastCandidate) return npos;
    for (unsigned pos = lastCandidate - start + 1; pos-- > 0;) {
      if (matchesAt(pos)) return pos;
    }
    return npos;
  }
  for (unsigned pos = start; pos <= lastCandidate; ++pos) {
    if (matchesAt(pos)) return pos;
  }
  return npos;
}

str str::substr(unsigned position, int count) const {
  unsigned len = length();
  unsigned rest = position < len ? len - position : 0;
  // A count beyond the end is cut to what is left: "hello" from 3 with count 10 takes 2
  // characters, though the capacity is still sized for the 10 asked for.
  unsigned take = count < 0 ? rest : std::min<unsigned>(rest, static_cast<unsigned>(count));
  uint32_t capacity = count < 0 ? rest + 2 : static_cast<uint32_t>(count) + 1;
  str result;
  result.mData = NewSized(capacity);
  if (take) std::memcpy(result.mData->text, mData->text + position, take);
  return result;
}

str str::operator+(char c) const {
  unsigned len = length();
  str result;
  result.mData = NewSized(len + 2);
  if (len) std::memcpy(result.mData->text, mData->text, len);
  result.mData->text[len] = c;
  return result;
}

str str::operator+(const str& other) const {
  unsigned len = length();
  unsigned otherLen = other.length();
  str result;
  result.mData = NewSized(len + otherLen + 1);
  if (len) std::memcpy(result.mData->text, mData->text, len);
  if (otherLen) std::memcpy(result.mData->text + len, other.mData->text, otherLen);
  return result;
}

void str::MakePrivate() {
  // A borrowed body has the count -1, so it is copied here like a shared one and the caller's text
  // is never written.
  if (!mData || mData->refCount == 1) return;
  TStringData* copy = NewExact(mData->text);
  RemoveRef();
  mData = copy;
}

str& str::operator+=(const str& other) {
  MakePrivate();
  unsigned len = length();
  // Both lengths are measured before the copy, because with a += a the copy overwrites the
  // terminator.
  unsigned otherLen = other.length();
  uint32_t needed = len + otherLen + 1;
  if (!mData || mData->capacity < needed) _reserve(needed);
  // Read the other text only now: with a += a, the growth above moved it.
  std::memmove(mData->text + len, other.c_str(), otherLen);
  mData->text[len + otherLen] = '\0';
  return *this;
}

str& str::replace(const str& find, const str& with, unsigned flags, unsigned start) {
  const str pattern = find;  // keep both alive and unchanged even when they alias this string
  const str replacement = with;
  MakePrivate();
  const unsigned findLen = pattern.length();
  // An empty pattern would match everywhere, so the text is left alone; a null body is merely
  // given an empty one.
  if (findLen == 0) {
    if (!mData) mData = NewSized(kMinCapacity);
    return *this;
  }
  const unsigned withLen = replacement.length();
  const int delta = static_cast<int>(withLen) - static_cast<int>(findLen);
  for (;;) {
    unsigned pos = this->find(pattern, flags & (kIgnoreCase | kBackwards), start);
    if (pos == npos) break;
    unsigned len = length();
    if (delta > 0 && mData->capacity < len + delta + 1) _reserve(len + delta + 1);
    char* text = mData->text;
    // Moves the tail with its terminator, hence the + 1. Replacing "-" by "--" in "a-b" moves 2
    // bytes, "b" and the zero, from 2 to 3 and gives "a--b". The ranges may overlap, so memcpy
    // would not do.
    if (delta != 0) std::memmove(text + pos + withLen, text + pos + findLen, len - pos - findLen + 1);
    std::memcpy(text + pos, replacement.c_str(), withLen);
    if (!(flags & kAll)) break;
    // In a forward search this steps over the inserted text, so a replacement that contains the
    // pattern is not replaced again.
    start = pos + withLen;
  }
  return *this;
}

int str::overlay(int position, const char* bytes, unsigned n, bool terminate) {
  MakePrivate();
  const unsigned len = length();
  // A position past the end is pulled back to it, so no gap of unset bytes can arise.
  const unsigned pos = position < 0 ? len : std::min(static_cast<unsigned>(position), len);
  const uint32_t needed = pos + n + 1;
  if (!mData) {
    mData = NewSized(needed);
  } else if (mData->capacity < needed) {
    const char* oldText = mData->text;
    // Whether bytes points into this string's own buffer; the offset lets the source be found
    // again after the growth.
    const bool fromSelf = bytes >= oldText && bytes < oldText + mData->capacity;
    const std::ptrdiff_t offset = bytes - oldText;
    uint32_t capacity = mData->capacity;
    while (capacity < needed) capacity *= 2;
    if (fromSelf) {
      // The source lives in the buffer about to be replaced: keep it while we copy.
      str keep(*this);
      _reserve(capacity);
      std::memcpy(mData->text + pos, keep.mData->text + offset, n);
      if (terminate) mData->text[pos + n] = '\0';
      return static_cast<int>(pos + n);
    }
    _reserve(capacity);
  }
  std::memmove(mData->text + pos, bytes, n);
  if (terminate) mData->text[pos + n] = '\0';
  return static_cast<int>(pos + n);
}

void str::downcase() {
  if (!mData) return;
  MakePrivate();
  for (char* p = mData->text; *p; ++p) {
    // Changes only A to Z, whatever the locale, unlike the toupper used by find().
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
}

void str::erase(unsigned position, int count) {
  unsigned len = length();
  if (position >= len) return;
  MakePrivate();
  char* text = mData->text;
  // A negative count, or one reaching the end, just cuts the text short.
  if (count < 0 || position + static_cast<unsigned>(count) >= len) {
    text[position] = '\0';
    return;
  }
  // Closes the gap, terminator included: erasing 2 at position 1 of "hello" moves the 3 bytes "lo"
  // and zero, leaving "hlo".
  std::memmove(text + position, text + position + count, len - position - count + 1);
}

void str::_reserve(unsigned size) {
  TStringData* grown = NewSized(size);
  if (mData) {
    // Copies the whole old buffer: text not yet terminated by overlay() must survive the growth.
    std::memcpy(grown->text, mData->text, std::min(mData->capacity, grown->capacity));
    RemoveRef();
  }
  mData = grown;
}

void str::RemoveRef() {
  if (!mData) return;
  // A borrowed body is only let go of, never counted down or freed.
  if (mData->refCount != kBorrowed && --mData->refCount == 0) std::free(mData);
  mData = nullptr;
}
