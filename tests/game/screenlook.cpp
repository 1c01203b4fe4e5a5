#include "screenlook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "game/achievement/achievementbutton.h"
#include "game/activity/activity.h"
#include "game/activity/complex.h"
#include "game/activity/cursor.h"
#include "game/activity/gesture.h"
#include "game/activity/simpleaction.h"
#include "game/activity/thermometer.h"
#include "game/kitchen/kitchenprep.h"
#include "game/kitchen/kptutorial.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/tutorialarrow.h"
#include "render/drawspec.h"
#include "render/texture.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "sprite/sprite.h"
#include "support/gltestdisplay.h"
#include "text/mvecfont.h"
#include "text/textgraphic.h"
#include "text/utf8.h"
#include "toolkit/window/spritelayer.h"
#include "widget/button.h"
#include "widget/image.h"
#include "widget/text.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace screenlook {

namespace {

// The cream border of a bar's title tab around the title's box.
constexpr int kTabBorder = 8;
// The edge of a slot's picture inside its opaque part, with a pixel of room; the alpha from which a
// picture's pixels are more than its soft shadow.
constexpr int kSlotEdge = 3;
constexpr int kSolidInk = 96;
// How much a tutorial arrow changes a pixel's colour where it is drawn, at least, its shadow aside.
constexpr int kArrowInk = 60;
const char* const kTitleFace = "fonts/title_round.mvec";

const TRect kScreen(0, 0, kScreenWidth, kScreenHeight);

bool Overlap(const TRect& a, const TRect& b) {
  return !a.IsEmpty() && !b.IsEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

std::string Describe(const TRect& r) {
  std::ostringstream out;
  out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
  return out.str();
}

std::string NameOf(const TWindow* window) {
  return window->GetName().empty() ? std::string(window->GetTypeName()) : window->GetName().c_str();
}

// A byte of a word: a letter or digit, or part of a character beyond ASCII.
bool InWord(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

// Plain pictures that have nothing to draw.
void CollectBlankPictures(TWindow* window, std::vector<std::string>* blank) {
  if (!window->IsShownUpToModal()) return;
  const TImage* image = TWindow::GetCast<TImage>(window);
  if (image && std::string(window->GetTypeName()) == "TImage" && !image->GetTexture())
    blank->push_back(NameOf(window));
  for (TWindow* child : window->GetChildren()) CollectBlankPictures(child, blank);
}

template <class T>
void CollectShown(TWindow* window, std::vector<T*>* found) {
  if (!window->IsShownUpToModal()) return;
  if (T* kind = TWindow::GetCast<T>(window)) found->push_back(kind);
  for (TWindow* child : window->GetChildren()) CollectShown(child, found);
}

bool Inside(const TWindow* window, const TWindow* ancestor) {
  for (const TWindow* at = window; at; at = at->GetParent()) {
    if (at == ancestor) return true;
  }
  return false;
}

// The part of the box whose pixels changed from one drawing to the other.
TRect ChangedIn(const TRect& box, const std::vector<TColor32>& with, const std::vector<TColor32>& without) {
  TRect ink(0, 0, 0, 0);
  TRect r;
  r.Intersect(box, kScreen);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const size_t i = size_t(y) * kScreenWidth + size_t(x);
      if (with[i] == without[i]) continue;
      ink = ink.IsEmpty() ? TRect(x, y, x + 1, y + 1)
                          : TRect(std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                                  std::max(ink.bottom, y + 1));
    }
  }
  return ink;
}

// A heading (a title, a caption, a number): a text in the title face, or a text of one line whose box
// holds no second line. A paragraph that happens to take one line is none.
bool IsHeading(const TText& text) {
  const TTextGraphic& graphic = *text.GetTextGraphic();
  if (graphic.GetFontName() == kTitleFace) return true;
  const auto& lines = graphic.GetLines();
  return lines.size() == 1 && text.GetWindowHeight() < 2 * lines.front()->mHeight;
}

// Achievement pop-ups stand over no heading that is not part of a pop-up: none of its lines. Lines, not
// letters: a pop-up drawn over letters hides them.
void PopupFaults(TWindow* top, const std::vector<ShownText>& texts, std::vector<std::string>* faults) {
  std::vector<RAchievementButton*> popups;
  CollectShown(top, &popups);
  for (RAchievementButton* popup : popups) {
    const TRect card = ScreenRect(popup);
    for (const ShownText& shown : texts) {
      const bool inPopup =
          std::any_of(popups.begin(), popups.end(), [&](const TWindow* p) { return Inside(shown.text, p); });
      if (inPopup || !IsHeading(*shown.text)) continue;
      if (Overlap(card, shown.lines))
        faults->push_back("an achievement pop-up at " + Describe(card) + " covers " + NameOf(shown.text));
    }
  }
}

// A sprite's rectangle on the screen, drawn with the spec.
TRect SpriteRect(TSprite& sprite, const TDrawSpec& spec) {
  if (const auto animated = std::dynamic_pointer_cast<TAnimatedTexture>(sprite.GetTexture())) {
    const TDrawSpec placed = sprite.mDrawSpec.ComposedWith(spec);
    const TRect frame = animated->GetFrameRect(0);
    const int x = int(placed.mMatrix(2, 0)), y = int(placed.mMatrix(2, 1));
    return TRect(x - frame.Width() / 2, y - frame.Height() / 2, x + (frame.Width() + 1) / 2,
                 y + (frame.Height() + 1) / 2);
  }
  return sprite.GetRect(spec, 0);
}

// The marks of an activity's gauge (the needle's whole way along it, the marks on its bar and the icons
// of a complex activity's steps) keep off the activity's name and off each other, and hang no lower
// than the gauge; the arrows that show over the activity keep off its name too.
void MarkerFaults(TWindow* top, const std::vector<ShownText>& texts, std::vector<std::string>* faults) {
  std::vector<RActivity*> activities;
  CollectShown(top, &activities);
  for (RActivity* activity : activities) {
    RCursor* gauge = activity->mCursor;
    if (!gauge || !gauge->IsShownUpToModal() || !gauge->mBackground->GetTexture() ||
        !gauge->mCursor->GetTexture())
      continue;
    const std::string name = activity->mActionText ? activity->mActionText->GetText().c_str() : "";
    const TRect gaugeRect = ScreenRect(gauge);
    const TDrawSpec at(TVec2(float(gaugeRect.left), float(gaugeRect.top)), 1, 1, 0);
    const TRect bar = gauge->mBackground->GetRect(at, 0);
    const TRect needle = gauge->mCursor->GetRect(at, 0);
    const int half = needle.Width() / 2;
    std::vector<std::pair<std::string, TRect>> marks = {
        {"the needle's way", TRect(bar.left - half, needle.top, bar.right + half, needle.bottom)}};
    const TDrawSpec onBar = gauge->mBackground->mDrawSpec.ComposedWith(at);
    for (const std::shared_ptr<TSprite>& mark : gauge->mBackground->GetChildren())
      marks.emplace_back("a mark", mark->GetRect(onBar, 0));
    // The step icons of a complex activity, and the arrows over a gesture or a complex activity that show.
    std::vector<TRect> icons, arrows;
    const TRect card = ScreenRect(activity);
    const TDrawSpec inCard(TVec2(float(card.left), float(card.top)), 1, 1, 0);
    std::vector<std::shared_ptr<TSprite>> overlays;
    if (const RComplex* complex = TWindow::GetCast<RComplex>(activity)) {
      for (RSimpleAction* step : complex->mSimpleActions) icons.push_back(SpriteRect(*step->mIcon, inCard));
      overlays.assign(complex->mOverlays.begin(), complex->mOverlays.end());
      overlays.push_back(complex->mWrongWaySign.mSprite);
    } else if (const RGesture* gesture = TWindow::GetCast<RGesture>(activity)) {
      overlays = {gesture->mOverlay, gesture->mWrongWaySign.mSprite};
    }
    for (const std::shared_ptr<TSprite>& overlay : overlays) {
      if (overlay->GetTexture() && overlay->mDrawSpec.mAlpha > 0)
        arrows.push_back(overlay->GetRect(inCard, 0));
    }
    const auto label = std::find_if(texts.begin(), texts.end(), [&](const ShownText& shown) {
      return shown.text == activity->mActionText;
    });
    // The activities next to it on its bar overlap its edges.
    for (RActivity* other : activities) {
      if (other != activity && other->GetParent() == activity->GetParent() && label != texts.end() &&
          Overlap(ScreenRect(other), label->lines))
        faults->push_back("the name \"" + name + "\" lies under the next activity");
    }
    for (const auto& [what, rect] : marks) {
      if (label != texts.end() && Overlap(rect, label->lines))
        faults->push_back(what + " at " + Describe(rect) + " covers the name \"" + name + "\"");
      if (rect.bottom > gaugeRect.bottom)
        faults->push_back(what + " of \"" + name + "\" hangs below its gauge");
    }
    for (const TRect& arrow : arrows) {
      if (label != texts.end() && Overlap(arrow, label->lines))
        faults->push_back("the arrow at " + Describe(arrow) + " covers the name \"" + name + "\"");
    }
    for (size_t i = 0; i < icons.size(); ++i) {
      const std::string icon = "the icon of step " + std::to_string(i + 1) + " of \"" + name + "\"";
      if (label != texts.end() && Overlap(icons[i], label->lines))
        faults->push_back(icon + " covers its name");
      if (icons[i].bottom > gaugeRect.bottom) faults->push_back(icon + " hangs below the gauge");
      for (size_t m = 1; m < marks.size(); ++m) {
        if (Overlap(icons[i], marks[m].second)) faults->push_back(icon + " covers a mark");
      }
      for (size_t j = i + 1; j < icons.size(); ++j) {
        if (Overlap(icons[i], icons[j])) faults->push_back(icon + " covers the next one's");
      }
    }
  }
}

// The box of a picture's pixels with at least that alpha, in its own pixels; empty when it cannot be read.
TRect InkBox(TTexture& picture, int alpha) {
  TColor32* pixels = nullptr;
  unsigned pitch = 0;
  if (!picture.Lock(&pixels, &pitch)) return TRect(0, 0, 0, 0);
  TRect box(0, 0, 0, 0);
  for (int y = 0; y < int(picture.GetHeight()); ++y) {
    for (int x = 0; x < int(picture.GetWidth()); ++x) {
      if (pixels[size_t(y) * pitch + size_t(x)].Alpha() < alpha) continue;
      box = box.IsEmpty() ? TRect(x, y, x + 1, y + 1)
                          : TRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                  std::max(box.bottom, y + 1));
    }
  }
  picture.Unlock();
  return box;
}

