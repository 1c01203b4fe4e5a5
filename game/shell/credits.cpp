/*
 * Turns a text file into three columns of equal line count and scrolls them as one. Init reads the
 * style, builds the columns and starts the animation, whose steps only ask for a redraw. Draw
 * works out the position from the time since the first draw, so a late or dropped frame does not
 * slow the scroll. Each column holds its text twice: when the loop jumps back to the start, the
 * second copy stands where the first one began.
 */
#include "game/shell/credits.h"

#include <algorithm>
#include <string>

#include "core/debug.h"
#include "file/hmfile.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "text/textgraphic.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

namespace {

// Spaces and tabs at both ends dropped.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The next line of the file without its line end ("\n" or "\r\n"), however long; false at the end.
bool ReadLine(TFile* file, std::string* line) {
  // A piece without a newline is part of a line longer than the buffer, or the file's last line
  // without a line end, so pieces are joined until a newline or the end of the file.
  char buffer[1024];
  line->clear();
  bool any = false;
  while (hm_gets(file, buffer, sizeof buffer)) {
    any = true;
    line->append(buffer);
    if (!line->empty() && line->back() == '\n') {
      line->pop_back();
      if (!line->empty() && line->back() == '\r') line->pop_back();
      break;
    }
  }
  // An empty line still counts as read, because its newline was; only the end of the file gives
  // false.
  return any;
}

}  // namespace

TWindow* TCreditsDynamicCreate() {
  return new TCredits;
}

TCredits::~TCredits() {
  for (TTextGraphic* column : mColumns) TTextGraphic::Destroy(column);
}

void TCredits::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mFont = style.GetString("font", "");
  // Negative values become 0 before the cast, so that -1 is refused below instead of wrapping to a
  // huge unsigned number.
  mFontSize = unsigned(std::max(0, style.GetInt("fontsize", kDefaultFontSize)));
  mColumnGap = style.GetInt("columngap", 0);
  mColumnWidth = style.GetInt("columnwidth", 0);
  mTime = uint32_t(std::max(0, style.GetInt("time", 0)));
  mIntroPause = uint32_t(std::max(0, style.GetInt("intropause", 0)));
  mFontColor = style.GetColor("fontcolor", TColor(1, 1, 1, 1));
  mHeaderColor = style.GetColor("headercolor", TColor(1, 1, 1, 1));
  mFileName = style.GetString("file", "");
  // Two hex digits each for red, green, blue and alpha, fractions cut off: (1, 0.5, 0, 1) gives
  // "ff7f00ff".
  mHeaderColorText = str::getFormatted("%02x%02x%02x%02x", unsigned(mHeaderColor.red * 255),
                                       unsigned(mHeaderColor.green * 255), unsigned(mHeaderColor.blue * 255),
                                       unsigned(mHeaderColor.alpha * 255));
  // Both values are divisors later on, the font size for the padding and the scroll, the time for
  // the loop. Returning here leaves the columns null, which Draw checks.
  if (mFontSize == 0 || mTime == 0) {
    WriteDbg("ERROR: Credits window '%s' needs a font size and a loop time above 0 (fontsize %u, time %u)",
             GetName().c_str(), mFontSize, mTime);
    return;
  }
  InitializeColumnText();
  StartWindowAnimation(kAnimationInterval, true, true, false);
}

// With the colour text "ff7f00ff", "[Cast]" becomes "<font color='ff7f00ff'>Cast</font>". Brackets
// are replaced one by one, without checking that they pair up.
str TCredits::CreateCreditLine(const str& text, const str& colorText) {
  std::string line;
  for (const char* c = text.c_str(); *c; ++c) {
    if (*c == '[')
      line += std::string("<font color='") + colorText.c_str() + "'>";
    else if (*c == ']')
      line += "</font>";
    else
      line += *c;
  }
  return str(line.c_str());
}

