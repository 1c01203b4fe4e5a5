/*
 * Exercises the window tree: adopting and orphaning, front-to-back order, searches by name and by
 * point, coordinate conversion, flags and class identity. The tree tests share a modal window at
 * the origin with three small children, whose order from the front is c, b, a because a new child
 * goes to the front. Many expectations rest on that order, so a test that disturbs it within a
 * loop has to restore it. The identity tests use plain windows and need no fixture.
 */
#include "window/window.h"

#include <gtest/gtest.h>

#include "support/windowfixture.h"
#include "window/layeredwindow.h"
#include "window/screen.h"
#include "window/windowanim.h"
#include "window/windowspider.h"

namespace {

using Order = std::vector<std::string>;

class WindowTreeTest : public WindowFixture {
 protected:
  void SetUp() override {
    mModal = Push("modal", TRect(0, 0, 400, 300));
    mA = Child(mModal, "a", TRect(0, 0, 10, 10));
    mB = Child(mModal, "b", TRect(0, 0, 10, 10));
    mC = Child(mModal, "c", TRect(0, 0, 10, 10));
  }

  ProbeModal* mModal = nullptr;
  ProbeWindow* mA = nullptr;
  ProbeWindow* mB = nullptr;
  ProbeWindow* mC = nullptr;
};

// Adopting a window that is already a child succeeds without moving it: a stays last and does not
// jump to the front as a new child would.
TEST_F(WindowTreeTest, NewChildrenGoToTheFrontAndKeepTheirPlaceWhenAdoptedAgain) {
  EXPECT_EQ(NamesOf(mModal->GetChildren()), (Order{"c", "b", "a"}));
  EXPECT_TRUE(mModal->AdoptChild(mA, true));
  EXPECT_EQ(NamesOf(mModal->GetChildren()), (Order{"c", "b", "a"}));
  EXPECT_EQ(mA->GetParent(), mModal);
}

// Turns down each parent offered, which makes AdoptChild with init undo the adoption and return
// false.
class Refusing : public TWindow {
 public:
  bool OnNewParent() override { return false; }
};

TEST_F(WindowTreeTest, AChildThatRefusesItsParentEndsOutsideTheTree) {
  auto* refusing = new Refusing;
  EXPECT_FALSE(mModal->AdoptChild(refusing, true));
  EXPECT_EQ(refusing->GetParent(), nullptr);
  EXPECT_EQ(NamesOf(mModal->GetChildren()), (Order{"c", "b", "a"}));
  // Without init the child is not asked.
  EXPECT_TRUE(mModal->AdoptChild(refusing, false));
  EXPECT_EQ(mModal->GetChildren().front(), refusing);
}

TEST_F(WindowTreeTest, AdoptingAChildOfAnotherWindowTakesItFromThatWindow) {
  ASSERT_TRUE(mA->AdoptChild(mC, true));
  EXPECT_EQ(mC->GetParent(), mA);
  EXPECT_EQ(NamesOf(mModal->GetChildren()), (Order{"b", "a"}));
  EXPECT_EQ(NamesOf(mA->GetChildren()), (Order{"c"}));
}

// OrphanChild checks the parent first, so calling it on the wrong window does nothing. b is
// outside the tree afterwards and the test has to delete it.
TEST_F(WindowTreeTest, OrphanedChildLosesItsParentAndIsNotDeleted) {
  mModal->OrphanChild(mB);
  EXPECT_EQ(mB->GetParent(), nullptr);
  EXPECT_EQ(NamesOf(mModal->GetChildren()), (Order{"c", "a"}));
  // A window that belongs to another parent is left alone.
  mA->OrphanChild(mC);
  EXPECT_EQ(mC->GetParent(), mModal);
  delete mB;
}

TEST_F(WindowTreeTest, DepthChanges) {
  struct Case {
    const char* window;
    TWindow::EDepth depth;
    const char* sibling;
    Order expected;
  };
  // Each row starts from c, b, a. Moving a above c takes it out and puts it in just before c,
  // giving a, c, b. Moves past either end change nothing. Without a sibling, or with one that is
  // not a child of the same parent, the window goes to the back. A depth value outside the enum
  // acts like kDepthAboveSibling.
  const Case cases[] = {
      {"a", TWindow::kDepthFront, nullptr, {"a", "c", "b"}},
      {"c", TWindow::kDepthBack, nullptr, {"b", "a", "c"}},
      {"b", TWindow::kDepthForward, nullptr, {"b", "c", "a"}},
      {"c", TWindow::kDepthForward, nullptr, {"c", "b", "a"}},
      {"b", TWindow::kDepthBackward, nullptr, {"c", "a", "b"}},
      {"a", TWindow::kDepthBackward, nullptr, {"c", "b", "a"}},
      {"a", TWindow::kDepthAboveSibling, "c", {"a", "c", "b"}},
      {"c", TWindow::kDepthAboveSibling, "a", {"b", "c", "a"}},
      {"b", TWindow::kDepthAboveSibling, nullptr, {"c", "a", "b"}},
      {"c", TWindow::kDepthAboveSibling, "modal", {"b", "a", "c"}},
      {"c", static_cast<TWindow::EDepth>(9), "a", {"b", "c", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.depth));
    // Back to c, b, a.
    mA->SetWindowDepth(TWindow::kDepthFront);
    // The window sent to the front last ends up first, so the calls must run a, b, c to give c, b,
    // a.
    mB->SetWindowDepth(TWindow::kDepthFront);
    mC->SetWindowDepth(TWindow::kDepthFront);
    TWindow* window = mModal->GetChildWindow(c.window, 1);
    // The search includes the window it starts from, so "modal" yields the parent itself, a
    // sibling that is not in the child list.
    TWindow* sibling = c.sibling ? mModal->GetChildWindow(c.sibling, 1) : nullptr;
    window->_SetWindowDepth(c.depth, sibling);
    EXPECT_EQ(NamesOf(mModal->GetChildren()), c.expected);
  }
}

// Records the names and pointers of visited windows and can orphan each one during the walk, which
// ForEachChild has to survive.
class Collect : public TWindowSpider {
 public:
  explicit Collect(bool removeEach) : mRemoveEach(removeEach) {}
  bool Process(TWindow* window) override {
    mSeen.push_back(window->GetName().c_str());
    if (mRemoveEach) window->GetParent()->OrphanChild(window);
    mOrphans.push_back(window);
    // True continues the walk. With a limit of 2, the first visit gives 1 < 2 and goes on, the
    // second gives 2 < 2 and stops, so two names are recorded.
    return mSeen.size() < mLimit;
  }
  Order mSeen;
  std::vector<TWindow*> mOrphans;
  bool mRemoveEach;
  size_t mLimit = 100;
};

TEST_F(WindowTreeTest, SpidersWalkEitherWayStopEarlyAndMayRemoveWhatTheyVisit) {
  Collect frontToBack(false);
  mModal->ForEachChild(&frontToBack, false);
  EXPECT_EQ(frontToBack.mSeen, (Order{"c", "b", "a"}));

  Collect stopping(false);
  stopping.mLimit = 2;
  mModal->ForEachChild(&stopping, true);
  EXPECT_EQ(stopping.mSeen, (Order{"a", "b"}));

  for (bool backToFront : {false, true}) {
    Collect removing(true);
    mModal->ForEachChild(&removing, backToFront);
    EXPECT_EQ(removing.mSeen, backToFront ? (Order{"a", "b", "c"}) : (Order{"c", "b", "a"}));
    EXPECT_TRUE(mModal->GetChildren().empty());
    // Adopting puts each window in front, so going backwards through c, b, a restores c, b, a for
    // the second pass. That pass leaves a, b, c behind, so the two directions can't be swapped
    // without changing this loop.
    for (auto it = removing.mOrphans.rbegin(); it != removing.mOrphans.rend(); ++it) {
      mModal->AdoptChild(*it, false);
    }
  }
}

// Depth counts levels below the start: 0 looks at the window itself only, 1 adds its children, and
// -1 has no limit. FindParentModal begins at the parent, so a modal window does not find itself.
TEST_F(WindowTreeTest, ChildWindowsAreFoundByNameToAGivenDepth) {
  ProbeWindow* deep = Child(mB, "deep", TRect(0, 0, 1, 1));
  EXPECT_EQ(mModal->GetChildWindow("modal", 0), mModal);
  EXPECT_EQ(mModal->GetChildWindow("b", 0), nullptr);
  EXPECT_EQ(mModal->GetChildWindow("b", 1), mB);
  EXPECT_EQ(mModal->GetChildWindow("deep", 1), nullptr);
  EXPECT_EQ(mModal->GetChildWindow("deep", 2), deep);
  EXPECT_EQ(mModal->GetChildWindow("deep", -1), deep);
  EXPECT_EQ(mModal->GetChildWindow("nowhere", -1), nullptr);
  EXPECT_EQ(deep->FindParentModal(), mModal);
  EXPECT_EQ(mModal->FindParentModal(), nullptr);
}

// The watched window is a child of a, so it also shows that deleting a queued window takes its
// children along. The children leave the list at once, but their memory lasts until an event is
// handled.
TEST_F(WindowTreeTest, DestroyingAllChildrenQueuesThemUntilTheNextEvent) {
  bool gone = false;
  mA->AdoptChild(new WatchedWindow(&gone), true);
  mModal->DestroyAllChildren();
  EXPECT_TRUE(mModal->GetChildren().empty());
  EXPECT_FALSE(gone);
  Send(TEvent::kEventMouseMove, 1, 1);
  EXPECT_TRUE(gone);
}

TEST_F(WindowTreeTest, GeometryBetweenClientParentAndScreen) {
  mModal->SetWindowPos(100, 50);
  mB->SetWindowPos(10, 20);
  mB->SetWindowSize(30, 40);
  // The offsets add up: 100 + 10 + 5 = 115 across and 50 + 20 + 6 = 76 down. ClientToParent adds
  // only inner's own 5 and 6, turning (1, 2) into (6, 8).
  ProbeWindow* inner = Child(mB, "inner", TRect(5, 6, 15, 16));

  TRect rect;
  inner->GetWindowRect(&rect);
  EXPECT_EQ(rect, TRect(115, 76, 125, 86));
  inner->GetClientRect(&rect);
  EXPECT_EQ(rect, TRect(0, 0, 10, 10));

  TPoint point(1, 2);
  inner->ClientToScreen(&point);
  EXPECT_EQ(point, TPoint(116, 78));
  inner->ScreenToClient(&point);
  EXPECT_EQ(point, TPoint(1, 2));
  inner->ClientToParent(&point);
  EXPECT_EQ(point, TPoint(6, 8));
  rect = TRect(115, 76, 117, 80);
  inner->ScreenToClient(&rect);
  EXPECT_EQ(rect, TRect(0, 0, 2, 4));

  // Moving keeps the size, so the 10x10 window ends at (11, 11).
  inner->SetWindowPos(1, 1);
  EXPECT_EQ(inner->GetRect(), TRect(1, 1, 11, 11));
}

// Each axis takes the furthest child edge: 70 from wide and 35 from tall. At 100x100 both edges
// already fit, so nothing changes.
TEST_F(WindowTreeTest, FitToChildrenGrowsButNeverShrinks) {
  ProbeWindow* box = Child(mModal, "box", TRect(0, 0, 50, 20));
  Child(box, "wide", TRect(30, 0, 70, 5));
  Child(box, "tall", TRect(0, 10, 5, 35));
  box->FitToChildren();
  EXPECT_EQ(box->GetRect(), TRect(0, 0, 70, 35));
  box->SetWindowSize(100, 100);
  box->FitToChildren();
  EXPECT_EQ(box->GetRect(), TRect(0, 0, 100, 100));
}

// Bits outside 0xFF00 are out of reach for SetFlags: the modal and click-focus bits survive a 0,
// and all ones add nothing beyond 0xFF00.
TEST_F(WindowTreeTest, SetFlagsChangesOnlyTheMiddleBits) {
  const uint32_t modalBits = TWindow::kFlagModal | TWindow::kFlagClickFocus;
  mModal->SetFlags(0);
  EXPECT_EQ(mModal->GetFlags(), modalBits);
  mModal->SetFlags(0xFFFFFFFFu);
  EXPECT_EQ(mModal->GetFlags(), modalBits | 0xFF00u);
  EXPECT_EQ(mA->GetFlags(), TWindow::kFlagVisible);
}

TEST_F(WindowTreeTest, HitTestingFindsTheDeepestShownWindowFrontFirst) {
  mA->SetWindowPos(0, 0);
  mA->SetWindowSize(100, 100);
  mB->SetWindowPos(50, 50);
  mB->SetWindowSize(100, 100);
  // In the modal window's coordinates b covers 50 up to 150 and inB 60 up to 70 on both axes, with
  // the upper bound excluded. c is moved away so that it hides neither.
  ProbeWindow* inB = Child(mB, "inB", TRect(10, 10, 20, 20));
  mC->SetWindowPos(300, 0);

  struct Case {
    TPoint point;
    int depth;
    TWindow* expected;
  };
  // Points are in the modal window's coordinates, and each level, the starting window included,
  // uses up one unit of depth. At (60, 60) a depth of 1 is spent on the modal window, so the step
  // into b returns null instead of falling back to the modal window. At (75, 75) a depth of 2 is
  // enough, since b has no child there.
  const Case cases[] = {
      {TPoint(60, 60), -1, inB},                                     // deepest
      {TPoint(60, 60), 1, nullptr},                                  // depth runs out inside a hit
      {TPoint(60, 60), 3, inB},       {TPoint(60, 60), 0, nullptr},  // no depth at all
      {TPoint(75, 75), 2, mB},                                       // inside b, beside its child
      {TPoint(10, 10), -1, mA},                                      // only a there
      {TPoint(49, 49), -1, mA},                                      // b's edges: left and top inside
      {TPoint(150, 100), -1, mModal},                                // right edge is outside
      {TPoint(200, 200), -1, mModal},                                // nothing: the window itself
      {TPoint(55, 55), -1, mB},                                      // overlap: the one nearer the front
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    EXPECT_EQ(mModal->ChildWindowFromPoint(c.point, c.depth), c.expected);
  }

  // Hidden windows and the children of hidden windows are never hit.
  mB->SetFlags(mB->GetFlags() & ~TWindow::kFlagVisible);
  EXPECT_EQ(mModal->ChildWindowFromPoint(TPoint(60, 60), -1), mA);
  mB->SetFlags(mB->GetFlags() | TWindow::kFlagVisible);
  inB->SetFlags(0);
  EXPECT_EQ(mModal->ChildWindowFromPoint(TPoint(60, 60), -1), mB);

  // Windows of a tree without a modal window are never hit.
  TWindow loose;
  loose.SetWindowSize(100, 100);
  auto* child = new TWindow;
  child->SetWindowSize(10, 10);
  loose.AdoptChild(child, true);
  EXPECT_EQ(loose.ChildWindowFromPoint(TPoint(1, 1), -1), &loose);
}

// The position is the first child tried, not the last one already tried: begin() can return c
// itself, and a caller wanting what lies behind c passes the next position. From end() no child is
// left and the window itself is the answer.
TEST_F(WindowTreeTest, NextChildWindowFromPointSearchesBehindAPosition) {
  for (ProbeWindow* w : {mA, mB, mC}) w->SetWindowSize(100, 100);
  auto children = mModal->GetChildren().begin();  // c, b, a
  EXPECT_EQ(mModal->NextChildWindowFromPoint(TPoint(5, 5), children), mC);
  EXPECT_EQ(mModal->NextChildWindowFromPoint(TPoint(5, 5), std::next(children)), mB);
  EXPECT_EQ(mModal->NextChildWindowFromPoint(TPoint(5, 5), mModal->GetChildren().end()), mModal);
}

// Declared ahead of Derived but defined after it, because creating one needs the complete class.
TWindow* DerivedDynamicCreate();

class Derived : public TWindow {
  HM_CREATABLE_WINDOW(Derived, TWindow)
};

TWindow* DerivedDynamicCreate() {
  return new Derived;
}

// CreateFromId hands over a new window, held here by unique_ptr. GetCast checks the real class, so
// a plain TWindow does not pass as Derived, and null stays null.
TEST(WindowIdentityTest, ClassIdsCreateWindowsOfCreatableClassesOnly) {
  std::unique_ptr<TWindow> plain(TWindow::CreateFromId(TWindow::ClassId()));
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->GetTypeName(), "TWindow");

