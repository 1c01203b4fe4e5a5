/*
 * Checks how RActiveTextLayer drives and owns its texts, and how an RActiveText places its box.
 * The layer calls a text's Update once per tick and deletes the text when the answer is false;
 * texts still held go with the layer. CountedText reports through pointers to locals of the test,
 * so those locals must outlive it.
 */
#include "toolkit/widget/activetext.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkitfixture.h"

namespace {

// A text that writes down the frame times it was given and is done after a number of updates; it
// notes its deletion.
class CountedText : public RActiveText {
 public:
  CountedText(int updates, std::vector<uint32_t>* elapsed, bool* gone)
      : RActiveText("+150", TPoint(50, 50), 101, 40, 0, RActiveText::DEFAULT_FONT, 20,
                    RActiveText::DEFAULT_COLOR),
        mUpdates(updates),
        mElapsed(elapsed),
        mGone(gone) {}
  ~CountedText() override { *mGone = true; }
  bool Update(uint32_t elapsedMs) override {
    mElapsed->push_back(elapsedMs);
    // Counts down before comparing, so a text made with 1 is done at its first update and one made
    // with 3 at its third.
    return --mUpdates > 0;
  }

 private:
  int mUpdates;
  std::vector<uint32_t>* mElapsed;
  bool* mGone;
};

class ActiveTextTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    mLayer = Make<RActiveTextLayer>("RActiveTextLayer { name = 'texts', w = 400, h = 300 }", "texts");
  }

  RActiveTextLayer* mLayer = nullptr;
};

TEST_F(ActiveTextTest, TheBoxIsCentredWithHalvesRoundedDown) {
  bool gone = false;
  std::vector<uint32_t> elapsed;
  CountedText text(1, &elapsed, &gone);
  // Half of 101 rounds down to 50 on both sides of x = 50, so the box runs from 0 to 100; half of
  // 40 gives 30 to 70.
  EXPECT_EQ(text.GetDrawRect(), TRect(0, 30, 100, 70));
  EXPECT_STREQ(RActiveText::DEFAULT_FONT.c_str(), "fonts/body_sans.mvec");
  RActiveText plain("x", TPoint(0, 0), 10, 10, 0, "", 12, RActiveText::DEFAULT_COLOR);
  EXPECT_TRUE(plain.Update(1000));
}

TEST_F(ActiveTextTest, TextsGetTheLayersFrameTimesUntilTheyAreDone) {
  bool shortGone = false, longGone = false;
  std::vector<uint32_t> shortTimes, longTimes;
  mLayer->AdoptText(new CountedText(1, &shortTimes, &shortGone));
  mLayer->AdoptText(new CountedText(3, &longTimes, &longGone));
  // A null text is ignored: the count stays at two.
  mLayer->AdoptText(nullptr);
  EXPECT_EQ(mLayer->GetTextCount(), 2u);
  Ticks(1);
  EXPECT_TRUE(shortGone);
  EXPECT_EQ(mLayer->GetTextCount(), 1u);
  Ticks(2);
  EXPECT_EQ(shortTimes, std::vector<uint32_t>({0}));
  // The first tick carries no elapsed time, so three ticks give 0, 16 and 16.
  EXPECT_EQ(longTimes, std::vector<uint32_t>({0, 16, 16}));
  EXPECT_TRUE(longGone);
  EXPECT_EQ(mLayer->GetTextCount(), 0u);
}

class GLActiveTextTest : public GLToolkitFixture {};

TEST_F(GLActiveTextTest, OnlyALayerHoldingTextsKeepsTheScreenRedrawing) {
  auto* layer = Make<RActiveTextLayer>("RActiveTextLayer { name = 'texts', w = 400, h = 300 }", "texts");
  EXPECT_FALSE(FrameAsksForAnother());
  bool gone = false;
  std::vector<uint32_t> times;
  layer->AdoptText(new CountedText(5, &times, &gone));
  EXPECT_TRUE(FrameAsksForAnother());
  // The text writes to the counts above as it goes: it must go while they are still there.
  mPanel->OrphanChild(layer);
  delete layer;
}

TEST_F(ActiveTextTest, TheLayerDeletesTheTextsItStillHolds) {
  bool gone = false;
  std::vector<uint32_t> times;
  mLayer->AdoptText(new CountedText(5, &times, &gone));
  mPanel->OrphanChild(mLayer);
  delete mLayer;
  EXPECT_TRUE(gone);
}

}  // namespace