void TCredits::InitializeColumnText() {
  std::string columns[3] = {"\n", "\n", "\n"};
  const auto append = [this, &columns](int column, const std::string& part) {
    columns[column] += CreateCreditLine(str(Trimmed(part).c_str()), mHeaderColorText).c_str();
    columns[column] += '\n';
  };
  // If the file cannot be opened, the columns hold only their empty lines.
  if (TFile* file = hm_open(mFileName.c_str(), kFileReadText)) {
    std::string line;
    while (ReadLine(file, &line)) {
      // Only the first bar splits: "Role|A|B" puts "Role" on the left and "A|B" on the right.
      const size_t bar = line.find('|');
      if (bar != std::string::npos) {
        append(kLeft, line.substr(0, bar));
        append(kRight, line.substr(bar + 1));
        // A column without text on this row still gets an empty line. All three share one scroll
        // value, so a missing line would shift every later row against the others.
        columns[kCentre] += '\n';
      } else {
        columns[kLeft] += '\n';
        columns[kRight] += '\n';
        append(kCentre, line);
      }
    }
    hm_close(file);
  }
  const int height = GetWindowHeight();
  for (std::string& column : columns) {
    // The padding lets the end of the text leave the window before its start comes round again: a
    // height of 600 at font size 16 adds 37 empty lines. It must come before the doubling, so that
    // both copies have it.
    column.append(size_t(std::max(0, height / int(mFontSize))), '\n');
    column += column;
  }
  const unsigned boxHeight = unsigned(std::max(0, height));
  const unsigned width = unsigned(std::max(0, mColumnWidth));
  const unsigned centreWidth = unsigned(std::max(0, mColumnGap + 2 * mColumnWidth));
  const unsigned widths[3] = {width, width, centreWidth};
  for (int i = 0; i < 3; ++i)
    mColumns[i] = TTextGraphic::Create(str(columns[i].c_str()), widths[i], boxHeight, TTextGraphic::kCenter,
                                       mFont.c_str(), mFontSize, mFontColor);
  TRect bounds;
  mColumns[kLeft]->GetTextBounds(&bounds);
  // The text is there twice, so one loop is half the measured height. The left column is measured
  // on behalf of all three.
  mLoopHeight = bounds.bottom / 2;
}

bool TCredits::OnTaskAnimate() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
  return true;
}

// The pause is taken off before the modulo, so it happens once and not in every loop. With a pause
// of 2000, a time of 20000, a loop height of 800 and font size 16, 7000 ms leave 5000, which is
// 200 pixels or 12.5 lines.
float TCredits::GetScrollAt(uint32_t elapsed) const {
  if (mTime == 0 || mFontSize == 0) return 0;
  elapsed = elapsed < mIntroPause ? 0 : elapsed - mIntroPause;
  elapsed %= mTime;
  const float offset = float(elapsed) * float(mLoopHeight) / float(mTime);
  return offset / float(mFontSize);
}

void TCredits::Draw() {
  if (!mColumns[kLeft]) return;
  // The clock starts at the first draw and not in Init, so time spent before the window is shown
  // does not use up the pause.
  if (!mStarted) {
    mStartTime = TPlatform::Timer();
    mStarted = true;
  }
  const float scroll = GetScrollAt(TPlatform::Timer() - mStartTime);
  const int w = GetWindowWidth(), h = GetWindowHeight(), size = int(mFontSize);
  // The boxes reach one line above the window and two below it, so that lines come and go beyond
  // its edges.
  const int top = -size, bottom = h + 2 * size;
  const TRect boxes[3] = {TRect(mColumnGap, top, w / 2 - mColumnGap / 2, bottom),
                          TRect(w / 2 + mColumnGap / 2, top, w - mColumnGap, bottom),
                          TRect(mColumnGap, top, w - mColumnGap, bottom)};
  TBegin2d begin;
  for (int i = 0; i < 3; ++i) {
    mColumns[i]->mScroll = scroll;
    mColumns[i]->Draw(boxes[i], 1.0f, 0, 1.0f, nullptr);
  }
  begin.Done();
}
