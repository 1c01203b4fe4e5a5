/*
 * Loads frame animations and draws single frames of their sheets. Get returns a live texture from
 * the asset manager or builds one: ParseAnimation finds and reads the animation file, then
 * LoadTextures loads the sheet it names, so parsing has to succeed first. DrawSprite turns the
 * current frame into a source rectangle, centre, matrix and alpha, and leaves the drawing to
 * TTexture. The current frame lives in the shared object, so size queries and drawing depend on
 * the last SetCurrentFrame call.
 */
#include "sprite/animatedtexture.h"

#include <string>

#include "core/asset.h"
#include "core/closing.h"
#include "core/mat.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "render/drawspec.h"
#include "render/picturesahead.h"
#include "render/texturedata.h"
#include "xml/xmlnode.h"

namespace {

bool Contains(const str& text, const char* part) {
  // Matches anywhere in the text, not just at its end, and in either case.
  return text.find(str(part), str::kIgnoreCase) != str::npos;
}

// The name up to and including its last '/' or '\\'.
str FolderOf(const str& name) {
  const char* text = name.c_str();
  unsigned end = 0;
  for (unsigned i = 0; text[i]; ++i) {
    if (text[i] == '/' || text[i] == '\\') end = i + 1;
  }
  // "anims/cat.xml" gives "anims/"; a name without a separator gives an empty folder.
  return name.substr(0, int(end));
}

// The animation file of the name: as given, else with ".xml", else with ".anm".
str FindAnimationFile(const str& name) {
  for (const char* extension : {"", ".xml"}) {
    const str candidate = name + extension;
    if (TFile::Exists(candidate)) return candidate;
  }
  // Returned without checking that it exists: a missing file shows up when ParseAnimation fails to
  // open it.
  return name + ".anm";
}

}  // namespace

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const str& name, const str& image, const str& mask) {
  if (std::shared_ptr<TAnimatedTexture> found = InternalGet(GetHandle(name, image, mask))) return found;
  std::shared_ptr<TAnimatedTexture> texture = InternalNew(name, image, mask);
  // A failure drops the only holder, so the next request tries afresh.
  if (!ParseAnimation(image, mask, &texture->mAnimation) || !texture->LoadTextures()) return nullptr;
  return texture;
}

void TAnimatedTexture::DecodeAhead(const std::vector<str>& names) {
  std::vector<str> sheets;
  for (const str& name : names) {
    TAnimatedTextureData animation;
    animation.mAnimationName = name;
    // The animation file has to be parsed here, as only it names the sheet. The path built is the
    // first one LoadTextures will try.
    if (!InternalGet(GetHandle(name, str(), str())) && ParseAnimation(str(), str(), &animation))
      sheets.push_back(animation.mDirectory + animation.mImageName);
  }
  TPicturesAhead::Start(sheets);
}

