/*
 * Maintains the window tree: parent links, stacking order, rectangles and the search for the
 * window at a point. Each child list runs from front to back, so name searches and hit tests meet
 * the frontmost window first. A rectangle is relative to the parent, and screen positions are
 * summed up along the parent chain. Changes of size and flags are passed to the nearest modal
 * ancestor, which records the windows that cover it, and that ancestor also owns the animation
 * tasks. Both depend on the parent link, so work that needs the modal window comes before the link
 * is cut.
 */
#include "window/window.h"

#include <algorithm>
#include <unordered_map>

#include "core/runcharge.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowanim.h"
#include "window/windowmanager.h"
#include "window/windowspider.h"

namespace {

// The table is a local static, built at the first call, so a factory can be registered while other
// source files' static objects are still being initialised.
std::unordered_map<int, TWindow* (*)()>& Factories() {
  static std::unordered_map<int, TWindow* (*)()> sFactories;
  return sFactories;
}

// Windows outlive the manager only in code that runs without a platform; they then skip what the
// manager would do for them.
void InvalidateScreen() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}

}  // namespace

int32_t TWindow::sWindowId = 0;

TWindow* TWindowDynamicCreate() {
  return new TWindow;
}

// Ids count up from 0 in the order of construction. The live count raised here is lowered again in
// the destructor.
TWindow::TWindow() : mWindowId(sWindowId++) {
  ++sCount;
  TRunCharge::Add(TRunCharge::kWindow);
}

// The order matters: the modal window is found through the parent link and has to forget this
// pointer while it is still valid. The children are deleted next, and the manager hears of the end
// last. The destructor does not erase the window from its parent's list, which is why
// DestroyAllChildren orphans a child before having it destroyed.
TWindow::~TWindow() {
  --sCount;
  // The modal window's task list owns the animation, so it is cut loose here and not deleted.
  if (mAnim) mAnim->mWindow = nullptr;
  InvalidateScreen();
  if (TModalWindow* modal = FindParentModal()) modal->SetOpaqueChild(this, false);
  for (TWindow* child : mChildren) delete child;
  mChildren.clear();
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->OnDestroyWindow(this);
}

// Each call draws a new id, so registering the same factory twice gives two ids that both create
// its window.
int TWindow::RegisterFactory(TWindow* (*factory)()) {
  const int id = hm::NewClassId();
  Factories()[id] = factory;
  return id;
}

// An id without a factory gives null. The caller receives a window that has no parent yet.
TWindow* TWindow::CreateFromId(int classId) {
  auto found = Factories().find(classId);
  return found == Factories().end() ? nullptr : found->second();
}

TWindow::ChildList::iterator TWindow::FindChild(const TWindow* child) {
  return std::find(mChildren.begin(), mChildren.end(), child);
}

// A new child goes to the front of the list, while one that is already here keeps its place. The
// parent link is set before OnNewParent runs, so the hook can look up the tree; without init the
// hook is skipped. When the hook refuses, the child is detached but not deleted, and it does not
// return to its former parent, so the caller has to deal with it.
bool TWindow::AdoptChild(TWindow* child, bool init) {
  // Leaving through OrphanChild also removes the child's subtree from the old modal window's
  // opaque set.
  if (child->mParent && child->mParent != this) child->mParent->OrphanChild(child);
  if (FindChild(child) == mChildren.end()) mChildren.push_front(child);
  child->mParent = this;
  if (!init || child->OnNewParent()) return true;
  mChildren.erase(FindChild(child));
  child->mParent = nullptr;
  InvalidateScreen();
  return false;
}

// Unlinks without deleting, so whoever calls this takes over the child.
void TWindow::OrphanChild(TWindow* child) {
  auto found = FindChild(child);
  if (found != mChildren.end()) {
    InvalidateScreen();
    mChildren.erase(found);
  }
  // Another window's child stays where it is.
  if (child->mParent != this) return;
  // This has to precede clearing the parent link, because the modal window is found by walking up
  // that link.
  if (TModalWindow* modal = child->FindParentModal()) modal->WithdrawOpaqueChildren(child);
  child->mParent = nullptr;
}

void TWindow::DestroyAllChildren() {
  TWindowManager* manager = TWindowManager::GetInstance();
  // The loop runs over a copy because OrphanChild erases from the real list.
  const ChildList children = mChildren;
  for (TWindow* child : children) {
    OrphanChild(child);
    if (manager) {
      // With a manager the destruction is left to it; without one the child is deleted on the
      // spot.
      manager->SafeDestroyWindow(child);
    } else {
      delete child;
    }
  }
}

void TWindow::SetWindowDepth(EDepth depth) {
  _SetWindowDepth(depth, nullptr);
}

void TWindow::SetWindowDepth(TWindow* sibling) {
  _SetWindowDepth(kDepthAboveSibling, sibling);
}

