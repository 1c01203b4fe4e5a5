/*
 * Turns an XML animation document into the fields, frame list and script of the texture data. Text
 * is first parsed into a node tree, and both ParseXml forms then share one path: sequence, image,
 * frames, script. Frames are read in document order because a frame may borrow values from the one
 * before it.
 */
#include <cstdlib>
#include <cstring>

#include "sprite/animatedtexturedata.h"
#include "xml/xmlnode.h"

namespace {

int Int(const TXmlNode& node, const char* name) {
  return std::atoi(node.GetAttribute(name).c_str());
}

// Up to six numbers separated by blanks; the ones not given keep their values.
void ReadXform(const char* text, float* xform) {
  for (int i = 0; i < 6; ++i) {
    xform[i] = float(std::atof(text));
    // atof does not report where it stopped, so the end of the number is found by skipping the
    // blanks and then the word.
    const char* rest = text + std::strspn(text, " \t\r\n");
    rest += std::strcspn(rest, " \t\r\n");
    if (!*rest) return;
    text = rest;
  }
}

void ReadAnchors(TXmlNode& frameNode, TAnimationFrame& frame) {
  str name;
  TXmlNode* child;
  frameNode.ResetChildren();
  while (frameNode.GetNextChild(name, child)) {
    if (name != "anchor") continue;
    TAnimationAnchor anchor;
    anchor.mName = child->GetAttribute("name");
    anchor.mX = Int(*child, "x");
    anchor.mY = Int(*child, "y");
    frame.mAnchors.push_back(anchor);
  }
}

// A frame without its own registration point or transform takes the previous frame's.
TAnimationFrame ReadFrame(TXmlNode& node, const TAnimationFrame* previous) {
  TAnimationFrame frame;
  frame.mX = Int(node, "x");
  frame.mY = Int(node, "y");
  frame.mW = Int(node, "w");
  frame.mH = Int(node, "h");
  frame.mName = node.GetAttribute("name");
  const str alpha = node.GetAttribute("alpha");
  frame.mAlpha = alpha.empty() ? 1.0f : float(std::atof(alpha.c_str()));
  // regx decides for both numbers: a frame that gives only regy still takes the previous pair.
  if (!node.GetAttribute("regx").empty()) {
    frame.mRegX = Int(node, "regx");
    frame.mRegY = Int(node, "regy");
  } else if (previous) {
    frame.mRegX = previous->mRegX;
    frame.mRegY = previous->mRegY;
  }
  const str xform = node.GetAttribute("xform");
  if (!xform.empty()) {
    // Numbers left out fall back to this frame's defaults, not to the previous frame: "2 0 0 2"
    // leaves the translation at 0, 0.
    ReadXform(xform.c_str(), frame.mXform);
  } else if (previous) {
    std::memcpy(frame.mXform, previous->mXform, sizeof frame.mXform);
  }
  ReadAnchors(node, frame);
  return frame;
}

}  // namespace

bool TAnimatedTextureData::ParseXml(const char* text, size_t length) {
  TXmlNode document;
  document.ParseString(text, length);
  return ParseXml(document);
}

bool TAnimatedTextureData::ParseXml(const TXmlNode& document) {
  const TXmlNode* sequence = document.GetChild("sequence");
  // Returning before ClearFileFields leaves the old contents in place; the failures reported at
  // the end come after they were replaced.
  if (!sequence) return false;
  ClearFileFields();
  mSequenceName = sequence->GetAttribute("name");
  mSource = sequence->GetAttribute("source");

  const TXmlNode* image = sequence->GetChild("img");
  if (image) {
    mImageName = image->GetAttribute("name");
    mMaskName = image->GetAttribute("mask");
    mImageWidth = Int(*image, "w");
    mImageHeight = Int(*image, "h");
    if (!image->GetAttribute("regx").empty()) {
      mImageRegX = Int(*image, "regx");
      mImageRegY = Int(*image, "regy");
    }
  }

  if (TXmlNode* list = sequence->GetChild("framelist")) {
    str name;
    TXmlNode* child;
    list->ResetChildren();
    while (list->GetNextChild(name, child)) {
      // ReadFrame returns its frame by value before push_back can move the storage, so the pointer
      // to the last frame holds while it is read.
      if (name == "frame") mFrames.push_back(ReadFrame(*child, mFrames.empty() ? nullptr : &mFrames.back()));
    }
  }
  mNumFrames = int32_t(mFrames.size());

  if (const TXmlNode* script = sequence->GetChild("script")) {
    mScriptText = script->GetAttribute("luascript");
    if (mScriptText.empty()) mScriptText = script->GetContent();
  } else {
    mScriptText = MakeDefaultScript();
  }
  return image && !mFrames.empty() && FramesInRange();
}