  std::unique_ptr<TWindow> derived(TWindow::CreateFromId(Derived::ClassId()));
  ASSERT_NE(derived, nullptr);
  EXPECT_STREQ(derived->GetTypeName(), "Derived");
  EXPECT_TRUE(derived->IsKindOf(TWindow::ClassId()));
  EXPECT_EQ(TWindow::GetCast<Derived>(derived.get()), derived.get());
  EXPECT_EQ(TWindow::GetCast<Derived>(plain.get()), nullptr);
  EXPECT_EQ(TWindow::GetCast<Derived>(nullptr), nullptr);

  // Known classes that can't be created by id and ids that belong to no class give the same null
  // result.
  for (int id : {TModalWindow::ClassId(), TLayeredWindow::ClassId(), TScreen::ClassId(), 0, -7}) {
    EXPECT_EQ(TWindow::CreateFromId(id), nullptr) << id;
  }
}

TEST(WindowIdentityTest, IdentityChains) {
  TScreen screen;
  EXPECT_STREQ(screen.GetTypeName(), "TScreen");
  EXPECT_TRUE(screen.IsKindOf(TModalWindow::ClassId()));
  EXPECT_TRUE(screen.IsKindOf(TWindow::ClassId()));
  EXPECT_FALSE(screen.IsKindOf(TDialog::ClassId()));
  TLayeredWindow layered(2);
  EXPECT_STREQ(layered.GetTypeName(), "TLayeredWindow");
  EXPECT_FALSE(layered.IsKindOf(TModalWindow::ClassId()));
  TMessage message(1, "", nullptr);
  EXPECT_STREQ(message.GetTypeName(), "TMessage");
}

// Ids go up by one per window, so no other window may be constructed between these two. "%8x" pads
// with spaces on the left: an id of 31 would read as six spaces and "1f".
TEST(WindowIdentityTest, IdsAreFreshAndWrittenInEightColumns) {
  TWindow first;
  TWindow second;
  EXPECT_EQ(second.GetWindowId(), first.GetWindowId() + 1);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%8x", static_cast<unsigned>(second.GetWindowId()));
  EXPECT_STREQ(second.GetWindowIdText().c_str(), expected);
  EXPECT_EQ(second.GetWindowIdText().length(), 8u);
}

}  // namespace
