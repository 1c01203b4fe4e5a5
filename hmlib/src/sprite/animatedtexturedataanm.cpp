#include <cstring>

#include "core/debug.h"
#include "core/littleendian.h"
#include "sprite/animatedtexturedata.h"

namespace {

// The fewest bytes a frame record and an anchor take: their numbers and empty names.
constexpr size_t kMinFrameBytes = 4 * (2 + 4 + 6 + 1 + 1);
constexpr size_t kMinAnchorBytes = 4 * (2 + 1);

// Reads the ".anm" form front to back. Numbers past the end read as 0, as do missing tags; a string,
// frame list or anchor list that claims more than the rest of the data marks the reader damaged.
class TAnmReader {
 public:
  TAnmReader(const void* bytes, size_t size)
      : mBytes(static_cast<const unsigned char*>(bytes)), mSize(size) {}

  bool Tag(const char* expected) {
    char tag[4] = {};
    Take(tag, 4);
    return std::memcmp(tag, expected, 4) == 0;
  }
  int32_t Int() {
    unsigned char bytes[4] = {};
    Take(bytes, 4);
    return int32_t(hmReadU32LE(bytes));
  }
  float Float() {
    const uint32_t word = uint32_t(Int());
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
  }
  str String(const char* what) {
    const int32_t length = Int();
    if (length <= 0) return str();
    if (!Fits(size_t(length), 1, what)) return str();
    str text(reinterpret_cast<const char*>(mBytes + mPosition), unsigned(length));
    mPosition += size_t(length);
    return text;
  }
  // A count of records of at least minBytes each; 0 when it is not positive or cannot fit.
  int32_t Count(size_t minBytes, const char* what) {
    const int32_t count = Int();
    return count > 0 && Fits(size_t(count), minBytes, what) ? count : 0;
  }

  bool IsDamaged() const { return mDamaged; }

 private:
  size_t Remaining() const { return mSize - mPosition; }

  void Take(void* out, size_t count) {
    const size_t available = count < Remaining() ? count : Remaining();
    if (available == 0) return;  // empty data may have no address at all
    std::memcpy(out, mBytes + mPosition, available);
    mPosition += available;
  }

  bool Fits(size_t count, size_t unit, const char* what) {
    if (count <= Remaining() / unit) return true;
    WriteDbg("Animation data damaged: %s of %zu runs past the end of the data", what, count);
    mDamaged = true;
    mPosition = mSize;
    return false;
  }

  const unsigned char* mBytes;
  size_t mSize;
  size_t mPosition = 0;
  bool mDamaged = false;
};

TAnimationFrame ReadFrame(TAnmReader& in, int32_t version) {
  TAnimationFrame frame;
  frame.mRegX = in.Int();
  frame.mRegY = in.Int();
  frame.mX = in.Int();
  frame.mY = in.Int();
  frame.mW = in.Int();
  frame.mH = in.Int();
  if (version >= 2) frame.mAlpha = in.Float();
  for (float& m : frame.mXform) m = in.Float();
  frame.mName = in.String("a frame name");
  const int32_t anchors = in.Count(kMinAnchorBytes, "an anchor list");
  for (int32_t i = 0; i < anchors && !in.IsDamaged(); ++i) {
    TAnimationAnchor anchor;
    anchor.mX = in.Int();
    anchor.mY = in.Int();
    anchor.mName = in.String("an anchor name");
    frame.mAnchors.push_back(anchor);
  }
  return frame;
}

}  // namespace

bool TAnimatedTextureData::ParseAnm(const void* bytes, size_t size) {
  TAnmReader in(bytes, size);
  if (!in.Tag("ANIM")) return false;
  ClearFileFields();
  in.Int();  // reserved
  const int32_t version = in.Int();
  mSequenceName = in.String("the sequence name");
  mSource = in.String("the source");
  if (!in.Tag("IMGN")) return false;
  mImageRegX = in.Int();
  mImageRegY = in.Int();
  mImageWidth = in.Int();
  mImageHeight = in.Int();
  if (version == 1) {
    for (int i = 0; i < 4; ++i) in.Int();
  }
  mImageName = in.String("the image name");
  mMaskName = in.String("the mask name");
  if (!in.Tag("FRMS")) return false;
  const int32_t frames = in.Count(version >= 2 ? kMinFrameBytes + 4 : kMinFrameBytes, "a frame list");
  for (int32_t i = 0; i < frames && !in.IsDamaged(); ++i) mFrames.push_back(ReadFrame(in, version));
  if (in.IsDamaged() || !FramesInRange()) return false;
  mNumFrames = int32_t(mFrames.size());
  mScriptText = in.Tag("SCRP") ? in.String("the script") : MakeDefaultScript();
  return !in.IsDamaged();
}