str TAnimatedTexture::GetHandle(const str& name, const str& image, const str& mask) {
  // Built from the name as requested, not the file found: "cat" and "cat.xml" are separate
  // textures even when both read the same file.
  return name + ":" + image + ":" + mask;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalNew(const str& name, const str& image,
                                                                const str& mask) {
  std::shared_ptr<TAnimatedTexture> texture(new TAnimatedTexture);
  texture->mAnimation.mAnimationName = name;
  if (TAssetManager* assets = TAssetManager::GetInstance())
    assets->AddAsset(GetHandle(name, image, mask), texture);
  return texture;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalGet(const str& handle) {
  TAssetManager* assets = TAssetManager::GetInstance();
  return assets ? assets->GetAssetAs<TAnimatedTexture>(handle) : nullptr;
}

bool TAnimatedTexture::ParseAnimation(const str& image, const str& mask, TAnimatedTextureData* animation) {
  const str file = FindAnimationFile(animation->mAnimationName);
  bool parsed = false;
  // Tested first, so a name containing both extensions is read as XML.
  if (Contains(file, ".xml")) {
    TXmlNode document;
    document.ParseFile(file.c_str());
    parsed = animation->ParseXml(document);
  } else if (Contains(file, ".anm")) {
    TClosing::CheckPoint();
    TFile in;
    std::string bytes;
    const bool read = in.Open(file, kFileRead) && in.ReadWhole(bytes);
    TRunCharge::Add(int64_t(bytes.size()) * (TRunCharge::kFileByte + TRunCharge::kXmlByte));
    parsed = read && animation->ParseAnm(bytes.data(), bytes.size());
  }
  if (!parsed) return false;
  animation->mDirectory = FolderOf(animation->mAnimationName);
  // Applied after parsing, so that the caller's names win over those in the file.
  if (!image.empty()) animation->mImageName = image;
  if (!mask.empty()) animation->mMaskName = mask;
  return true;
}

bool TAnimatedTexture::LoadTextures() {
  TTextureData* data = GetData();
  data->SetFlag(TTextureData::kHasAlpha);
  data->ClearFlag(TTextureData::kDetectAlpha);
  const str& folder = mAnimation.mDirectory;
  const str& image = mAnimation.mImageName;
  const str& mask = mAnimation.mMaskName;
  auto load = [&](const str& prefix) {
    return mask.empty() ? data->LoadFile((prefix + image).c_str(), nullptr)
                        : data->LoadFile((prefix + image).c_str(), (prefix + mask).c_str());
  };
  // With folder "anims/" and image "cat.png" this tries "anims/cat.png", then "cat.png". The mask
  // takes the same prefix as the image in each try.
  return load(folder) || (!folder.empty() && load(str()));
}

void TAnimatedTexture::SetCurrentFrame(int frame) {
  if (frame >= -1 && frame < mAnimation.mNumFrames) mAnimation.mCurrentFrame = frame;
}

TRect TAnimatedTexture::GetFrameRect(int frame) const {
  const TAnimationFrame* found = mAnimation.GetFrame(frame);
  return found ? found->GetRect() : TRect();
}

TPoint TAnimatedTexture::GetRegistrationPoint(int frame) const {
  const TAnimationFrame* found = mAnimation.GetFrame(frame);
  return found ? TPoint(found->mRegX, found->mRegY) : TPoint();
}

unsigned TAnimatedTexture::GetWidth() const {
  const TAnimationFrame* frame = mAnimation.GetFrame(mAnimation.mCurrentFrame);
  // Frame -1 finds no frame and gives 0; a negative width also reads as 0 rather than wrapping to
  // a huge unsigned value.
  return frame && frame->mW > 0 ? unsigned(frame->mW) : 0;
}

unsigned TAnimatedTexture::GetHeight() const {
  const TAnimationFrame* frame = mAnimation.GetFrame(mAnimation.mCurrentFrame);
  return frame && frame->mH > 0 ? unsigned(frame->mH) : 0;
}

void TAnimatedTexture::DrawSprite(const TDrawSpec& spec) {
  const TAnimationFrame* frame = mAnimation.GetFrame(mAnimation.mCurrentFrame);
  if (!frame) return;
  TDrawSpec drawn = spec;
  if (!(spec.mFlags & TDrawSpec::kUseCentre)) {
    // The registration point mirrors with the frame.
    drawn.mFlags |= TDrawSpec::kUseCentre;
    drawn.mCentre = TVec2(float(frame->mRegX), float(frame->mRegY));
    // The width is cast to int because the registration point may lie outside the frame: 20 - 30
    // has to give -10, not wrap round.
    if (spec.mFlags & TDrawSpec::kMirrorHorizontal) drawn.mCentre.x = float(int(GetWidth()) - frame->mRegX);
    if (spec.mFlags & TDrawSpec::kMirrorVertical) drawn.mCentre.y = float(int(GetHeight()) - frame->mRegY);
  }
  const float* m = frame->mXform;
  // The six numbers fill the first two columns row by row, with m[4] and m[5] in the bottom row. A
  // first number of kNoTransform marks a frame without a matrix.
  if (m[0] != TAnimationFrame::kNoTransform)
    drawn.mMatrix = TMat3(m[0], m[1], 0, m[2], m[3], 0, m[4], m[5], 1) * spec.mMatrix;
  if (frame->mW == 0) return;
  if (spec.mFlags & TDrawSpec::kUseSourceRect) {
    const TRect& part = spec.mSourceRect;
    // Shifts the part from frame to sheet coordinates and clips it, so neighbouring frames cannot
    // show. For a frame at x 64, 32 wide, a part from 8 to 40 becomes 72 to 104, cut to 72 to 96.
    drawn.mSourceRect.Intersect(
        TRect(part.left + frame->mX, part.top + frame->mY, part.right + frame->mX, part.bottom + frame->mY),
        frame->GetRect());
    if (drawn.mSourceRect.IsEmpty()) return;
  } else {
    drawn.mFlags |= TDrawSpec::kUseSourceRect;
    // Without a source rectangle of its own, the draw is limited to this frame instead of the
    // whole sheet.
    drawn.mSourceRect = frame->GetRect();
  }
  // The two alphas multiply: 0.5 on the sprite and 0.5 on the frame draw at 0.25.
  drawn.mAlpha *= frame->mAlpha;
  TTexture::DrawSprite(drawn);
}
