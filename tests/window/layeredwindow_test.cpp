/*
 * Checks which children a layered window shows as its current layer changes. A child adopted
 * through the window joins the layer current at that moment, or every layer under kAllLayers, and
 * a switch then sets visibility from that membership. The tests therefore alternate
 * SetCurrentLayer and Add, and compare the visible names, newest child first.
 */
#include "window/layeredwindow.h"

#include <gtest/gtest.h>

#include "support/windowfixture.h"

namespace {

using Shown = std::vector<std::string>;

class LayeredWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    ProbeModal* screen = Push("screen", TRect(0, 0, 100, 100));
    // Three layers, numbered 0 to 2, with 0 current from the start.
    mLayered = new TLayeredWindow(3);
    screen->AdoptChild(mLayered, true);
  }

  TWindow* Add(const char* name) { return Child(mLayered, name, TRect(0, 0, 1, 1)); }

  // The visible children, front to back.
  Shown Visible() const {
    Shown shown;
    for (const TWindow* child : mLayered->GetChildren()) {
      if (child->IsVisible()) shown.push_back(child->GetName().c_str());
    }
    return shown;
  }

  TLayeredWindow* mLayered = nullptr;
};

TEST_F(LayeredWindowTest, OneLayerIsShownAtATime) {
  Add("up");
  mLayered->SetCurrentLayer(1);
  Add("over");
  mLayered->SetCurrentLayer(2);
  Add("down");
  mLayered->SetCurrentLayer(0);
  EXPECT_EQ(Visible(), (Shown{"up"}));
  mLayered->SetCurrentLayer(1);
  EXPECT_EQ(Visible(), (Shown{"over"}));
  mLayered->SetCurrentLayer(2);
  EXPECT_EQ(Visible(), (Shown{"down"}));
}

TEST_F(LayeredWindowTest, ChildrenAdoptedForAllLayersAreAlwaysShown) {
  mLayered->SetCurrentLayer(TLayeredWindow::kAllLayers);
  Add("frame");
  mLayered->SetCurrentLayer(1);
  Add("label");
  for (int layer : {0, 2, 1}) {
    mLayered->SetCurrentLayer(layer);
    EXPECT_EQ(Visible(), layer == 1 ? (Shown{"label", "frame"}) : (Shown{"frame"})) << layer;
  }
}

TEST_F(LayeredWindowTest, SelectingAllLayersShowsLayerZero) {
  Add("zero");
  mLayered->SetCurrentLayer(1);
  Add("one");
  mLayered->SetCurrentLayer(TLayeredWindow::kAllLayers);
  EXPECT_EQ(Visible(), (Shown{"zero"}));
  // With kAllLayers still selected, this child joins every layer although only layer 0 is on show.
  Add("every");
  mLayered->SetCurrentLayer(1);
  EXPECT_EQ(Visible(), (Shown{"every", "one"}));
}

TEST_F(LayeredWindowTest, SelectingTheCurrentLayerLeavesTheChildrenAlone) {
  TWindow* hidden = Add("hidden");
  hidden->SetFlags(hidden->GetFlags() & ~TWindow::kFlagVisible);
  // Layer 0 is already current, so visibility is not set again; a real switch to it would show
  // this child.
  mLayered->SetCurrentLayer(0);
  EXPECT_FALSE(hidden->IsVisible());
}

TEST_F(LayeredWindowTest, ChildrenOutsideEveryLayerAreHiddenForGood) {
  Add("layered");
  auto* stray = new ProbeWindow(&mLog, "stray", TRect(0, 0, 1, 1));
  // The qualified call goes past TLayeredWindow's own AdoptChild, so no layer records the child.
  // The test switches away and back because selecting the current layer does nothing.
  mLayered->TWindow::AdoptChild(stray, true);
  EXPECT_TRUE(stray->IsVisible());
  mLayered->SetCurrentLayer(1);
  mLayered->SetCurrentLayer(0);
  EXPECT_EQ(Visible(), (Shown{"layered"}));
}

TEST_F(LayeredWindowTest, OrphanedChildrenLeaveEveryLayer) {
  mLayered->SetCurrentLayer(TLayeredWindow::kAllLayers);
  TWindow* gone = Add("gone");
  mLayered->OrphanChild(gone);
  gone->SetFlags(0);
  // Adopted again through the base class with its flags cleared, the child could be shown only by
  // a layer that still listed it.
  mLayered->TWindow::AdoptChild(gone, true);
  mLayered->SetCurrentLayer(2);
  EXPECT_FALSE(gone->IsVisible());
}

TEST_F(LayeredWindowTest, ALayerOutOfRangeIsRefused) {
  Add("kept");
  for (int layer : {3, -2}) {
    mLayered->SetCurrentLayer(layer);
    EXPECT_EQ(mLayered->GetCurrentLayer(), 0);
    EXPECT_EQ(Visible(), (Shown{"kept"}));
  }
}

TEST_F(LayeredWindowTest, AChildRefusingTheWindowJoinsNoLayer) {
  struct Refusing : TWindow {
    bool OnNewParent() override { return false; }
  };
  Refusing refusing;
  // The child lives on the stack, so after the refusal neither the child list nor a layer may keep
  // a pointer to it.
  EXPECT_FALSE(mLayered->AdoptChild(&refusing, true));
  mLayered->SetCurrentLayer(1);
  mLayered->SetCurrentLayer(0);
  EXPECT_TRUE(mLayered->GetChildren().empty());
}

}  // namespace