// Moves this window within its parent's list, where the beginning is the front. Splice relinks the
// existing node, so no window is copied and iterators stay valid. With siblings A, B, C, moving B
// forward gives B, A, C, and placing C above B gives A, C, B. A window without a parent is left
// alone.
void TWindow::_SetWindowDepth(EDepth depth, TWindow* sibling) {
  if (!mParent) return;
  ChildList& siblings = mParent->mChildren;
  auto self = mParent->FindChild(this);
  if (self == siblings.end()) return;
  switch (depth) {
    case kDepthBack:
      siblings.splice(siblings.end(), siblings, self);
      break;
    case kDepthFront:
      siblings.splice(siblings.begin(), siblings, self);
      break;
    case kDepthForward:
      if (self == siblings.begin()) return;
      siblings.splice(std::prev(self), siblings, self);
      break;
    // Splice inserts before the position it is given, so passing one neighbour means naming the
    // place after it: for A in A, B, C that place is C, and the result is B, A, C.
    case kDepthBackward: {
      auto behind = std::next(self);
      if (behind == siblings.end()) return;
      siblings.splice(std::next(behind), siblings, self);
      break;
    }
    default: {
      // A sibling that is null or has another parent gives no position, and the window then goes
      // to the back.
      auto above = sibling && sibling->mParent == mParent ? mParent->FindChild(sibling) : siblings.end();
      if (above == siblings.end()) {
        siblings.splice(siblings.end(), siblings, self);
        return;
      }
      siblings.splice(above, siblings, self);
      break;
    }
  }
  InvalidateScreen();
}

// The walk stops as soon as Process returns false. The early return for an empty list is needed
// because the backward walk starts from the element before the end.
void TWindow::ForEachChild(TWindowSpider* spider, bool backToFront) {
  if (mChildren.empty()) return;
  // The next child is taken before Process runs, which may take out the child it is given.
  if (!backToFront) {
    for (auto it = mChildren.begin(); it != mChildren.end();) {
      TWindow* child = *it++;
      if (!spider->Process(child)) return;
    }
    return;
  }
  for (auto it = std::prev(mChildren.end());;) {
    // Whether this is the front child is noted before Process runs, since the iterator may be
    // invalid afterwards. At the front, next is just a copy of it and goes unused.
    const bool front = it == mChildren.begin();
    auto next = front ? it : std::prev(it);
    if (!spider->Process(*it) || front) return;
    it = next;
  }
}

// Searches depth first, so a match deep inside the front child wins over the second child itself.
// A depth of 0 tests this window alone and 1 adds its children; a negative depth does not reach 0
// on the way down, so it searches the whole subtree.
TWindow* TWindow::GetChildWindow(const str& name, int depth) {
  if (mName == name) return this;
  if (depth == 0) return nullptr;
  for (TWindow* child : mChildren) {
    if (TWindow* found = child->GetChildWindow(name, depth - 1)) return found;
  }
  return nullptr;
}

// Starts at the parent, so a modal window does not find itself; GetWindowAnim therefore tests the
// window itself first.
TModalWindow* TWindow::FindParentModal() const {
  for (TWindow* window = mParent; window; window = window->mParent) {
    if (window->mFlags & kFlagModal) return GetCast<TModalWindow>(window);
  }
  return nullptr;
}

// A window counts as inside itself; a null ancestor gives false.
bool TWindow::IsInside(const TWindow* ancestor) const {
  for (const TWindow* window = this; window; window = window->mParent) {
    if (window == ancestor) return true;
  }
  return false;
}

str TWindow::GetWindowIdText() const {
  // The number is hexadecimal, padded with spaces to eight characters: id 26 becomes six spaces
  // and "1a". The padding belongs to the text, so a comparison needs it on both sides.
  return str::getFormatted("%8x", static_cast<unsigned>(mWindowId));
}

// Takes bits 8 to 15 from the argument and keeps the low byte as it was: with 0x0103 stored,
// passing 0x0204 leaves 0x0203. The opacity is worked out again because the opaque flag may have
// changed.
void TWindow::SetFlags(uint32_t flags) {
  mFlags = (flags & 0xFF00u) | (mFlags & 0xFFu);
  UpdateOpacity(false);
}

// The modal window itself has to be visible too. A chain that ends without meeting one gives
// false, so windows in a detached tree do not count as shown.
bool TWindow::IsShownUpToModal() const {
  for (const TWindow* window = this; window; window = window->mParent) {
    if (!window->IsVisible()) return false;
    if (window->mFlags & kFlagModal) return true;
  }
  return false;
}

// Reports to the nearest modal window whether this one covers it. The size must match the
// reference exactly: the manager's screen when sizeOfScreen is set, otherwise the modal window.
// Without a reference the answer is no, which also withdraws an earlier report.
void TWindow::UpdateOpacity(bool sizeOfScreen) {
  TModalWindow* modal = FindParentModal();
  if (!modal) return;
  const TWindow* reference = modal;
  if (sizeOfScreen) {
    TWindowManager* manager = TWindowManager::GetInstance();
    reference = manager ? manager->GetScreen() : nullptr;
  }
  const bool covers = CoversItsRect() && reference && GetWindowWidth() == reference->GetWindowWidth() &&
                      GetWindowHeight() == reference->GetWindowHeight();
  modal->SetOpaqueChild(this, covers);
}