// The part of a picture drawn in that rectangle of the screen that its box covers.
TRect Within(const TRect& drawn, const TRect& box, const TTexture& picture) {
  const float sx = float(drawn.Width()) / float(picture.GetWidth());
  const float sy = float(drawn.Height()) / float(picture.GetHeight());
  return TRect(
      drawn.left + int(std::floor(float(box.left) * sx)), drawn.top + int(std::floor(float(box.top) * sy)),
      drawn.left + int(std::ceil(float(box.right) * sx)), drawn.top + int(std::ceil(float(box.bottom) * sy)));
}

// What a slot holds (a sprite layer over a picture of its own: a dish on the kitchen preparation's menu
// or at the end of a level) lies on the slot's face, the opaque part of its picture within its edge. A
// dish's soft shadow may fall beyond it.
void SlotFaults(TWindow* top, std::vector<std::string>* faults) {
  std::vector<RSpriteLayer*> layers;
  CollectShown(top, &layers);
  for (RSpriteLayer* layer : layers) {
    const std::shared_ptr<TTexture>& slot = layer->GetTexture();
    if (!slot || layer->GetRootSprite()->GetChildren().empty()) continue;
    const TRect at = ScreenRect(layer);
    const float scale = layer->GetScale();
    const TRect drawn(at.left, at.top, at.left + int(float(slot->GetWidth()) * scale),
                      at.top + int(float(slot->GetHeight()) * scale));
    const TRect opaque = Within(drawn, InkBox(*slot, 255), *slot);
    const TRect face(opaque.left + kSlotEdge, opaque.top + kSlotEdge, opaque.right - kSlotEdge,
                     opaque.bottom - kSlotEdge);
    const TDrawSpec inLayer(TVec2(float(at.left), float(at.top)), 1, 1, 0);
    for (const std::shared_ptr<TSprite>& held : layer->GetRootSprite()->GetChildren()) {
      const std::shared_ptr<TTexture>& picture = held->GetTexture();
      if (!picture) continue;
      const TRect ink = Within(SpriteRect(*held, inLayer), InkBox(*picture, kSolidInk), *picture);
      if (ink.left < face.left || ink.top < face.top || ink.right > face.right || ink.bottom > face.bottom)
        faults->push_back("a picture drawn at " + Describe(ink) + " spills out of " + NameOf(layer) +
                          "'s face " + Describe(face));
    }
  }
}

