/*
 * Reads text markup one tag or character at a time and keeps the style it leads to. ParseTag
 * reduces a tag to a plain form, from which Apply changes the state and tells the caller what is
 * left to do, such as ending a line. Fonts and alignments nest on fixed stacks, while the other
 * styles are single values that a closing tag resets. State carries over from tag to tag, so Reset
 * belongs at the start of a text.
 */
#include "text/textstate.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/utf8.h"

namespace {

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Red, green and blue of a hexadecimal value's low 24 bits; eight digits (a font colour) also give
// alpha. A leading "#" is allowed.
TColor ParseColor(const str& value, float alpha, bool allowAlpha) {
  const char* digits = value.c_str();
  if (*digits == '#') ++digits;
  // Stays 0, which gives black, when there is no hexadecimal digit to read.
  unsigned number = 0;
  std::sscanf(digits, "%x", &number);
  // Eight digits hold alpha in the lowest byte: FF000080 is red at 128/255, about half alpha.
  if (allowAlpha && std::strlen(digits) == 8)
    return TColor((number >> 24) / 255.0f, (number >> 16 & 0xFF) / 255.0f, (number >> 8 & 0xFF) / 255.0f,
                  (number & 0xFF) / 255.0f);
  return TColor((number >> 16 & 0xFF) / 255.0f, (number >> 8 & 0xFF) / 255.0f, (number & 0xFF) / 255.0f,
                alpha);
}

int ParseNumber(const char* tag, const char* name) {
  str value;
  return TTextState::GetAttribute(tag, name, &value) ? std::atoi(value.c_str()) : 0;
}

}  // namespace

// Writing the base entries is enough, since a push fills a higher entry before it can become the
// top.
void TTextState::Reset(const str& face, int size, const TColor& color) {
  mFontDepth = mFontOverflow = 0;
  mFonts[0] = {face, size, color};
  mBold = mItalic = mUnderline = false;
  mAlignmentDepth = mAlignmentOverflow = 0;
  mAlignments[0] = -1;
  mLinkId = str();
  mLinkColor = TColor();
  mOutlineWidth = 0;
  mOutlineColor = TColor();
}

// The kept form has no blanks outside quotation marks: <FONT Size="20"> becomes fontsize="20". A
// ">" ends the tag even between quotation marks.
bool TTextState::ParseTag(const char* text, const char* end, TTextTag* tag) {
  if (text >= end || *text != '<') return false;
  char kept[kMaxTagLength + 1] = "<";
  int count = 1;
  bool quoted = false, keepCase = false;
  const char* p = text + 1;
  for (;;) {
    if (count == kMaxTagLength) {
      // The rest of an over-long tag is text, but only a "<" that some ">" closes is a tag at all.
      if (!std::memchr(p, '>', size_t(end - p))) return false;
      break;
    }
    if (p == end) return false;
    const char c = *p++;
    if (c == '>') break;
    if (c == '"' || c == '\'') {
      quoted = !quoted;
    } else if (c == ' ' || c == '\t') {
      keepCase = false;
      if (!quoted) continue;
    } else if (c == '=') {
      keepCase = true;
    }
    // The cast matters because tolower is undefined for a negative char, as bytes above 127 can
    // be.
    kept[count++] = keepCase ? c : char(std::tolower(static_cast<unsigned char>(c)));
  }
  kept[count] = '\0';
  *tag = TTextTag();
  // Counts the bytes read from the text, not those kept, so that the caller lands just after the
  // tag.
  tag->length = int(p - text);
  Apply(kept + 1, tag);
  return true;
}

