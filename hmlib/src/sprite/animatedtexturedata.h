#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/rect.h"
#include "core/str.h"

class TXmlNode;

// A named point of a frame, relative to the frame's top-left corner.
struct TAnimationAnchor {
  str mName;
  int32_t mX = 0, mY = 0;
};

// One frame of an animation: a rectangle of the sprite sheet with its registration point (the point
// drawn at the sprite's position), alpha and optional affine transform.
struct TAnimationFrame {
  // mXform[0] holding this means the frame has no transform.
  static constexpr float kNoTransform = -10000000.0f;

  str mName;
  int32_t mX = 0, mY = 0, mW = 0, mH = 0;  // on the sheet, in pixels
  int32_t mRegX = 0, mRegY = 0;            // relative to the frame's top-left corner
  std::vector<TAnimationAnchor> mAnchors;
  // Row-vector form: x' = x·m0 + y·m2 + m4, y' = x·m1 + y·m3 + m5.
  float mXform[6] = {kNoTransform, 0, 0, 0, 0, 0};
  float mAlpha = 1;  // multiplied into the draw alpha

  TRect GetRect() const { return TRect(mX, mY, mX + mW, mY + mH); }
};

// What an animation file describes: the sheet image (and alpha mask) cut into frames, and the Lua frame
// script that plays them. The parsers take a whole file from memory, so any buffer can be checked
// without the file layer or a display; hmlib/src/sprite/README.md describes both formats.
class TAnimatedTextureData {
 public:
  // Reads an XML animation document, plain or compressed, from memory. False when it lacks the
  // "sequence" element, the "img" element or a frame.
  bool ParseXml(const char* text, size_t length);
  bool ParseXml(const TXmlNode& document);
  // Reads a binary ".anm" animation from memory. False, with a message, on a wrong tag or when a length
  // or count runs past the end of the data.
  bool ParseAnm(const void* bytes, size_t size);

  // The script that plays every frame once at 60 ms a frame, as DoAnim.
  str MakeDefaultScript() const;
  // The frame of that index, or null.
  const TAnimationFrame* GetFrame(int index) const;

  str mSequenceName;
  str mSource;
  str mAnimationName;  // as the animation was asked for
  str mImageName;
  str mMaskName;   // may be empty
  str mDirectory;  // of mAnimationName, up to and including its last '/' or '\\'
  str mScriptText;
  int32_t mImageRegX = 0, mImageRegY = 0, mImageWidth = 0, mImageHeight = 0;
  int32_t mNumFrames = 0;
  int32_t mCurrentFrame = 0;  // drawn next; -1 draws nothing
  std::vector<TAnimationFrame> mFrames;

 private:
  // Replaces what the file describes, keeping the names the animation was asked for.
  void ClearFileFields();
  // False, with a message, when a frame's rectangle ends beyond the range of its numbers: its far corner
  // could not be computed.
  bool FramesInRange() const;
};
