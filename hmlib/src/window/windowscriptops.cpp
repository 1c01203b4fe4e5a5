// The window operations that screen scripts call on the windows of the open screens.
#include <algorithm>

#include "core/runcharge.h"
#include "platform/flashhost.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "script/luatable.h"
#include "window/layeredwindow.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/scriptwidgets.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"
#include "xml/stringtable.h"

namespace {

// Null when there is no window manager as well as when it has no top modal window, so callers need
// only one test.
TModalWindow* TopModal() {
  TWindowManager* manager = TWindowManager::GetInstance();
  return manager ? manager->GetTopModalWindow() : nullptr;
}

// The window of that name in the modal window's own tree: the modal windows above it, which are its
// descendants too, are left out.
TWindow* FindInOwnTree(TWindow* window, const str& name) {
  // The window is tested before its children and each child's subtree before the next sibling, so
  // a parent wins over a descendant of the same name.
  if (window->GetName() == name) return window;
  for (TWindow* child : window->GetChildren()) {
    if (child->GetFlags() & TWindow::kFlagModal) continue;
    if (TWindow* found = FindInOwnTree(child, name)) return found;
  }
  return nullptr;
}

// A search by name may visit every window there is.
void ChargeSearch() {
  // Charges for the full window count before the search starts, even if the search then ends at
  // the first window.
  TRunCharge::Add(int64_t(TWindow::GetCount()) * TRunCharge::kWindowVisited);
}

// Truncated; negative values become 0.
uint32_t ToCoordinate(double value) {
  // The cap comes before the cast because converting a double beyond the uint32_t range is
  // undefined. 7.9 gives 7, -3.5 gives 0, 5e9 gives 4294967295, and NaN fails the comparison and
  // gives 0.
  return value > 0 ? static_cast<uint32_t>(std::min(value, 4294967295.0)) : 0;
}

}  // namespace

TWindow* TWindowScript::FindUnderTopModal(const str& name) const {
  ChargeSearch();
  TModalWindow* top = TopModal();
  return top ? top->GetChildWindow(name, -1) : nullptr;
}

// The first match in the order of the modal stack wins. FindInOwnTree stays out of nested modal
// windows, so a window is not searched again for each modal below it.
TWindow* TWindowScript::FindInModals(const str& name) const {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return nullptr;
  ChargeSearch();
  for (TModalWindow* modal : manager->GetModalStack()) {
    if (TWindow* window = FindInOwnTree(modal, name)) return window;
  }
  return nullptr;
}

TWindow* TWindowScript::FindUnderParent(const str& name) const {
  ChargeSearch();
  TWindow* parent = GetParentWindow();
  return parent ? parent->GetChildWindow(name, -1) : nullptr;
}

// The top modal window is tested first because FindUnderTopModal returns null both without one and
// for an unknown name: the first case gives an empty string, the second a text that names the
// missing window.
str TWindowScript::GetLabel(const str& name) {
  if (!TopModal()) return str();
  TWindow* window = FindUnderTopModal(name);
  if (!window) return name + "_is_not_found";
  str label;
  return mWidgets->GetLabel(window, &label) ? label : name + "_is_not_a_TText_window_or_TButton";
}

void TWindowScript::SetLabel(const str& name, const str& text) {
  if (TWindow* window = FindUnderTopModal(name)) mWidgets->SetLabel(window, text);
}

void TWindowScript::SetBitmap(const str& name, const str& file, float scale) {
  if (TWindow* window = FindUnderTopModal(name)) mWidgets->SetBitmap(window, file, scale);
}

bool TWindowScript::ImageLoaded(const str& name) {
  TWindow* window = FindUnderTopModal(name);
  return window && mWidgets->HasImage(window);
}

// FixSize takes the coordinates by address, so the move must come after both calls. Width and
// height are local copies, and only x and y are handed on to SetWindowPos.
void TWindowScript::SetPosition(const str& name, int x, int y) {
  TWindow* window = FindUnderTopModal(name);
  if (!window) return;
  int width = window->GetWindowWidth();
  int height = window->GetWindowHeight();
  window->FixSize(&x, &width, &TWindow::GetWindowWidth, false, false, false);
  window->FixSize(&y, &height, &TWindow::GetWindowHeight, false, false, false);
  window->SetWindowPos(x, y);
}

void TWindowScript::SetWindowName(const str& name) {
  if (TWindow* parent = GetParentWindow()) parent->SetName(name);
}

void TWindowScript::SelectLayer(int layer) {
  if (auto* layered = TWindow::GetCast<TLayeredWindow>(GetParentWindow())) layered->SetCurrentLayer(layer);
}

void TWindowScript::FitToChildren() {
  TWindow* parent = GetParentWindow();
  if (!parent) return;
  TRunCharge::Add(int64_t(parent->GetChildren().size()) * TRunCharge::kWindowVisited);
  parent->FitToChildren();
}