// Climbs to the root, whose rectangle is taken as it stands, and adds the offsets on the way back.
// With the parent at (100, 50), a 30 by 40 child at (10, 20) gets left 110, top 70, right 140 and
// bottom 110.
void TWindow::GetWindowRect(TRect* rect) const {
  if (!mParent) {
    *rect = mRect;
    return;
  }
  TRect parent;
  mParent->GetWindowRect(&parent);
  const int32_t left = parent.left + mRect.left;
  const int32_t top = parent.top + mRect.top;
  *rect = TRect(left, top, left + GetWindowWidth(), top + GetWindowHeight());
}

void TWindow::GetClientRect(TRect* rect) const {
  *rect = TRect(0, 0, GetWindowWidth(), GetWindowHeight());
}

// Adds the window's screen origin; the ScreenToClient functions subtract the same origin, so the
// two undo each other.
void TWindow::ClientToScreen(TPoint* point) const {
  TRect screen;
  GetWindowRect(&screen);
  point->x += screen.left;
  point->y += screen.top;
}

void TWindow::ScreenToClient(TPoint* point) const {
  TRect screen;
  GetWindowRect(&screen);
  point->x -= screen.left;
  point->y -= screen.top;
}

void TWindow::ScreenToClient(TRect* rect) const {
  TRect screen;
  GetWindowRect(&screen);
  *rect = TRect(rect->left - screen.left, rect->top - screen.top, rect->right - screen.left,
                rect->bottom - screen.top);
}

// Goes up a single level, so the window's own offset is enough and no ancestor is asked.
void TWindow::ClientToParent(TPoint* point) const {
  point->x += mRect.left;
  point->y += mRect.top;
}

void TWindow::SetWindowPos(int32_t x, int32_t y) {
  // The width and height are read from the old rectangle before it is replaced, so the size
  // survives the move.
  mRect = TRect(x, y, x + GetWindowWidth(), y + GetWindowHeight());
  InvalidateScreen();
}

// The top left corner stays put. A new size can start or end the covering of the modal window, so
// the opacity is checked again.
void TWindow::SetWindowSize(uint32_t width, uint32_t height) {
  mRect.right = mRect.left + static_cast<int32_t>(width);
  mRect.bottom = mRect.top + static_cast<int32_t>(height);
  InvalidateScreen();
  UpdateOpacity(true);
}

// Starts from the current size, so the window can grow but not shrink: at 100 by 80 with a child
// reaching right 130 and bottom 60, it becomes 130 by 80. Hidden children count as well.
void TWindow::FitToChildren() {
  int32_t width = GetWindowWidth();
  int32_t height = GetWindowHeight();
  for (const TWindow* child : mChildren) {
    width = std::max(width, child->mRect.right);
    height = std::max(height, child->mRect.bottom);
  }
  SetWindowSize(width, height);
}

// The point is in this window's own coordinates and is shifted at each step down: (50, 40) becomes
// (20, 30) for a child at (30, 10). The result is the deepest window hit, or this one when no
// child is. A depth that runs out during the descent gives null, so depth 1 yields this window or
// null; a negative depth sets no limit.
TWindow* TWindow::ChildWindowFromPoint(const TPoint& point, int depth) {
  if (depth == 0) return nullptr;
  TWindow* hit = NextChildWindowFromPoint(point, mChildren.begin());
  if (hit == this) return this;
  return hit->ChildWindowFromPoint(TPoint(point.x - hit->mRect.left, point.y - hit->mRect.top), depth - 1);
}

// Returns the first shown child at or after the position that contains the point, which is the
// frontmost of them. This window itself stands for no hit, so callers compare the result with it
// and not with null.
TWindow* TWindow::NextChildWindowFromPoint(const TPoint& point, ChildList::const_iterator position) {
  for (; position != mChildren.end(); ++position) {
    TWindow* child = *position;
    if (child->IsVisible() && child->mRect.Contains(point) && child->IsShownUpToModal()) return child;
  }
  return this;
}

// Makes the animation at first use and returns the same one afterwards. The modal window's task
// list owns it and this window keeps a plain pointer. A modal window uses its own list; outside a
// modal window there is nobody to run the task, so the result is null.
TWindowAnim* TWindow::GetWindowAnim() {
  if (mAnim) return mAnim;
  TModalWindow* modal = GetCast<TModalWindow>(this);
  if (!modal) modal = FindParentModal();
  if (!modal) return nullptr;
  mAnim = new TWindowAnim(this);
  modal->AdoptTask(mAnim);
  // Using the modal window's clock makes the animation stand still while that clock is paused.
  mAnim->SetClock(modal->GetClock());
  return mAnim;
}

void TWindow::StartWindowAnimation(int delayMs, bool repeat, bool restart, bool catchUp) {
  if (TWindowAnim* anim = GetWindowAnim()) anim->SetDelay(delayMs, repeat, restart, catchUp);
}

// Cuts the link on both sides and leaves the task to the list that owns it. A later GetWindowAnim
// then makes a new animation.
void TWindow::StopWindowAnimation() {
  if (!mAnim) return;
  mAnim->mWindow = nullptr;
  mAnim = nullptr;
}
