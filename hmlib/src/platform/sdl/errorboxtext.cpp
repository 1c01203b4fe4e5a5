#include "platform/sdl/errorboxtext.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <clocale>

namespace {

// The face SDL's message box draws its text in under X11.
constexpr char kBoxFace[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
// Lines of a comfortable length, in a box that leaves this much of the screen on either side.
constexpr int kMostLineWidth = 600;
constexpr int kLeastLineWidth = 200;
constexpr int kScreenMargin = 100;
// Without the face: more than the widest glyph of a 12-point face takes at 100 dots an inch.
constexpr int kFallbackCharacterWidth = 12;

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Past the character at the offset: a byte and the continuation bytes after it, three at most.
size_t NextCharacter(const std::string& text, size_t at) {
  size_t next = at + 1;
  for (int extra = 0; extra < 3 && next < text.size() && IsContinuation(text[next]); ++extra) ++next;
  return next;
}

void WrapLine(const std::string& line, int width, const TTextWidth& measure, std::string& out) {
  size_t start = 0;
  while (start < line.size()) {
    size_t end = NextCharacter(line, start);
    while (end < line.size()) {
      const size_t next = NextCharacter(line, end);
      if (measure(line.data() + start, next - start) > width) break;
      end = next;
    }
    if (end >= line.size()) {
      out.append(line, start, std::string::npos);
      return;
    }
    size_t cut = end, resume = end;
    const size_t blank = line.find_last_of(' ', end);
    const size_t slash = line.find_last_of('/', end - 1);
    if (blank != std::string::npos && blank > start) {
      cut = blank;
      resume = line.find_first_not_of(' ', blank);
      while (cut > start + 1 && line[cut - 1] == ' ') --cut;
    } else if (slash != std::string::npos && slash > start) {
      cut = resume = slash + 1;
    }
    out.append(line, start, cut - start);
    if (resume == std::string::npos) return;  // only blanks were left
    out += '\n';
    start = resume;
  }
}

}  // namespace

std::string WrapBoxText(const std::string& message, int width, const TTextWidth& measure) {
  std::string out;
  for (size_t start = 0;;) {
    const size_t end = message.find('\n', start);
    WrapLine(message.substr(start, end - start), width, measure, out);
    if (end == std::string::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

std::string LayOutBoxText(const char* message) {
  std::setlocale(LC_ALL, "");  // as the box does: the face's character sets follow the locale
  Display* display = XOpenDisplay(nullptr);
  XFontSet face = nullptr;
  if (display) {
    char** missing = nullptr;
    int missingCount = 0;
    char* unused = nullptr;
    face = XCreateFontSet(display, kBoxFace, &missing, &missingCount, &unused);
    if (missing) XFreeStringList(missing);
  }
  int width = kMostLineWidth;
  TTextWidth measure = [](const char* text, size_t length) {
    return int(std::count_if(text, text + length, [](char byte) { return !IsContinuation(byte); })) *
           kFallbackCharacterWidth;
  };
  if (face) {
    width = std::clamp(DisplayWidth(display, DefaultScreen(display)) - 2 * kScreenMargin, kLeastLineWidth,
                       kMostLineWidth);
    measure = [face](const char* text, size_t length) {
      XRectangle ink{}, logical{};
      Xutf8TextExtents(face, text, int(length), &ink, &logical);
      return int(logical.width);
    };
  }
  const std::string laid = WrapBoxText(message, width, measure);
  if (face) XFreeFontSet(display, face);
  if (display) XCloseDisplay(display);
  return laid;
}
