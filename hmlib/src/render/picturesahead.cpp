#include "render/picturesahead.h"

#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <string>

#include "core/closing.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "render/imageload.h"

namespace {

// How long a take waits at a time for a picture's decoding, in ms.
constexpr int kWaitStep = 2;

bool Contains(const char* text, const char* part) {
  return std::strstr(text, part) != nullptr;
}

// The decodings started and not taken, by file name; only the main thread touches it.
std::map<str, std::future<std::unique_ptr<TDecodedPicture>>>& Pending() {
  static std::map<str, std::future<std::unique_ptr<TDecodedPicture>>> pending;
  return pending;
}

// The file a texture load of name finds: name itself, else with ".png", else with ".jpg".
str FindPictureFile(const str& name) {
  if (TFile::Exists(name) || Contains(name.c_str(), ".png") || Contains(name.c_str(), ".jpg")) return name;
  const str png = name + ".png";
  return TFile::Exists(png) ? png : name + ".jpg";
}

}  // namespace

bool TDecodedPicture::Load(const str& fileName) {
  std::string bytes;
  const bool read = ReadPictureFile(fileName.c_str(), &bytes);
  mFileBytes = bytes.size();
  return read && Decode(fileName.c_str(), bytes);
}

bool TDecodedPicture::Decode(const char* fileName, const std::string& bytes) {
  Free();
  mFileBytes = bytes.size();
  mPng = Contains(fileName, ".png");
  if (mPng)
    return PngDecodeImage(bytes.data(), bytes.size(), fileName, &mPixels, &mWidth, &mHeight, &mPitch,
                          &mHasAlpha);
  return Contains(fileName, ".jpg") &&
         JpegDecodeImage(bytes.data(), bytes.size(), fileName, &mPixels, &mWidth, &mHeight, &mPitch, &mScans);
}

void TDecodedPicture::Charge() const {
  TRunCharge::AddPicture(mWidth, mHeight, int64_t(mFileBytes), mScans);
}

void TDecodedPicture::Free() {
  if (mPng)
    EzPngFreeImage(mPixels);
  else
    EzJpegFreeImage(mPixels);
  mPixels = nullptr;
}

void TPicturesAhead::Start(const std::vector<str>& names) {
  for (const str& name : names) {
    const str fileName = FindPictureFile(name);
    if (Pending().count(fileName)) continue;
    std::string bytes;
    if (!ReadPictureFile(fileName.c_str(), &bytes)) continue;
    Pending()[fileName] =
        std::async(std::launch::async, [file = std::string(fileName.c_str()), bytes = std::move(bytes)] {
          auto picture = std::make_unique<TDecodedPicture>();
          picture->Decode(file.c_str(), bytes);
          return picture;
        });
  }
}

std::unique_ptr<TDecodedPicture> TPicturesAhead::Take(const str& fileName) {
  const auto found = Pending().find(fileName);
  if (found == Pending().end()) return nullptr;
  // The game's closing is asked meanwhile (its window's close button is heard only so): the decodings
  // then stop at once, and so does the screen's build.
  while (found->second.wait_for(std::chrono::milliseconds(kWaitStep)) != std::future_status::ready)
    TClosing::CheckPointWaiting();
  std::unique_ptr<TDecodedPicture> picture = found->second.get();
  Pending().erase(found);
  return picture;
}

void TPicturesAhead::Drop() {
  // Decoded for nothing, but for the script run under way.
  for (auto& pending : Pending()) pending.second.get()->Charge();
  Pending().clear();
}