// The windows' normal layer drawn and read back.
std::vector<TColor32> Drawn(TWindowManager* windows) {
  windows->DrawLayer(TWindow::kDrawNormal);
  return ReadBackPixels(kScreen, kScreenHeight);
}

// The same without the texts, which show again after.
std::vector<TColor32> DrawnWithoutTexts(TWindowManager* windows, const std::vector<ShownText>& texts) {
  std::vector<float> alphas;
  for (const ShownText& shown : texts) {
    alphas.push_back(shown.text->GetAlpha());
    shown.text->SetAlpha(0);
  }
  std::vector<TColor32> pixels = Drawn(windows);
  for (size_t i = 0; i < texts.size(); ++i) texts[i].text->SetAlpha(alphas[i]);
  return pixels;
}

// How far apart two colours are, summed over red, green and blue.
int Apart(const TColor32& a, const TColor32& b) {
  return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

// The arrows of the kitchen preparation's tutorial and of the level's tutorials that show are drawn
// over no letter: drawn without the arrows, the pixels the texts change are not pixels the arrows change
// (more than their faint shadow does). The screen as drawn is given.
void TutorialArrowFaults(TWindowManager* windows, TWindow* top, const std::vector<ShownText>& texts,
                         const std::vector<TColor32>& drawn, std::vector<std::string>* faults) {
  std::vector<RKitchenPrep*> screens;
  CollectShown(top, &screens);
  std::vector<std::pair<TSprite*, float>> arrows;
  for (const RKitchenPrep* prep : screens) {
    const RKPTutorial* tutorial = prep->GetTutorial();
    if (!tutorial) continue;
    for (const std::shared_ptr<RKPStep>& step : tutorial->mSteps) {
      for (const RKPArrow& arrow : step->mArrows) {
        if (arrow.mSprite->GetTexture() && arrow.mSprite->mDrawSpec.mAlpha > 0)
          arrows.emplace_back(arrow.mSprite.get(), arrow.mSprite->mDrawSpec.mAlpha);
      }
    }
  }
  std::vector<RActivityBar*> bars;
  CollectShown(top, &bars);
  for (const RActivityBar* bar : bars) {
    const RTutorialArrow* arrow = bar->mTutorial ? bar->mTutorial->mArrow.get() : nullptr;
    if (arrow && arrow->GetAlpha() > 0) arrows.emplace_back(arrow->mSprite.get(), arrow->GetAlpha());
  }
  if (arrows.empty()) return;
  for (auto& [sprite, alpha] : arrows) sprite->mDrawSpec.mAlpha = 0;
  const std::vector<TColor32> noArrows = Drawn(windows);
  const std::vector<TColor32> bare = DrawnWithoutTexts(windows, texts);
  for (auto& [sprite, alpha] : arrows) sprite->mDrawSpec.mAlpha = alpha;
  for (const ShownText& shown : texts) {
    TRect r;
    r.Intersect(shown.box, kScreen);
    int covered = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const size_t i = size_t(y) * kScreenWidth + size_t(x);
        covered += Apart(drawn[i], noArrows[i]) >= kArrowInk && noArrows[i] != bare[i];
      }
    }
    if (covered)
      faults->push_back("a tutorial arrow covers " + std::to_string(covered) + " pixels of " +
                        NameOf(shown.text));
  }
}

