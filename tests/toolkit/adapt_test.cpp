/*
 * Takes RAdapt pages from a layout file in the sandbox through to windows, sprites and sounds.
 * Page writes the layout and makes the page, which reads its objects and builds its screen at
 * once; Object then picks an object by its place in the layout. Animations and sounds with a delay
 * wait on the platform's task list until After advances the clock and runs it. ClearScreen takes
 * the built parts away again. The first test needs no page: it checks the parsers for alignment
 * and colour.
 */
#include "toolkit/layout/adapt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/soundmanager.h"
#include "sprite/animatedsprite.h"
#include "sprite/sprite.h"
#include "support/animationfiles.h"
#include "support/documents.h"
#include "support/imagefiles.h"
#include "support/soundfixtures.h"
#include "task/tasklist.h"
#include "toolkit/layout/adaptobjects.h"
#include "toolkit/window/spritelayer.h"
#include "toolkitfixture.h"
#include "widget/image.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

TEST(AdaptText, AlignmentsAndColoursFromText) {
  const struct {
    const char* text;
    int h, v;
  } aligns[] = {{"0", 0, 0},      {"left", 0, 4},   {"LEFT", 0, 4},   {"top", 1, 0},
                {"2", 2, 8},      {"Right", 2, 4},  {"bottom", 1, 8}, {"1", 1, 4},
                {"center", 1, 4}, {"middle", 1, 4}, {"", 1, 4},       {"Bottom", 1, 8}};
  // Each text goes through both parsers, so a word that belongs to one axis shows the other's
  // default: left gives 0 across but 4, the middle, down. Digits count steps on either axis, so 2
  // is 2 across and 8 down.
  for (const auto& a : aligns) {
    EXPECT_EQ(RAdaptText::StringToHAlign(a.text), a.h) << a.text;
    EXPECT_EQ(RAdaptText::StringToVAlign(a.text), a.v) << a.text;
  }
  const struct {
    const char* text;
    TColor colour;
  } colours[] = {
      {"#FF8000", {1, 128 / 255.0f, 0, 1}},
      {"ff8000", {1, 128 / 255.0f, 0, 1}},
      {"#0a0B0c", {10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 1}},
      {"123", {}},
      {"", {}},
      {"#FF80001", {}},
      {"##FF8000", {}},
      {"FF80G0", {}},
      {"FF#8000", {1, 128 / 255.0f, 0, 1}},
  };
  // One # is dropped wherever it stands, and exactly six hex digits must remain: FF#8000 reads as
  // FF8000, while ##FF8000 keeps seven characters and gives the default colour.
  for (const auto& c : colours) {
    const TColor colour = RAdaptText::HexToColor(c.text);
    EXPECT_FLOAT_EQ(colour.red, c.colour.red) << c.text;
    EXPECT_FLOAT_EQ(colour.green, c.colour.green) << c.text;
    EXPECT_FLOAT_EQ(colour.blue, c.colour.blue) << c.text;
    EXPECT_FLOAT_EQ(colour.alpha, c.colour.alpha) << c.text;
  }
}

// Adapt pages built in the dialog from layout files in the sandbox, on a display for their pictures.
class GLAdaptTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    // The string table is loaded before any page is made, so that the label hello can show as
    // Hello.
    WriteFile("strings.xml", StringTableDocument({{"hello", "Hello"}, {"story_page1", "Once upon a time"}}));
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
    WriteFile("anims/wave.png", EncodeRgbaPng(64, 16, [](int, int) { return 0xFFFFFFFFu; }));
    WriteFile("anims/wave.xml", AnimationXml("wave.png", 4, 16, ""));  // DoAnim shows 4 frames, 60 ms each
    WriteFile("pics/dot.png", EncodeRgbaPng(10, 6, [](int, int) { return 0xFF0000FFu; }));
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    mFiles.Write("assets/" + name, bytes);
    mFiles.Rescan();
  }
  // A page of the layout, with its sprite layer.
  RAdapt* Page(const std::string& layout) {
    WriteFile("layouts/page.xml", layout);
    // The child named adapt_spritelayer becomes the page's mSpriteLayer, which holds the sprites
    // of the animations; a page made without it has none.
    return Make<RAdapt>(
        "RAdapt { name = 'page', x = 0, y = 0, w = 400, h = 300, xmlfile = 'layouts/page.xml', "
        "RSpriteLayer { name = 'adapt_spritelayer', x = 0, y = 0, w = 400, h = 300 } }",
        "page");
  }
  // Runs the platform's task list after that many milliseconds.
  void After(uint32_t ms) {
    // The clock moves first, so a task due exactly at the new time runs in this pass: After(99)
    // and then After(1) reaches a delay of 100.
    mTime.Advance(ms);
    mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
  }
  template <class T>
  T* Object(RAdapt* page, size_t i) {
    // EXPECT_LT reports a bad index but does not leave the function, so the index is tested again
    // before use. The cast gives null for an object of another kind.
    EXPECT_LT(i, page->mObjects.size());
    return i < page->mObjects.size() ? dynamic_cast<T*>(page->mObjects[i].get()) : nullptr;
  }
};

