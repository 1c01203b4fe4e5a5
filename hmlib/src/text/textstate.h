#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/str.h"

// What one tag of the text markup asks of the layout besides changing the markup state.
struct TTextTag {
  int length = 0;          // bytes of text the tag takes
  bool endsLine = false;   // "br", "/p"
  int extraHeight = 0;     // pixels a "br" adds to its line
  bool cursor = false;     // "cursor"
  bool alignment = false;  // an alignment tag: the line ends there
  int tabPosition = 0;     // quarter pixels from the line start; 0 = none
};

// The markup state while a text is laid out: the font stack, styles, the alignment stack, the link and
// the outline.
class TTextState {
 public:
  static constexpr int kStackSize = 32;
  // A tag keeps at most this many characters, its "<" included.
  static constexpr int kMaxTagLength = 128;

  struct TFontEntry {
    str face;
    int size = 0;
    TColor color;
  };

  // Empties the stacks and styles; the base font entry becomes the given style.
  void Reset(const str& face, int size, const TColor& color);

  // Reads the tag that starts at text ("<"), which ends before end. False when there is none: no "<",
  // or the text ends before its ">". Otherwise applies it and describes it in *tag.
  bool ParseTag(const char* text, const char* end, TTextTag* tag);
  // The value of an attribute of a tag as ParseTag keeps it (blanks dropped, lower-cased but for
  // values): the text between the quotation marks after the first place the name occurs. False, with
  // an empty value, when the name or the quotation marks are missing.
  static bool GetAttribute(const char* tag, const char* name, str* value);
  // Decodes the character at text (before end), a backslash making the next character plain, and
  // returns its length in bytes. *plain tells whether a backslash came first.
  static int ReadCharacter(const char* text, const char* end, uint32_t* code, bool* plain);

  const TFontEntry& TopFont() const { return mFonts[mFontDepth]; }
  // The top of the alignment stack: -1 (the text graphic's flags), 0 left, 1 centre, 2 right.
  int TopAlignment() const { return mAlignments[mAlignmentDepth]; }

  bool mBold = false, mItalic = false, mUnderline = false;
  str mLinkId;
  TColor mLinkColor;
  float mOutlineWidth = 0;
  TColor mOutlineColor;

 private:
  void Apply(const char* tag, TTextTag* result);
  void PushFont(const char* tag);
  void PopFont();
  void PushAlignment(int alignment);
  void PopAlignment();

  TFontEntry mFonts[kStackSize];
  int mFontDepth = 0;
  int mFontOverflow = 0;  // pushes beyond the stack, undone by their pops
  int mAlignments[kStackSize] = {-1};
  int mAlignmentDepth = 0;
  int mAlignmentOverflow = 0;
};
