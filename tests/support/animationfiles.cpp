/*
 * Builds animation files in memory, either as a binary record or as XML text. The binary form is a
 * plain run of tagged sections written front to back by small appenders, with no offsets, so the
 * order of the calls is itself the format.
 */
#include "support/animationfiles.h"

#include <cstring>

#include "core/littleendian.h"

namespace {

void AppendInt(std::string& out, int32_t value) {
  hmAppendU32LE(out, uint32_t(value));
}

// Copies the bits instead of converting the number: 1.0f goes out as 0x3F800000, low byte first.
void AppendFloat(std::string& out, float value) {
  uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  hmAppendU32LE(out, word);
}

// The length goes first and no terminator follows, so "f0" takes six bytes.
void AppendString(std::string& out, const str& text) {
  AppendInt(out, int32_t(text.length()));
  out.append(text.c_str(), text.length());
}

// Works on one character at a time, so the ampersand of an entity just written is not escaped
// again: "a<b" gives "a&lt;b".
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string EncodeAnm(const TAnimatedTextureData& animation, int version) {
  std::string out = "ANIM";
  AppendInt(out, 0);
  AppendInt(out, version);
  AppendString(out, animation.mSequenceName);
  AppendString(out, animation.mSource);
  out += "IMGN";
  for (int32_t value :
       {animation.mImageRegX, animation.mImageRegY, animation.mImageWidth, animation.mImageHeight})
    AppendInt(out, value);
  // Version 1 alone has four more integers between the image's fields and its names.
  if (version == 1) {
    for (int i = 0; i < 4; ++i) AppendInt(out, 7);
  }
  AppendString(out, animation.mImageName);
  AppendString(out, animation.mMaskName);
  out += "FRMS";
  AppendInt(out, int32_t(animation.mFrames.size()));
  for (const TAnimationFrame& frame : animation.mFrames) {
    for (int32_t value : {frame.mRegX, frame.mRegY, frame.mX, frame.mY, frame.mW, frame.mH})
      AppendInt(out, value);
    // Below version 2 the frame's alpha is dropped and the transform follows the rectangle
    // directly.
    if (version >= 2) AppendFloat(out, frame.mAlpha);
    for (float m : frame.mXform) AppendFloat(out, m);
    AppendString(out, frame.mName);
    AppendInt(out, int32_t(frame.mAnchors.size()));
    for (const TAnimationAnchor& anchor : frame.mAnchors) {
      AppendInt(out, anchor.mX);
      AppendInt(out, anchor.mY);
      AppendString(out, anchor.mName);
    }
  }
  if (!animation.mScriptText.empty()) {
    out += "SCRP";
    AppendString(out, animation.mScriptText);
  }
  return out;
}

std::string AnimationXml(const std::string& image, int frames, int size, const std::string& script) {
  // The halving is integral, so a size of 15 puts the registration point at 7. Three frames of 16
  // make a sheet 48 wide with frames at x 0, 16 and 32.
  const std::string half = std::to_string(size / 2), side = std::to_string(size);
  std::string xml = "<sequence name=\"test\" source=\"test.svg\">\n  <img name=\"" + image + "\" w=\"" +
                    std::to_string(size * frames) + "\" h=\"" + side + "\"/>\n  <framelist>\n";
  for (int i = 0; i < frames; ++i) {
    xml += "    <frame name=\"f" + std::to_string(i) + "\" x=\"" + std::to_string(i * size) +
           "\" y=\"0\" w=\"" + side + "\" h=\"" + side + "\" regx=\"" + half + "\" regy=\"" + half + "\"/>\n";
  }
  xml += "  </framelist>\n";
  if (!script.empty()) xml += "  <script luascript=\"" + EscapeXml(script) + "\"/>\n";
  return xml + "</sequence>\n";
}
