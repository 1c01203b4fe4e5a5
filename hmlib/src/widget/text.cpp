/*
 * Builds a text window from its style, lays its markup out through a TTextGraphic and turns clicks
 * on links into button commands. Init reads the style, then Create makes an empty graphic and
 * hands the text to the virtual SetText, which lays it out and, with "fit", shrinks it. Until
 * Create succeeds there is no graphic, so the methods that scroll, draw or take the mouse test for
 * it first. Layout, drawing and link picking use the same mLineSpacing, so that they agree on
 * where the lines are.
 */
#include "widget/text.h"

#include <cstring>

#include "core/debug.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "script/luatable.h"
#include "text/textgraphic.h"
#include "widget/button.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "window/windowstyle.h"
#include "xml/stringtable.h"

namespace {

// How far past its last scroll line a text scrolls at the end of its range.
constexpr float kScrollBias = 0.5f;

// Whether the window manager looks labels up in the string table; reading it changes nothing.
bool LookupEnabled() {
  TWindowManager* manager = TWindowManager::GetInstance();
  TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  return script && script->IsStringTableEnabled();
}

// The text a label stands for: "#" marks literal text, and numbers stand for themselves.
str LabelText(const str& label) {
  // With lookup off the label comes back untouched, a leading "#" included; the mark is stripped
  // only while lookup is on.
  if (label.empty() || !LookupEnabled()) return label;
  if (label[0] == '#') return label.c_str() + 1;
  // The leading run of digits and dots must cover the whole label: "1.5" gives 3 of 3 and stays as
  // it is, "3 lives" gives 1 of 7 and is looked up.
  if (std::strspn(label.c_str(), "0123456789.") == label.length()) return label;
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  return table ? table->GetString(label) : label;
}

}  // namespace

TWindow* TTextDynamicCreate() {
  return new TText(false);
}

void TText::TGraphicDeleter::operator()(TTextGraphic* graphic) const {
  // The header only forward-declares TTextGraphic, so the deleter's body stands here, where the
  // class is complete.
  TTextGraphic::Destroy(graphic);
}

TText::TText(bool cached) {
  if (cached) AddFlags(kFlagCachedDrawing);
}

TText::~TText() = default;

void TText::Init(TWindowStyle& style) {
  str fontName = "__DEFAULT";
  int fontSize = 16;
  TColor color(0, 1, 0, 1);
  if (std::unique_ptr<TLuaTable> font = style.GetTable("font")) {
    fontName = font->GetString(1, fontName);
    fontSize = int(font->GetNumber(2, fontSize));
    color = font->GetColor(3, color);
    // A size given as 0 becomes 12, while a style without a font table keeps 16.
    if (fontSize == 0) fontSize = 12;
  }
  const str name = style.GetString("name", "");
  const str label = LabelText(style.GetString("label", ""));
  const int defaultFlags = style.GetInt("defflags", 0);
  const int flags = style.GetInt("flags", defaultFlags);
  const int padding = style.GetInt("padding", 0);
  const bool fit = style.GetBool("fit", false);
  const float rotation = float(style.GetNumber("rotation", 0));
  int originX = style.GetInt("rotationOriginX", 0);
  int originY = style.GetInt("rotationOriginY", 0);
  const int rotationAlign = style.GetInt("rotationAlign", 0);

  TWindow::Init(style);
  // Returning here leaves mGraphic null: the window exists but has nothing to draw, scroll or
  // click.
  if (GetWindowWidth() == 0 || GetWindowHeight() == 0) {
    WriteDbg("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", name.c_str(),
             label.c_str());
    return;
  }
  // Spacing and fit size must be set before Create, because its SetText call ends in FitToBox,
  // which reads both.
  mLineSpacing = padding;
  if (fit) mFitSize = unsigned(fontSize);
  Create(label, GetWindowWidth(), GetWindowHeight(), unsigned(flags), fontName.c_str(), unsigned(fontSize),
         color);
  if (rotation == 0) return;
  int width = GetWindowWidth();
  int height = GetWindowHeight();
  const bool alignGiven = rotationAlign != 0;
  // Bits 1 and 2 of the alignment concern the horizontal origin, 4 and 8 the vertical one, so 5
  // passes one bit to each call. The sizes passed are local copies; only the two origins are used
  // afterwards.
  FixSize(&originX, &width, &TWindow::GetWindowWidth, rotationAlign & 1, rotationAlign & 2, alignGiven);
  FixSize(&originY, &height, &TWindow::GetWindowHeight, rotationAlign & 4, rotationAlign & 8, alignGiven);
  SetRotation(rotation, originX, originY);
}