bool NearTheEdge(const TRect& r) {
  return r.left < kEdgeMargin || r.top < kEdgeMargin || r.right > kScreenWidth - kEdgeMargin ||
         r.bottom > kScreenHeight - kEdgeMargin;
}

bool AtRest(const RBounceWindow* window) {
  return !window->mMoving && window->GetRect().left == window->mTargetPos.x &&
         window->GetRect().top == window->mTargetPos.y;
}

// What a player reads or presses stands clear of the screen's edges; a bar at rest shows its activities
// and its title's tab whole.
void EdgeFaults(TWindow* top, const std::vector<ShownText>& texts, std::vector<std::string>* faults) {
  for (const ShownText& shown : texts) {
    if (Overlap(shown.ink, kScreen) && NearTheEdge(shown.ink))
      faults->push_back(NameOf(shown.text) + " at " + Describe(shown.ink) + " is at the screen's edge");
  }
  std::vector<TButton*> buttons;
  CollectShown(top, &buttons);
  for (TButton* button : buttons) {
    const TRect rect = ScreenRect(button);
    if (Overlap(rect, kScreen) && NearTheEdge(rect))
      faults->push_back("the button " + NameOf(button) + " at " + Describe(rect) +
                        " is at the screen's edge");
  }
  std::vector<RActivityBar*> bars;
  CollectShown(top, &bars);
  for (RActivityBar* bar : bars) {
    if (!bar->mRecipe || !AtRest(bar)) continue;
    for (RActivity* activity : bar->mSlots) {
      if (!activity || !AtRest(activity)) continue;
      const TRect card = ScreenRect(activity);
      if (card.left < 0 || card.right > kScreenWidth)
        faults->push_back("a step of " + NameOf(bar) + " at " + Describe(card) +
                          " is cut by the screen's edge");
    }
    if (TWindow* title = bar->GetChildWindow("tolvash_bar_title", -1)) {
      TRect tab = ScreenRect(title);
      tab = TRect(tab.left - kTabBorder, tab.top, tab.right + kTabBorder, tab.bottom);
      if (Overlap(tab, kScreen) && NearTheEdge(tab))
        faults->push_back("the title tab of " + NameOf(bar) + " at " + Describe(tab) +
                          " is at the screen's edge");
    }
  }
}

}  // namespace

