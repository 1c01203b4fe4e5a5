#pragma once

#include <map>
#include <memory>

#include "core/str.h"

class TMvecFont;

// The font registry: vector fonts by name, loaded on first use and kept until the registry goes, so
// their glyph byte-code stays at one address for the rasteriser's cache. The platform layer holds one.
class TFontData {
 public:
  // The name of the built-in font.
  static constexpr const char* kDefaultName = "__DEFAULT";
  // The font file that stands in for a missing one.
  static constexpr const char* kFallbackFile = "fonts/default.mvec";

  TFontData();
  ~TFontData();
  TFontData(const TFontData&) = delete;
  TFontData& operator=(const TFontData&) = delete;

  // The font registered under the name (a font file's resource name, or kDefaultName), loading it on
  // first use; never null. A file that is missing or damaged is registered as a copy of kFallbackFile,
  // or of the built-in font when that cannot be had either, and is not looked for again.
  TMvecFont* GetMvec(const str& name);

 private:
  static std::unique_ptr<TMvecFont> LoadFile(const str& name);
  static std::unique_ptr<TMvecFont> BuiltIn();

  std::map<str, std::unique_ptr<TMvecFont>> mFonts;
};