bool TText::Create(const str& text, unsigned width, unsigned height, unsigned flags, const char* fontName,
                   unsigned size, const TColor& color) {
  if (width == 0 || height == 0) return false;
  // Laid out once, by SetText, which a text edit overrides to show its text escaped.
  mGraphic.reset(TTextGraphic::Create(str(), width, height, flags, fontName, size, color));
  SetWindowSize(width, height);
  SetText(text);
  return true;
}

void TText::SetText(const str& text) {
  if (!mGraphic || text == mGraphic->GetText()) return;
  TWindowManager* manager = TWindowManager::GetInstance();
  if (manager && !mGraphic->GetText().empty()) manager->InvalidateScreen();
  // Each new text starts again from the full size. Otherwise a short text that follows a long one
  // would keep the size the long one had shrunk to.
  if (mFitSize) mGraphic->SetSize(mFitSize);
  mGraphic->SetText(text);
  FitToBox();
}

void TText::FitToBox() {
  if (!mFitSize) return;
  // A scroll range above 0 means that lines run past the box. From 14 the sizes tried are 13, 12
  // and 11, and 11 stays even if the text still overflows; a text of 11 or less is never shrunk.
  for (unsigned size = mFitSize; size > kLeastFitSize && mGraphic->GetMaxScroll(mScale, mLineSpacing) > 0;)
    mGraphic->SetSize(--size);
}

str TText::GetText() const {
  return mGraphic ? mGraphic->GetText() : str();
}

void TText::SetRotation(float degrees, int originX, int originY) {
  if (mGraphic) mGraphic->SetRotation(degrees, unsigned(originX), unsigned(originY));
}

void TText::SetScroll(float fraction, float) {
  if (!mGraphic) return;
  // The bias is scaled with the range: for a greatest scroll of 10, fraction 0 gives 0, 0.5 gives
  // 5.25 and 1 gives 10.5.
  mGraphic->mScroll = (float(mGraphic->GetMaxScroll(mScale, mLineSpacing)) + kScrollBias) * fraction;
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}

void TText::Draw() {
  if (!mGraphic) return;
  TBegin2d begin;
  TRect client;
  GetClientRect(&client);
  mGraphic->Draw(client, mScale, mLineSpacing, mAlpha, nullptr);
  begin.Done();
}

bool TText::OnMouseDown(const TPoint& point) {
  if (!mGraphic) return false;
  // A press away from the links stores an empty id, which also forgets an earlier press that had
  // no release.
  mPressedLink = mGraphic->Pick(point, mLineSpacing);
  return !mPressedLink.empty();
}

bool TText::OnMouseUp(const TPoint& point) {
  if (mPressedLink.empty()) return false;
  const str link = mPressedLink;
  // Cleared before the command runs, so that one press leads to one command at most.
  mPressedLink = str();
  // Sliding off the link before the release cancels the command, but the release still counts as
  // handled because the press was.
  if (!mGraphic || mGraphic->Pick(point, mLineSpacing) != link) return true;
  TModalWindow* modal = FindParentModal();
  TWindow* window = modal ? modal->GetChildWindow(link, -1) : nullptr;
  if (!window) {
    WriteDbg("ERROR: Command window %s not found", link.c_str());
  } else if (!GetCast<TButton>(window)) {
    WriteDbg("ERROR: Command window %s not a derived class of TButton", link.c_str());
  } else {
    // The command may do anything, such as closing the modal window, so no member of this text is
    // touched after it.
    window->DoCommand();
  }
  return true;
}

bool TText::OnMouseMove(const TPoint& point) {
  if (!mGraphic || !mGraphic->Rollover(&point, mLineSpacing)) return false;
  if (TWindowManager* manager = TWindowManager::GetInstance()) {
    manager->InvalidateScreen();
    // OnMouseLeave takes the listener away again.
    manager->AddMouseListener(this);
  }
  return true;
}

bool TText::OnMouseLeave() {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (mGraphic) {
    // A null point stands for a pointer that is over no link, which ends the hover.
    mGraphic->Rollover(nullptr, mLineSpacing);
    if (manager) manager->InvalidateScreen();
  }
  if (manager) manager->RemoveMouseListener(this);
  return true;
}