TRect ScreenRect(const TWindow* window) {
  TPoint origin(0, 0);
  window->ClientToScreen(&origin);
  return TRect(origin.x, origin.y, origin.x + window->GetWindowWidth(), origin.y + window->GetWindowHeight());
}

std::vector<ShownText> CollectTexts(TWindow* window) {
  std::vector<TText*> texts;
  CollectShown(window, &texts);
  std::vector<ShownText> shown;
  for (TText* text : texts) {
    if (!text->GetTextGraphic() || text->GetText().empty() || text->GetAlpha() <= 0) continue;
    const TRect box = ScreenRect(text);
    TRect lines;
    text->GetTextGraphic()->GetTextBounds(&lines);
    lines = TRect(box.left + lines.left, box.top + lines.top, box.left + lines.right, box.top + lines.bottom);
    if (Overlap(box, kScreen)) shown.push_back({text, box, lines, TRect(0, 0, 0, 0)});
  }
  return shown;
}

std::string LayoutFaults(const TText& text, int width) {
  std::ostringstream faults;
  const TTextGraphic& graphic = *text.GetTextGraphic();
  const std::string bytes = graphic.GetText().c_str();
  if (graphic.GetMaxScroll(1.0f, text.GetLineSpacing()) > 0) faults << " its lines overflow the box;";
  TRect bounds;
  graphic.GetTextBounds(&bounds);
  if (bounds.left < -1 || bounds.right > width + 1) faults << " a line is wider than the box;";
  const auto& lines = graphic.GetLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<TTextRun>& runs = lines[i]->mRuns;
    if (runs.empty()) continue;
    const int first = runs.front().mFirst;
    if (i > 0 && first > 0 && first < int(bytes.size()) && InWord(bytes[size_t(first - 1)]) &&
        InWord(bytes[size_t(first)]))
      faults << " a word is broken at \"" << bytes.substr(size_t(first), 12) << "\";";
    for (const TTextRun& run : runs) {
      const char* end = bytes.c_str() + run.mLast + 1;
      for (const char* at = bytes.c_str() + run.mFirst; at < end;) {
        uint32_t code = 0;
        at += DecodeUtf8(at, end, &code);
        if (code <= ' ' || code == '\\') continue;
        if (run.mPrimaryFont || run.mFont->GetGlyphIndex(code) < 0)
          faults << " U+" << std::hex << code << std::dec << " is not in its face;";
      }
    }
  }
  return faults.str();
}