// The result tells whether the window was found, not whether its state changed. The search covers
// all the modal windows, not just the top one.
bool TWindowScript::EnableWindow(const str& name, bool enable) {
  TWindow* window = FindInModals(name);
  if (!window) return false;
  const uint32_t flags = window->GetFlags();
  // Only the visible bit changes; the other flags are passed back as they were read.
  window->SetFlags(enable ? flags | TWindow::kFlagVisible : flags & ~uint32_t(TWindow::kFlagVisible));
  // A hidden button drops its hover or pressed look.
  if (!enable && mWidgets->IsButton(window)) window->OnMouseLeave();
  UpdateWindow();
  return true;
}

// False can mean a missing window, a window that is no button, or a button that is off.
bool TWindowScript::GetButtonToggleState(const str& name) {
  TWindow* window = FindInModals(name);
  return window && mWidgets->IsButton(window) && mWidgets->IsOn(window);
}

// Goes on through the whole stack instead of stopping at the first match as FindInModals does, so
// buttons of the same name in several modal windows are all set. Within one modal window only the
// first match counts: if that is not a button, nothing is set there.
void TWindowScript::SetButtonToggleState(const str& name, bool on) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager) return;
  ChargeSearch();
  for (TModalWindow* modal : manager->GetModalStack()) {
    TWindow* window = FindInOwnTree(modal, name);
    if (window && mWidgets->IsButton(window)) mWidgets->SetOn(window, on);
  }
}

// An unknown name still reaches SetFocusWindow, as null.
void TWindowScript::SetFocus(const str& name) {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->SetFocusWindow(FindUnderParent(name));
}

void TWindowScript::FillRect(TLuaTable* rectangle, TLuaTable* color) {
  TWindowManager* manager = TWindowManager::GetInstance();
  TWindow* screen = manager ? manager->GetScreen() : nullptr;
  if (!screen) return;
  // Elements 1 to 4 are left, top, right and bottom, the same order as for the screen rectangle
  // below.
  TURect rect(ToCoordinate(rectangle->GetNumber(1, 0)), ToCoordinate(rectangle->GetNumber(2, 0)),
              ToCoordinate(rectangle->GetNumber(3, 0)), ToCoordinate(rectangle->GetNumber(4, 0)));
  TRect onScreen;
  screen->GetWindowRect(&onScreen);
  // The screen's edges are signed and are raised to 0 before they become unsigned; a left edge of
  // -10 would otherwise turn into 4294967286 and the intersection would be wrong.
  const TURect screenRect(std::max(onScreen.left, 0), std::max(onScreen.top, 0), std::max(onScreen.right, 0),
                          std::max(onScreen.bottom, 0));
  rect.Intersect(rect, screenRect);
  if (rect.IsEmpty()) return;
  const TColor fill(float(color->GetNumber(1, 0)), float(color->GetNumber(2, 0)),
                    float(color->GetNumber(3, 0)), float(color->GetNumber(4, 0)));
  TRenderer* renderer = TRenderer::GetInstance();
  // Each push needs its pop, so a return added between the two would leave the clipping rectangle
  // in force.
  renderer->PushClippingRectangle(rect);
  renderer->FillRect(rect, fill);
  renderer->PopClippingRectangle();
}

void TWindowScript::UpdateWindow() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}

void TWindowScript::PopModal(const str& nameOrId) {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->PopModal(nameOrId);
}

// Empties the top modal window but does not pop it: the window stays, at 0, 0 and with no size.
void TWindowScript::ClearModalChildren() {
  TModalWindow* top = TopModal();
  if (!top) return;
  top->DestroyTasks();
  top->DestroyAllChildren();
  top->SetWindowPos(0, 0);
  top->SetWindowSize(0, 0);
}

// Counts the top modal window itself and each ancestor: with two ancestors the depth is 3, without
// a modal window 0.
int TWindowScript::GetWindowDepth() {
  int depth = 0;
  for (TWindow* window = TopModal(); window; window = window->GetParent()) ++depth;
  return depth;
}

// The parameters become ordinary TStringArg values, not Syntax ones, so a '%' in them is copied as
// text. Without a string table the result is empty, unlike the "#####" of a label that cannot be
// resolved.
str TWindowScript::LookupString(const str& id, const str& p1, const str& p2, const str& p3, const str& p4,
                                const str& p5) {
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  return table ? table->GetString(id, p1, p2, p3, p4, p5) : str();
}

bool TWindowScript::StartMovie(const str& file, bool translate, bool allowInput) {
  if (file.empty()) return false;
  auto movie = std::make_unique<TFlashHost>(file.c_str());
  if (!movie->Start(false, translate, allowInput)) return false;
  // The old movie is stopped only once the new one has started, so a failed start leaves the
  // current movie as it was.
  StopMovie();
  mMovie = std::move(movie);
  return true;
}

bool TWindowScript::IsMoviePlaying() {
  return mMovie && mMovie->IsPlaying();
}

// Stop must come before reset, which destroys the host. A movie that has ended by itself is also
// held until this call.
void TWindowScript::StopMovie() {
  if (!mMovie) return;
  mMovie->Stop();
  mMovie.reset();
}