// Tags are told apart by how they begin, so order matters: "br" must come before the test for "b",
// or a line break would turn on bold. An unknown tag changes nothing, but its bytes are still
// taken from the text.
void TTextState::Apply(const char* t, TTextTag* result) {
  str value;
  if (StartsWith(t, "br")) {
    result->endsLine = true;
    result->extraHeight = ParseNumber(t, "pad");
  } else if (StartsWith(t, "/p")) {
    result->endsLine = true;
  } else if (t[0] == 'a') {
    // A missing id empties mLinkId, so such a tag makes no link.
    GetAttribute(t, "id", &mLinkId);
    mLinkColor = GetAttribute(t, "color", &value) ? ParseColor(value, 1, false) : TopFont().color;
  } else if (StartsWith(t, "/a")) {
    mLinkId = str();
    mLinkColor = TopFont().color;
  } else if (t[0] == 'b' || StartsWith(t, "/b")) {
    mBold = t[0] == 'b';
  } else if (t[0] == 'i' || StartsWith(t, "/i")) {
    mItalic = t[0] == 'i';
  } else if (t[0] == 'u' || StartsWith(t, "/u")) {
    mUnderline = t[0] == 'u';
  } else if (StartsWith(t, "cursor")) {
    result->cursor = true;
  } else if (StartsWith(t, "center") || StartsWith(t, "left") || StartsWith(t, "right")) {
    PushAlignment(t[0] == 'l' ? 0 : t[0] == 'c' ? 1 : 2);
    result->alignment = true;
  } else if (StartsWith(t, "/center") || StartsWith(t, "/left") || StartsWith(t, "/right")) {
    PopAlignment();
    result->alignment = true;
  } else if (StartsWith(t, "font")) {
    PushFont(t);
  } else if (StartsWith(t, "/font")) {
    PopFont();
  } else if (StartsWith(t, "outline")) {
    if (GetAttribute(t, "color", &value)) mOutlineColor = ParseColor(value, 1, false);
    // An outline without a size is 2 pixels wide; one without a colour keeps the colour set
    // before.
    mOutlineWidth = GetAttribute(t, "size", &value) ? float(std::atoi(value.c_str())) : 2.0f;
  } else if (StartsWith(t, "/outline")) {
    mOutlineWidth = 0;
    mOutlineColor = TColor();
  } else if (StartsWith(t, "tab")) {
    result->tabPosition = ParseNumber(t, "pos") * 4;
  }
}

bool TTextState::GetAttribute(const char* tag, const char* name, str* value) {
  *value = str();
  const char* found = std::strstr(tag, name);
  if (!found) return false;
  // A double quotation mark anywhere further on is preferred to a single one, even a nearer one.
  auto quote = [](const char* from) {
    const char* q = std::strchr(from, '"');
    return q ? q : std::strchr(from, '\'');
  };
  const char* open = quote(found + std::strlen(name));
  const char* close = open ? quote(open + 1) : nullptr;
  if (!close) return false;
  *value = str(open + 1, static_cast<unsigned long>(close - open - 1));
  return true;
}

void TTextState::PushFont(const char* tag) {
  // Entry 0 is the base, which leaves room for 31 nested fonts. Deeper ones are counted, so that
  // their closing tags do not pop a font that was really pushed.
  if (mFontDepth == kStackSize - 1) {
    ++mFontOverflow;
    return;
  }
  // Starting from a copy lets attributes that the tag leaves out keep their outer values.
  mFonts[mFontDepth + 1] = mFonts[mFontDepth];
  TFontEntry& top = mFonts[++mFontDepth];
  str value;
  if (GetAttribute(tag, "size", &value)) top.size = std::atoi(value.c_str());
  if (GetAttribute(tag, "color", &value)) top.color = ParseColor(value, 1, true);
  if (GetAttribute(tag, "face", &value)) top.face = value;
}

void TTextState::PopFont() {
  if (mFontOverflow > 0)
    --mFontOverflow;
  else if (mFontDepth > 0)
    --mFontDepth;
}

void TTextState::PushAlignment(int alignment) {
  if (mAlignmentDepth == kStackSize - 1)
    ++mAlignmentOverflow;
  else
    mAlignments[++mAlignmentDepth] = alignment;
}

void TTextState::PopAlignment() {
  if (mAlignmentOverflow > 0)
    --mAlignmentOverflow;
  else if (mAlignmentDepth > 0)
    --mAlignmentDepth;
}

int TTextState::ReadCharacter(const char* text, const char* end, uint32_t* code, bool* plain) {
  *plain = *text == '\\' && text + 1 < end;
  return *plain ? 1 + DecodeUtf8(text + 1, end, code) : DecodeUtf8(text, end, code);
}
