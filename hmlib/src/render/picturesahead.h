#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/str.h"

// A decoded picture file: the decoders' pitch × pitch pixels, released with the right free function.
class TDecodedPicture {
 public:
  TDecodedPicture() = default;
  TDecodedPicture(const TDecodedPicture&) = delete;
  TDecodedPicture& operator=(const TDecodedPicture&) = delete;
  ~TDecodedPicture() { Free(); }

  // Reads and decodes a ".png" or ".jpg" file (by the name's extension) through the file layer.
  bool Load(const str& fileName);
  // Decodes a file's bytes (the name tells the kind): neither the file layer nor str, so on any thread.
  bool Decode(const char* fileName, const std::string& bytes);
  void Free();

  // What it took: charged to the script run under way (TRunCharge) whether or not it decoded.
  void Charge() const;

  TColor32* mPixels = nullptr;
  // The header's size once read, also when decoding failed after it.
  int mWidth = 0, mHeight = 0, mPitch = 0;
  int mHasAlpha = 0;      // a PNG with an alpha channel or transparency
  size_t mFileBytes = 0;  // of the file read
  int mScans = 0;         // of a JPEG, each a pass over the picture

 private:
  bool mPng = false;
};

// Pictures decoded ahead of their loading, in parallel on threads of their own. A screen that knows the
// large pictures it is about to load names them at once; loading one of them as a texture then takes
// its decoded picture (waiting for it if need be) in place of decoding it there and then, so the
// decoding of one overlaps the loading of the others. The files are read on the calling thread.
class TPicturesAhead {
 public:
  // Starts decoding the named picture files, each named as a texture loads it (without an extension
  // ".png", then ".jpg" is tried). Pictures named earlier and not taken yet stay.
  static void Start(const std::vector<str>& names);
  // The picture decoded ahead for the file name, once, waiting for its decoding (its pixels are null
  // when that failed); null when none was started for it.
  static std::unique_ptr<TDecodedPicture> Take(const str& fileName);
  // Waits for the decodings under way and drops every picture not taken, charging them to the script
  // run under way as pictures loaded.
  static void Drop();
};
