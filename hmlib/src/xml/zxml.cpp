/*
 * Converts text to and from the compressed container, with the same limit on the text in both
 * directions. Inflating does not rely on the sizes in the header: the stream size is cut to the
 * bytes present, and the text size is checked against the limit first and against the real output
 * last. A caller gets the whole text, or false and an empty string.
 */
#include "xml/zxml.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/littleendian.h"
#include "core/runcharge.h"

namespace {
// Bytes of text made room for at first; the room doubles as the stream fills it.
constexpr size_t kFirstInflateRoom = 65536;
}  // namespace

bool hmIsZxml(const char* data, size_t size) {
  return size >= 4 && std::memcmp(data, "ZXML", 4) == 0;
}

bool hmInflateZxml(const char* data, size_t size, std::string& text, const char* what) {
  text.clear();
  if (!hmIsZxml(data, size) || size < kZxmlHeaderSize) {
    WriteDbg("Damaged compressed %s: the header is incomplete", what);
    return false;
  }
  const size_t present = size - kZxmlHeaderSize;
  // A file cut short passes here; inflate then runs out of input before the end of the stream, and
  // the check after the loop refuses it.
  const size_t streamSize = std::min<size_t>(hmReadU32LE(data + 4), present);
  const uint32_t textSize = hmReadU32LE(data + 8);
  if (textSize > kZxmlMaxText) {
    WriteDbg("Compressed %s refused: it declares %u bytes of text, over the %u a compressed text may hold",
             what, textSize, kZxmlMaxText);
    return false;
  }
  // The text grows as the stream inflates, never past its declared size: a size the stream does not
  // hold costs nothing.
  z_stream stream{};
  int result = inflateInit(&stream);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + kZxmlHeaderSize));
  stream.avail_in = static_cast<uInt>(streamSize);
  while (result == Z_OK) {
    const size_t done = text.size();
    // For 200000 declared bytes the rooms are 65536, 65536 and 68928. Once the text is full the
    // room is 0, so a stream with more to give ends the loop with an error instead of growing the
    // text.
    const size_t room = std::min<size_t>(textSize - done, std::max(done, kFirstInflateRoom));
    text.resize(done + room);
    stream.next_out = reinterpret_cast<Bytef*>(&text[done]);
    stream.avail_out = static_cast<uInt>(room);
    result = inflate(&stream, Z_NO_FLUSH);
    // Drops the unfilled room, so that the size is again the count of bytes inflated, which the
    // next round starts from.
    text.resize(done + room - stream.avail_out);
  }
  inflateEnd(&stream);
  // Charged before the outcome is checked, so a damaged stream still pays for what it inflated.
  TRunCharge::Add(int64_t(text.size()) * TRunCharge::kFileByte);
  if (result != Z_STREAM_END || text.size() != textSize) {
    WriteDbg("Damaged compressed %s: it does not inflate to its declared %u bytes", what, textSize);
    text.clear();
    return false;
  }
  return true;
}

std::string hmCompressZxml(const char* text, size_t size) {
  if (size > kZxmlMaxText) {
    WriteDbg("A text of %zu bytes is too large to compress", size);
    return std::string();
  }
  // The worst case going in; compress2 replaces it with the real size, so the header can be filled
  // in and the string trimmed only afterwards.
  uLongf streamSize = compressBound(size);
  std::string out("ZXML", 4);
  out.resize(kZxmlHeaderSize + streamSize);
  compress2(reinterpret_cast<Bytef*>(out.data() + kZxmlHeaderSize), &streamSize,
            reinterpret_cast<const Bytef*>(text), size, Z_BEST_COMPRESSION);
  out.resize(kZxmlHeaderSize + streamSize);
  std::string sizes;
  hmAppendU32LE(sizes, static_cast<uint32_t>(streamSize));
  hmAppendU32LE(sizes, static_cast<uint32_t>(size));
  out.replace(4, 8, sizes);
  return out;
}
