/*
 * Loads every animation file with the game's own reader and compares its frames with the sheet
 * picture. Run makes two passes: the first collects the files that are animations, the second
 * reports files the program reads as animations that exist but were not collected. CheckAnimation
 * answers whether a file is an animation, not whether it is sound, so a broken one is not reported
 * again by the second pass.
 */
#include "animationcheck.h"

#include <cstring>
#include <set>

#include "programfiles.h"
#include "sprite/animatedtexturedata.h"
#include "xml/xmlnode.h"

namespace {

// The chefs' animations, whose frames are cut close around the chef.
constexpr const char* kChefFolder = "characters/";

}  // namespace

void TAnimationCheck::Run(TDataCheck& data) {
  std::set<std::string> animations;
  for (const std::string& name : data.NamesEnding(".xml")) {
    if (CheckAnimation(data, name)) animations.insert(name);
  }
  for (const TProgramFile& file : ProgramFiles()) {
    const std::string name = file.name + ".xml";
    // A file that does not exist is passed over here, so this message is only about files of the
    // wrong kind.
    if (file.kind == TProgramFile::kAnimation && data.Exists(name) && !animations.count(name))
      data.Problem(name, "is no animation (it has no sequence)");
  }
}

bool TAnimationCheck::CheckAnimation(TDataCheck& data, const std::string& name) {
  TXmlNode document;
  document.ParseFile(name.c_str());
  if (!document.GetChild("sequence")) return false;
  TAnimatedTextureData animation;
  if (!animation.ParseXml(document)) {
    data.Problem(name, "does not load: it needs an img and at least one frame");
    return true;
  }
  // The sheet is looked for in the animation's folder first, then by its name alone.
  const std::string image = animation.mImageName.c_str();
  // For "characters/a.xml" the prefix is "characters/". A name without a slash gives an empty
  // prefix, because npos + 1 wraps to 0.
  std::string sheet = data.FindPicture(name.substr(0, name.rfind('/') + 1) + image);
  if (sheet.empty()) sheet = data.FindPicture(image);
  if (image.empty() || sheet.empty()) {
    data.Problem(name, "names the sheet \"" + image + "\", which is missing");
    return true;
  }
  TDecodedPicture picture;
  // LoadPicture has already reported the failure, and without pixels there is nothing to compare
  // the frames with.
  if (!data.LoadPicture(sheet, picture)) return true;
  const int width = picture.mWidth, height = picture.mHeight;
  for (size_t i = 0; i < animation.mFrames.size(); ++i) {
    const TAnimationFrame& frame = animation.mFrames[i];
    // A frame may touch the border: x 90 with width 10 fits a sheet 100 wide. This test comes
    // before EdgesClear, which reads pixels without checking bounds.
    if (frame.mX < 0 || frame.mY < 0 || frame.mW <= 0 || frame.mH <= 0 || frame.mX + frame.mW > width ||
        frame.mY + frame.mH > height) {
      data.Problem(name, "frame " + std::to_string(i + 1) + " does not lie on its " + std::to_string(width) +
                             "x" + std::to_string(height) + " sheet");
    } else if (name.compare(0, std::strlen(kChefFolder), kChefFolder) == 0 && !EdgesClear(picture, frame)) {
      data.Problem(name, "frame " + std::to_string(i + 1) + " cuts the chef off at its edge");
    }
  }
  return true;
}

bool TAnimationCheck::EdgesClear(const TDecodedPicture& picture, const TAnimationFrame& frame) {
  // Rows are mPitch pixels apart in the array, which need not equal the picture's width.
  auto clear = [&](int x, int y) { return picture.mPixels[size_t(y) * picture.mPitch + x].Alpha() == 0; };
  // These are the last column and row inside the frame: x 10 with width 5 ends at 14.
  const int right = frame.mX + frame.mW - 1, bottom = frame.mY + frame.mH - 1;
  for (int x = frame.mX; x <= right; ++x) {
    if (!clear(x, frame.mY) || !clear(x, bottom)) return false;
  }
  for (int y = frame.mY; y <= bottom; ++y) {
    if (!clear(frame.mX, y) || !clear(right, y)) return false;
  }
  return true;
}
