/*
 * Loads image files into a texture surface and builds the keys textures are cached under. LoadFile
 * splits options off the name, finds the file by calling itself with each extension, takes a
 * picture decoded ahead or decodes it now, and merges in the alpha image if one is named. The
 * pixels then go to CreateFilledSurface, which the surface implementation may override.
 */
#include "render/texturedata.h"

#include "core/closing.h"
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
  // The last question mark splits the name: "hero.png?slow" gives the file "hero.png" and the
  // options "?slow".
  const unsigned question = fullName.find('?', str::kBackwards);
  if (question != str::npos) {
    options = fullName.substr(question);
    fileName = fullName.substr(0, question);
  }
  if (Contains(options, "slow")) SetFlag(kSimple | kMemorySurface);
  if (Contains(options, "simple")) SetFlag(kSimple);
  if (Contains(options, "alpha")) {
    SetFlag(kHasAlpha);
    // With detection off, the PNG check further down cannot undo the requested alpha.
    ClearFlag(kDetectAlpha);
  }
  if (Contains(options, "mipmap")) SetFlag(kMipmap);
  // A display that draws nothing (tools, headless tests) can hold only memory surfaces: reading the
  // picture for any other would be wasted.
  if (!HasFlag(kMemorySurface) && !TDisplayHost::HasDrawingContext()) return false;

  if (!TFile::Exists(fileName)) {
    // A name that already has an extension ends the search; without this, a missing file would
    // recurse forever.
    if (Contains(fileName, ".png") || Contains(fileName, ".jpg")) return false;
    // The options go back on because the inner call parses the name anew: "hero?alpha" tries
    // "hero.png?alpha", then "hero.jpg?alpha".
    return LoadFile((fileName + ".png" + options).c_str(), alphaName) ||
           LoadFile((fileName + ".jpg" + options).c_str(), alphaName);
  }

  std::unique_ptr<TDecodedPicture> ahead = TPicturesAhead::Take(fileName);
  TDecodedPicture loaded;
  // A picture taken ahead without pixels counts as a failed decode and is not tried again.
  const bool decoded = ahead ? ahead->mPixels != nullptr : loaded.Load(fileName);
  TDecodedPicture& image = ahead ? *ahead : loaded;
  // Decoded ahead or here, whole or failed part way, the picture is the script's load.
  image.Charge();
  TClosing::CheckPoint();
  if (!decoded) return false;
  if (Contains(fileName, ".png") && HasFlag(kDetectAlpha)) {
    if (image.mHasAlpha)
      SetFlag(kHasAlpha);
    else
      ClearFlag(kHasAlpha);
  }

  if (alphaName) {
    const str alpha(alphaName);
    if (!TFile::Exists(alpha)) {
      // The retry below decodes the picture again, so these pixels are given up first. Here ".jpg"
      // is tried before ".png".
      image.Free();
      if (Contains(alpha, ".png") || Contains(alpha, ".jpg")) return false;
      return LoadFile(fileName.c_str(), (alpha + ".jpg").c_str()) ||
             LoadFile(fileName.c_str(), (alpha + ".png").c_str());
    }
    TDecodedPicture mask;
    const bool decoded = Contains(alpha, ".png") || Contains(alpha, ".jpg");
    const bool maskDecoded = decoded && mask.Load(alpha);
    mask.Charge();
    if (decoded && !maskDecoded) return false;
    // An alpha image of another size is ignored. Only the picture's own pixels reach its surface.
    if (decoded && mask.mPitch == image.mPitch) {
      for (size_t y = 0; y < size_t(image.mHeight); ++y) {
        // Rows lie a pitch apart, not a width: at pitch 128, row 3 starts at pixel 384.
        TColor32* row = image.mPixels + y * size_t(image.mPitch);
        const TColor32* alphaRow = mask.mPixels + y * size_t(image.mPitch);
        for (size_t x = 0; x < size_t(image.mWidth); ++x) row[x].SetAlpha(alphaRow[x].Red());
      }
    }
  }

  // The limit holds for the decoder's square, whatever size the surface takes.
  const unsigned pitch = unsigned(image.mPitch);
  if (pitch > kMaxTextureSide && !HasFlag(kMemorySurface)) return false;
  if (!CreateFilledSurface(unsigned(image.mWidth), unsigned(image.mHeight), pitch, image.mPixels))
    return false;

  // Names are set only on success; an empty mFileName marks a texture as unnamed to its
  // destructor.
  if (alphaName) mAlphaFileName = alphaName;
  mFileName = fullName;
  return true;
}

str TTextureData::TextureHandle(const str& name, bool alpha, bool mipmap, bool simple) {
  str handle = name;
  // Both slash styles share one key: "ui\hero.png" with alpha and mipmap gives
  // "ui/hero.png:a:m:tex".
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