TEST_F(GLAdaptTest, TheFileGivesOneObjectPerElementWithItsFields) {
  RAdapt* page = Page(
      "<?xml version=\"1.0\"?><adapt>"
      "<text><x>12</x><y>-5</y><label>story_page1</label><halign>Right</halign><valign>top</valign>"
      "<fontsize>28</fontsize><padding>4</padding><rotation>-7.5</rotation><alpha>0.5</alpha>"
      "<color>#336699</color><width>300</width><height>80</height><font>fonts/title_round.mvec</font>"
      "<shadow>1</shadow></text>"
      "<picture><source>pics/dot.png</source></picture>"
      "<image><source>pics/dot.png</source><x>40</x><y>50</y><scale>2</scale><alpha>0.25</alpha></image>"
      "<text><label>hello</label></text>"
      "<anim><source>anims/wave.xml</source><x>-20</x><y>30</y><loop>1</loop><delay>250</delay></anim>"
      "<sound><source>audio/none.ogg</source><loop>2</loop><delay>100</delay></sound>"
      "</adapt><adapt><image><source>pics/dot.png</source></image></adapt>");
  ASSERT_EQ(page->mObjects.size(), 5u);  // the picture and the second page are not read

  const RAdaptText* text = Object<RAdaptText>(page, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->mX, 12);
  EXPECT_EQ(text->mY, -5);
  EXPECT_EQ(text->mWidth, 300);
  EXPECT_EQ(text->mHeight, 80);
  EXPECT_EQ(text->mHAlign, 2);
  EXPECT_EQ(text->mVAlign, 0);
  EXPECT_STREQ(text->mLabel.c_str(), "story_page1");
  EXPECT_STREQ(text->mFont.c_str(), "fonts/title_round.mvec");
  EXPECT_EQ(text->mFontSize, 28);
  EXPECT_EQ(text->mPadding, 4);
  EXPECT_FLOAT_EQ(text->mRotation, -7.5f);
  EXPECT_FLOAT_EQ(text->mAlpha, 0.5f);
  EXPECT_FLOAT_EQ(text->mColor.blue, 0x99 / 255.0f);

  // The skipped picture leaves no gap: the image after it is object 1.
  const RAdaptImage* image = Object<RAdaptImage>(page, 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mX, 40);
  EXPECT_FLOAT_EQ(image->mScale, 2);
  EXPECT_FLOAT_EQ(image->mAlpha, 0.25f);

  const RAdaptText* plain = Object<RAdaptText>(page, 2);  // every field as made
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->mWidth, 800);
  EXPECT_EQ(plain->mHeight, 600);
  EXPECT_EQ(plain->mHAlign, 1);
  EXPECT_EQ(plain->mVAlign, 4);
  EXPECT_STREQ(plain->mFont.c_str(), "fonts/body_sans.mvec");
  EXPECT_EQ(plain->mFontSize, 20);
  EXPECT_EQ(plain->mColor.alpha, 0);  // transparent unless the layout gives a colour

  const RAdaptAnim* anim = Object<RAdaptAnim>(page, 3);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->mX, -20);  // signed: placed left of the layer
  EXPECT_TRUE(anim->mLoop);
  EXPECT_EQ(anim->mDelay, 250);
  const RAdaptSound* sound = Object<RAdaptSound>(page, 4);
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->mLoop);  // only 1 loops
  EXPECT_EQ(sound->mDelay, 100);
}

