#include "xml/zxml.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/littleendian.h"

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
  const size_t streamSize = std::min<size_t>(hmReadU32LE(data + 4), present);
  const uint32_t textSize = hmReadU32LE(data + 8);
  if (textSize > kZxmlMaxText) {
    WriteDbg("Damaged compressed %s: it declares %u bytes of text", what, textSize);
    return false;
  }
  text.resize(textSize);
  uLongf inflated = textSize;
  const int result = uncompress(reinterpret_cast<Bytef*>(text.data()), &inflated,
                                reinterpret_cast<const Bytef*>(data + kZxmlHeaderSize), streamSize);
  if (result != Z_OK || inflated != textSize) {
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
