#include "render/texturedata.h"

#include "file/file.h"
#include "render/displayhost.h"
#include "render/imageload.h"
#include "render/picturesahead.h"

namespace {

constexpr unsigned kMaxTextureSide = 1024;

bool Contains(const str& text, const char* part) {
  return text.find(part) != str::npos;
}

}  // namespace

bool TTextureData::LoadFile(const char* name, const char* alphaName) {
  const str fullName(name);
  str fileName = fullName;
  str options;
  const unsigned question = fullName.find('?', str::kBackwards);
  if (question != str::npos) {
    options = fullName.substr(question);
    fileName = fullName.substr(0, question);
  }
  if (Contains(options, "slow")) SetFlag(kSimple | kMemorySurface);
  if (Contains(options, "simple")) SetFlag(kSimple);
  if (Contains(options, "alpha")) {
    SetFlag(kHasAlpha);
    ClearFlag(kDetectAlpha);
  }
  if (Contains(options, "mipmap")) SetFlag(kMipmap);
  // A display that draws nothing (tools, headless tests) can hold only memory surfaces: reading the
  // picture for any other would be wasted.
  if (!HasFlag(kMemorySurface) && !TDisplayHost::HasDrawingContext()) return false;

  if (!TFile::Exists(fileName)) {
    if (Contains(fileName, ".png") || Contains(fileName, ".jpg")) return false;
    return LoadFile((fileName + ".png" + options).c_str(), alphaName) ||
           LoadFile((fileName + ".jpg" + options).c_str(), alphaName);
  }

  std::unique_ptr<TDecodedPicture> ahead = TPicturesAhead::Take(fileName);
  TDecodedPicture loaded;
  if (!ahead && !loaded.Load(fileName)) return false;
  TDecodedPicture& image = ahead ? *ahead : loaded;
  if (Contains(fileName, ".png") && HasFlag(kDetectAlpha)) {
    if (image.mHasAlpha)
      SetFlag(kHasAlpha);
    else
      ClearFlag(kHasAlpha);
  }

  if (alphaName) {
    const str alpha(alphaName);
    if (!TFile::Exists(alpha)) {
      image.Free();
      if (Contains(alpha, ".png") || Contains(alpha, ".jpg")) return false;
      return LoadFile(fileName.c_str(), (alpha + ".jpg").c_str()) ||
             LoadFile(fileName.c_str(), (alpha + ".png").c_str());
    }
    TDecodedPicture mask;
    const bool decoded = Contains(alpha, ".png") || Contains(alpha, ".jpg");
    if (decoded && !mask.Load(alpha)) return false;
    // An alpha image of another size is ignored.
    if (decoded && mask.mPitch == image.mPitch) {
      const size_t count = size_t(image.mPitch) * size_t(image.mPitch);
      for (size_t i = 0; i < count; ++i) image.mPixels[i].SetAlpha(mask.mPixels[i].Red());
    }
  }

  // The limit holds for the decoder's square, whatever size the surface takes.
  const unsigned pitch = unsigned(image.mPitch);
  if (pitch > kMaxTextureSide && !HasFlag(kMemorySurface)) return false;
  if (!CreateFilledSurface(unsigned(image.mWidth), unsigned(image.mHeight), pitch, image.mPixels))
    return false;

  if (alphaName) mAlphaFileName = alphaName;
  mFileName = fullName;
  return true;
}

str TTextureData::TextureHandle(const str& name, bool alpha, bool mipmap, bool simple) {
  str handle = name;
  handle.replace("\\", "/", str::kAll);
  if (alpha) handle += ":a";
  if (mipmap) handle += ":m";
  if (simple) handle += ":s";
  return handle + ":tex";
}

str TTextureData::TextureHandle(const str& name, const str& alphaName, bool mipmap, bool simple) {
  str handle = name + ":" + alphaName;
  if (mipmap) handle += ":m";
  if (simple) handle += ":s";
  return handle + ":tex";
}