std::vector<std::string> TipCoverFaults(TWindow* top) {
  std::vector<std::string> faults;
  std::vector<RActivityBar*> bars;
  CollectShown(top, &bars);
  std::vector<TButton*> buttons;
  CollectShown(top, &buttons);
  for (const RActivityBar* tipBar : bars) {
    const RActivityTutorial* tip = tipBar->mTutorial.get();
    RWindow* card = tip ? tip->mWindow : nullptr;
    if (!card || !card->IsShownUpToModal() || tip->mFadingOut) continue;
    TRect box = ScreenRect(card);
    for (const ShownText& shown : CollectTexts(card)) box.Union(TRect(box), shown.lines);
    const std::string tipName = "the tip \"" + std::string(tip->mTitle.c_str()) + "\" at " + Describe(box);
    auto check = [&](const TRect& rect, const std::string& what) {
      if (Overlap(box, rect)) faults.push_back(tipName + " covers " + what + " at " + Describe(rect));
    };
    for (RActivityBar* bar : bars) {
      if (!bar->mRecipe || !AtRest(bar)) continue;
      if (bar->mThermometer && bar->mThermometer->IsShownUpToModal())
        check(ScreenRect(bar->mThermometer), "the thermometer of " + NameOf(bar));
      for (RActivity* step : bar->mSlots) {
        if (!step || !AtRest(step)) continue;
        TRect rect = ScreenRect(step);
        if (step->mCursor) rect.Union(TRect(rect), ScreenRect(step->mCursor));
        const std::string label = step->mActionText ? step->mActionText->GetText().c_str() : "";
        check(rect, "the step \"" + label + "\" of " + NameOf(bar) + ", its icon or gauge");
      }
    }
    for (TButton* button : buttons) {
      if (!Inside(button, card)) check(ScreenRect(button), "the button " + NameOf(button));
    }
    if (TWindow* panel = top->GetChildWindow("tolvash_score_panel", -1))
      check(ScreenRect(panel), "the score and goal panel");
  }
  return faults;
}

std::vector<std::string> Look(TWindowManager* windows, const std::string& name) {
  std::vector<std::string> faults;
  TModalWindow* top = windows->GetTopModalWindow();
  if (!top) return {name + ": no screen"};
  std::vector<ShownText> texts = CollectTexts(top);
  if (texts.empty()) faults.push_back("no text shows");
  for (const ShownText& shown : texts) {
    const std::string layout = LayoutFaults(*shown.text, shown.box.Width());
    if (!layout.empty())
      faults.push_back(NameOf(shown.text) + " \"" + shown.text->GetText().c_str() + "\":" + layout);
  }
  std::vector<std::string> blank;
  CollectBlankPictures(top, &blank);
  for (const std::string& picture : blank) faults.push_back("no picture in " + picture);

  // Drawn once with the texts and once without: each text changes the pixels where it stands, and
  // those pixels are its ink.
  const std::vector<TColor32> with = Drawn(windows);
  const size_t magenta = size_t(std::count_if(with.begin(), with.end(), [](const TColor32& c) {
    return c.Red() > 240 && c.Green() < 16 && c.Blue() > 240;
  }));
  if (magenta) faults.push_back("a missing picture's magenta");
  const std::vector<TColor32> without = DrawnWithoutTexts(windows, texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    texts[i].ink = ChangedIn(texts[i].box, with, without);
    TRect inside;
    inside.Intersect(texts[i].box, kScreen);
    int changed = 0;
    for (int y = inside.top; y < inside.bottom; ++y) {
      for (int x = inside.left; x < inside.right; ++x)
        changed +=
            with[size_t(y) * kScreenWidth + size_t(x)] != without[size_t(y) * kScreenWidth + size_t(x)];
    }
    if (changed < 10) faults.push_back(NameOf(texts[i].text) + " is not drawn");
  }
  PopupFaults(top, texts, &faults);
  MarkerFaults(top, texts, &faults);
  SlotFaults(top, &faults);
  TutorialArrowFaults(windows, top, texts, with, &faults);
  EdgeFaults(top, texts, &faults);
  for (std::string& fault : TipCoverFaults(top)) faults.push_back(std::move(fault));
  for (std::string& fault : faults) fault = name + ": " + fault;
  return faults;
}

}  // namespace screenlook
