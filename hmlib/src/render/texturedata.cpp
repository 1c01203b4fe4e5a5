#include "render/texturedata.h"

#include "file/file.h"
#include "render/displayhost.h"
#include "render/imageload.h"

namespace {

constexpr unsigned kMaxTextureSide = 1024;

bool Contains(const str& text, const char* part) {
  return text.find(part) != str::npos;
}

// A decoded image, released by the free function of the decoder that made it.
class TDecodedImage {
 public:
  TDecodedImage() = default;
  TDecodedImage(const TDecodedImage&) = delete;
  TDecodedImage& operator=(const TDecodedImage&) = delete;
  ~TDecodedImage() { Free(); }

  bool DecodePng(const str& name, int* hasAlpha) {
    mPng = true;
    return EzPngLoadImage(name.c_str(), &mPixels, &mWidth, &mHeight, &mPitch, hasAlpha);
  }
  bool DecodeJpeg(const str& name) {
    mPng = false;
    return EzJpegLoadImage(name.c_str(), &mPixels, &mWidth, &mHeight, &mPitch);
  }
  void Free() {
    if (mPng)
      EzPngFreeImage(mPixels);
    else
      EzJpegFreeImage(mPixels);
    mPixels = nullptr;
  }

  TColor32* mPixels = nullptr;
  int mWidth = 0, mHeight = 0, mPitch = 0;

 private:
  bool mPng = false;
};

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

  TDecodedImage image;
  if (Contains(fileName, ".png")) {
    int hasAlpha = 0;
    if (!image.DecodePng(fileName, &hasAlpha)) return false;
    if (HasFlag(kDetectAlpha)) {
      if (hasAlpha)
        SetFlag(kHasAlpha);
      else
        ClearFlag(kHasAlpha);
    }
  } else if (Contains(fileName, ".jpg")) {
    if (!image.DecodeJpeg(fileName)) return false;
  } else {
    return false;
  }

  if (alphaName) {
    const str alpha(alphaName);
    if (!TFile::Exists(alpha)) {
      image.Free();
      if (Contains(alpha, ".png") || Contains(alpha, ".jpg")) return false;
      return LoadFile(fileName.c_str(), (alpha + ".jpg").c_str()) ||
             LoadFile(fileName.c_str(), (alpha + ".png").c_str());
    }
    TDecodedImage mask;
    bool decoded = false;
    if (Contains(alpha, ".png")) {
      if (!mask.DecodePng(alpha, nullptr)) return false;
      decoded = true;
    } else if (Contains(alpha, ".jpg")) {
      if (!mask.DecodeJpeg(alpha)) return false;
      decoded = true;
    }
    // An alpha image of another size is ignored.
    if (decoded && mask.mPitch == image.mPitch) {
      const size_t count = size_t(image.mPitch) * size_t(image.mPitch);
      for (size_t i = 0; i < count; ++i) image.mPixels[i].SetAlpha(mask.mPixels[i].Red());
    }
  }

  // The limit holds for the decoder's square, whatever size the surface takes.
  const unsigned pitch = unsigned(image.mPitch);
  if (pitch > kMaxTextureSide && !HasFlag(kMemorySurface)) return false;
  if (!CreateFilledSurface(unsigned(image.mWidth), unsigned(image.mHeight), pitch, image.mPixels)) return false;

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