TEST_F(GLAdaptTest, ThePageBuildsItsWindowsAndSpritesAndTakesThemAwayAgain) {
  RAdapt* page = Page(
      "<adapt><image><source>pics/dot.png</source><x>40</x><y>50</y><scale>2</scale></image>"
      "<text><x>5</x><y>6</y><width>100</width><height>40</height><label>hello</label><color>000000</color></"
      "text>"
      "<anim><source>anims/wave.xml</source><x>70</x><y>80</y></anim></adapt>");
  auto* layer = TWindow::GetCast<RSpriteLayer>(page->GetChildWindow("adapt_spritelayer", -1));
  ASSERT_EQ(page->mSpriteLayer, layer);
  // Front to back: the sprite layer, then the text, then the image.
  const std::vector<TWindow*> children(page->GetChildren().begin(), page->GetChildren().end());
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0], layer);
  auto* text = TWindow::GetCast<TText>(children[1]);
  auto* image = TWindow::GetCast<TImage>(children[2]);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(image, nullptr);
  TRect rect;
  image->GetWindowRect(&rect);
  // 10 by 6 pixels at scale 2 are 20 by 12, so the right edge is 40 + 20 and the bottom 50 + 12.
  EXPECT_EQ(rect, TRect(40, 50, 60, 62));  // the picture's size times the scale
  text->GetWindowRect(&rect);
  EXPECT_EQ(rect, TRect(5, 6, 105, 46));
  EXPECT_STREQ(text->GetText().c_str(), "Hello");
  // An animation adds a sprite under the layer's root instead of a window; its x and y are the
  // translation in row 2 of the matrix.
  ASSERT_EQ(layer->GetRootSprite()->GetChildren().size(), 1u);
  const TSprite& sprite = *layer->GetRootSprite()->GetChildren()[0];
  EXPECT_EQ(sprite.mDrawSpec.mMatrix(2, 0), 70);
  EXPECT_EQ(sprite.mDrawSpec.mMatrix(2, 1), 80);

  // Making the page has already built the screen, so this second build must replace the old
  // windows and sprite.
  page->InitializeScreen();  // built again, not twice
  EXPECT_EQ(page->GetChildren().size(), 3u);
  EXPECT_EQ(layer->GetRootSprite()->GetChildren().size(), 1u);
  page->ClearScreen();
  // Only what the layout produced is removed. The sprite layer came from the page's script and
  // stays, emptied, for the next build.
  ASSERT_EQ(page->GetChildren().size(), 1u);
  EXPECT_EQ(page->GetChildren().front(), layer);
  EXPECT_TRUE(layer->GetRootSprite()->GetChildren().empty());
  After(1000);  // the animation's task went with it
}

TEST_F(GLAdaptTest, AnAnimationPlaysOnceAfterItsDelayOrRestartsWhileItLoops) {
  // The delay runs out at 480 + 20 = 500 ms, and 4 frames of 60 ms end at 740. The last check is
  // at 1100: a single run is over by then, while a loop that started again at 1000 plays until
  // 1240.
  for (const bool loop : {false, true}) {
    RAdapt* page = Page(std::string("<adapt><anim><source>anims/wave.xml</source><delay>500</delay><loop>") +
                        (loop ? "1" : "0") + "</loop></anim></adapt>");
    const auto sprite = Object<RAdaptAnim>(page, 0)->mSprite;
    After(480);
    EXPECT_FALSE(sprite->IsPlaying(-1)) << loop;
    After(20);
    EXPECT_TRUE(sprite->IsPlaying(-1)) << loop;
    for (int i = 0; i < 30; ++i) After(20);  // 600 ms: it ended at 240, and a loop restarted by 1000
    EXPECT_EQ(sprite->IsPlaying(-1), loop) << loop;
    page->ClearScreen();
  }
}

TEST_F(GLAdaptTest, PagesWithoutAFileOrItsPartsStayEmpty) {
  const char* layouts[] = {"", "<page><text/></page>", "not xml at all"};
  // An empty file, a root other than adapt and text that is no XML each give a page without
  // objects; the page itself is still made.
  for (const char* layout : layouts) {
    EXPECT_TRUE(Page(layout)->mObjects.empty()) << layout;
  }
  auto* missing = Make<RAdapt>("RAdapt { name = 'missing', xmlfile = 'layouts/none.xml' }", "missing");
  EXPECT_TRUE(missing->mObjects.empty());
  EXPECT_EQ(missing->mSpriteLayer, nullptr);
}

TEST_F(GLAdaptTest, ASoundThatCannotLoadIsNotTriedAgain) {
  RAdapt* page = Page("<adapt><sound><source>audio/none.ogg</source><delay>100</delay></sound></adapt>");
  RAdaptSound* sound = Object<RAdaptSound>(page, 0);
  // mTask points to the waiting task and is null again once that has ended, whether or not a sound
  // started.
  ASSERT_NE(sound->mTask, nullptr);
  After(100);
  EXPECT_EQ(sound->mTask, nullptr);  // ended after its one try
  EXPECT_EQ(sound->mPlaying, nullptr);
}

TEST_F(GLAdaptTest, AStartedSoundPlaysOnAfterItsTaskAndStopsWithThePage) {
  constexpr int kRate = 44100;
  TSoundManager engine;
  ASSERT_TRUE(engine.GetOutput().OpenWithoutDevice(kRate));
  ASSERT_TRUE(engine.Init());
  WriteFile("audio/tone.ogg", EncodeOggVorbis(SineTone(kRate, 1, kRate, 441), 1, kRate));  // 1 s
  RAdapt* page = Page("<adapt><sound><source>audio/tone.ogg</source><delay>100</delay></sound></adapt>");
  After(99);
  EXPECT_EQ(engine.GetStreamCount(), 0);
  After(1);
  EXPECT_EQ(Object<RAdaptSound>(page, 0)->mTask, nullptr);  // it ended once the sound started
  EXPECT_EQ(engine.GetStreamCount(), 1);
  // The stream outlives its task, so clearing the page has to stop it. This happens while the
  // engine still exists: as a local, it is gone before the fixture takes the page down.
  page->ClearScreen();
  EXPECT_EQ(engine.GetStreamCount(), 0);
}

}  // namespace
