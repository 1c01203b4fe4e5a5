#include "text/fontdata.h"

#include <algorithm>
#include <memory>

#include "core/closing.h"
#include "core/debug.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "text/defaultfont.h"
#include "text/mvecfont.h"

TFontData::TFontData() = default;

TFontData::~TFontData() = default;

TMvecFont* TFontData::GetMvec(const str& name) {
  auto found = mFonts.find(name);
  if (found != mFonts.end()) return found->second.get();

  std::unique_ptr<TMvecFont> font;
  if (name != str(kDefaultName)) {
    font = LoadFile(name);
    if (!font) font = LoadFile(kFallbackFile);
  }
  if (!font) font = BuiltIn();
  TMvecFont* result = font.get();
  mFonts[name] = std::move(font);
  return result;
}

// A missing file says nothing (callers fall back silently); a damaged one is reported.
std::unique_ptr<TMvecFont> TFontData::LoadFile(const str& name) {
  TClosing::CheckPoint();
  TFile file;
  if (!file.Open(name, kFileRead)) return nullptr;
  file.Seek(0, kSeekEnd);
  const long size = file.Tell();
  file.Seek(0, kSeekStart);
  std::unique_ptr<unsigned char[]> image(new unsigned char[size > 0 ? size : 1]);
  const bool read = size > 0 && file.Read(image.get(), size) == static_cast<unsigned long>(size);
  file.Close();
  // Read and checked for the script run under way, if any: a font is loaded once.
  TRunCharge::Add(int64_t(std::max(size, 0L)) * TRunCharge::kFileByte);
  str problem = "it cannot be read";
  if (!read || !TMvecFont::CheckImage(image.get(), size, &problem)) {
    WriteDbg("Font %s is damaged (%s); the default font stands in for it", name.c_str(), problem.c_str());
    return nullptr;
  }
  auto font = std::make_unique<TMvecFont>(std::move(image));
  // Text is scaled to the line's height, which the ASCII glyphs give.
  if (font->GetAscent() + font->GetDescent() <= 0)
    WriteDbg(
        "Font %s has no line height (no ASCII glyph reaches above or below the baseline); its text "
        "will not show",
        name.c_str());
  return font;
}

std::unique_ptr<TMvecFont> TFontData::BuiltIn() {
  std::unique_ptr<unsigned char[]> image(new unsigned char[kDefaultFontSize]);
  std::copy(kDefaultFont, kDefaultFont + kDefaultFontSize, image.get());
  return std::make_unique<TMvecFont>(std::move(image));
}
