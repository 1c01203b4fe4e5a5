/*
 * Builds small TSprite trees over textures that log their draw calls, then checks draw order,
 * composed specs, rects and parent links. Make gives a sprite a RecordingTexture that writes to
 * the fixture's mDraws; Draw on the root walks the tree, and Drawn reduces the log to names in
 * call order. The log keeps growing, so tests that draw more than once clear it in between. The
 * renderer is shut down after each test.
 */
#include "sprite/sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/texture.h"

namespace {

// Holds its own copy of the spec, so a test can inspect it after Draw has returned.
struct DrawRecord {
  std::string name;
  TDrawSpec spec;
};

// A texture that records what it is asked to draw instead of drawing.
class RecordingTexture : public TTexture {
 public:
  RecordingTexture(std::vector<DrawRecord>* log, std::string name, unsigned width, unsigned height)
      : mLog(log), mName(std::move(name)), mWidth(width), mHeight(height) {}

  void DrawSprite(const TDrawSpec& spec) override { mLog->push_back({mName, spec}); }
  unsigned GetWidth() const override { return mWidth; }
  unsigned GetHeight() const override { return mHeight; }

 private:
  // Not owned. The log must outlive the texture, which holds here because the fixture's mDraws
  // outlasts the sprites local to a test body.
  std::vector<DrawRecord>* mLog;
  std::string mName;
  unsigned mWidth, mHeight;
};

class SpriteTest : public ::testing::Test {
 protected:
  // Runs after the test body, when the sprites and textures local to it are already gone.
  ~SpriteTest() override { TRenderer::ShutDown(); }

  std::shared_ptr<TSprite> Make(const std::string& name, int layer, unsigned width = 10,
                                unsigned height = 10) {
    return TSprite::Create(layer, std::make_shared<RecordingTexture>(&mDraws, name, width, height));
  }
  std::vector<std::string> Drawn() const {
    std::vector<std::string> names;
    for (const DrawRecord& draw : mDraws) names.push_back(draw.name);
    return names;
  }
  // Adds no move, scale or turn of its own, so the positions a test sees come from the sprites: a
  // 100 by 50 texture covers -50, -25 to 50, 25.
  static TDrawSpec Origin() { return TDrawSpec(TVec2(), 1, 1, 0); }

  std::vector<DrawRecord> mDraws;
};

using Names = std::vector<std::string>;

TEST_F(SpriteTest, NewSpriteStandsAtTheOriginWithNothingToDraw) {
  std::shared_ptr<TSprite> sprite = TSprite::Create(3);
  EXPECT_EQ(sprite->GetLayer(), 3);
  EXPECT_TRUE(sprite->mVisible);
  EXPECT_FALSE(sprite->GetTexture());
  EXPECT_EQ(sprite->mDrawSpec.mMatrix(2, 0), 0);
  EXPECT_EQ(sprite->mDrawSpec.mFlags, 0u);
  // The default hands the choice to the parent; SpecsComposeDownTheTree relies on it for the
  // child's blend mode.
  EXPECT_EQ(sprite->mDrawSpec.mBlendMode, TDrawSpec::kInheritBlendMode);
  // GetCast gets from a plain pointer back to the shared one, and null gives null.
  EXPECT_EQ(TSprite::GetCast<TSprite>(sprite.get()), sprite);
  EXPECT_EQ(TSprite::GetCast<TSprite>(nullptr), nullptr);
}

// Children below layer 0 are drawn before the parent's own texture, those from 0 up after it.
// Equal layers keep the order in which they were added, so back1 stays ahead of back2.
TEST_F(SpriteTest, ChildrenAreSortedByLayerAndDrawnAroundTheParentsTexture) {
  std::shared_ptr<TSprite> parent = Make("parent", 0);
  for (auto [name, layer] : {std::pair{"two", 2}, {"back1", -1}, {"zero", 0}, {"back2", -1}})
    parent->AddChild(Make(name, layer));
  parent->Draw(Origin(), -1);
  EXPECT_EQ(Drawn(), (Names{"back1", "back2", "parent", "zero", "two"}));

  mDraws.clear();
  // The list is sorted as -1, -1, 0, 2 by now, which puts "two" at index 3. Changing a child's
  // layer must also change its place among its siblings.
  parent->GetChildren()[3]->SetLayer(-5);  // "two" moves to the very back
  parent->Draw(Origin(), -1);
  EXPECT_EQ(Drawn(), (Names{"two", "back1", "back2", "parent", "zero"}));
}

// Depth counts the levels below the starting sprite: 0 draws the root alone, 1 adds its children,
// and -1 sets no limit. A child's whole subtree is drawn at the child's place, so the grandchild
// on layer 1 follows its parent but still comes before the root.
TEST_F(SpriteTest, DepthLimitsTheLevelsDrawn) {
  std::shared_ptr<TSprite> root = Make("root", 0);
  std::shared_ptr<TSprite> child = Make("child", -1);
  root->AddChild(child);
  child->AddChild(Make("grandchild", 1));
  const std::pair<int, Names> cases[] = {{0, {"root"}},
                                         {1, {"child", "root"}},
                                         {2, {"child", "grandchild", "root"}},
                                         {-1, {"child", "grandchild", "root"}}};
  for (const auto& [depth, expected] : cases) {
    mDraws.clear();
    root->Draw(Origin(), depth);
    EXPECT_EQ(Drawn(), expected) << "depth " << depth;
  }
}

TEST_F(SpriteTest, HiddenSpritesHideTheirChildren) {
  std::shared_ptr<TSprite> root = Make("root", 0);
  std::shared_ptr<TSprite> child = Make("child", 0);
  root->AddChild(child);
  child->AddChild(Make("grandchild", 0));
  // Only the child is hidden; the grandchild's own flag stays set, yet it is not reached.
  child->SetVisible(false);
  root->Draw(Origin(), -1);
  EXPECT_EQ(Drawn(), (Names{"root"}));
}

TEST_F(SpriteTest, SpecsComposeDownTheTree) {
  std::shared_ptr<TSprite> parent = Make("parent", 0);
  std::shared_ptr<TSprite> child = Make("child", 0);
  parent->AddChild(child);
  parent->mDrawSpec.mMatrix.Scale(2);
  // Row 2 of the matrix holds the translation, x in column 0 and y in column 1. Written after the
  // scaling, the 100 stays as it is.
  parent->mDrawSpec.mMatrix(2, 0) = 100;
  parent->mDrawSpec.mAlpha = 0.5f;
  parent->mDrawSpec.mFlags = TDrawSpec::kMirrorHorizontal | TDrawSpec::kUseCentre;
  parent->mDrawSpec.mBlendMode = TRenderer::kBlendAdditiveAlpha;
  child->mDrawSpec.mMatrix(2, 1) = 10;
  child->mDrawSpec.mAlpha = 0.5f;
  child->mDrawSpec.mFlags = TDrawSpec::kMirrorHorizontal | TDrawSpec::kMirrorVertical;
  child->mDrawSpec.mColor = TColor(1, 0, 0, 1);

  TDrawSpec outer = Origin();
  outer.mAlpha = 0.8f;
  outer.mFlags = TDrawSpec::kMirrorVertical;
  parent->Draw(outer, -1);
  ASSERT_EQ(mDraws.size(), 2u);
  // The child is on layer 0, so the parent's record comes first.
  const TDrawSpec& p = mDraws[0].spec;
  // Mirror flags toggle on the way down: vertical from outside and horizontal from the parent give
  // both.
  EXPECT_EQ(p.mFlags,
            unsigned(TDrawSpec::kMirrorHorizontal | TDrawSpec::kMirrorVertical | TDrawSpec::kUseCentre));
  // Alphas multiply: 0.8 * 0.5 = 0.4 here, and another 0.5 makes 0.2 for the child.
  EXPECT_FLOAT_EQ(p.mAlpha, 0.4f);
  const TDrawSpec& c = mDraws[1].spec;
  // Both flips cancel against the composed parent's; the parent's own centre flag stays its own.
  EXPECT_EQ(c.mFlags, 0u);
  EXPECT_FLOAT_EQ(c.mAlpha, 0.2f);
  EXPECT_EQ(c.mBlendMode, TRenderer::kBlendAdditiveAlpha);
  EXPECT_EQ(c.mColor.green, 0);  // the child's own colour, not multiplied
  // The child's offset of 10 is scaled by the parent, then moved by its translation.
  EXPECT_FLOAT_EQ(c.mMatrix(2, 0), 100);
  EXPECT_FLOAT_EQ(c.mMatrix(2, 1), 20);
  EXPECT_FLOAT_EQ(c.mMatrix(0, 0), 2);
}

// The parent has no texture, so the single record is the child's. It takes on the parent's
// mirroring, while its centre is passed through unmirrored.
TEST_F(SpriteTest, AChildGivingItsCentreKeepsItUnderFlippedParents) {
  std::shared_ptr<TSprite> parent = TSprite::Create(0);
  std::shared_ptr<TSprite> child = Make("child", 0);
  parent->AddChild(child);
  parent->mDrawSpec.mFlags = TDrawSpec::kMirrorHorizontal;
  child->mDrawSpec.mFlags = TDrawSpec::kUseCentre;
  child->mDrawSpec.mCentre = TVec2(3, 4);
  parent->Draw(Origin(), -1);
  ASSERT_EQ(mDraws.size(), 1u);
  EXPECT_EQ(mDraws[0].spec.mFlags, unsigned(TDrawSpec::kUseCentre | TDrawSpec::kMirrorHorizontal));
  EXPECT_EQ(mDraws[0].spec.mCentre.x, 3);
  EXPECT_EQ(mDraws[0].spec.mCentre.y, 4);
}

TEST_F(SpriteTest, RectsCoverTheTexturesAndChildren) {
  // With nothing to cover, the rect is inside out, left beyond right. Joining it with a real rect
  // by minimum and maximum yields just the real one.
  EXPECT_EQ(TSprite::Create(0)->GetRect(Origin(), -1), TRect(10000000, 10000000, -10000000, -10000000));

  std::shared_ptr<TSprite> sprite = Make("wide", 0, 100, 50);
  EXPECT_EQ(sprite->GetRect(Origin(), -1), TRect(-50, -25, 50, 25));
  TDrawSpec turned = Origin();
  // A quarter turn swaps width and height. The angle is approximate, hence the tolerance of 1
  // below.
  turned.mMatrix.Rotate(1.5707964f);
  const TRect rotated = sprite->GetRect(turned, -1);
  EXPECT_NEAR(rotated.left, -25, 1);
  EXPECT_NEAR(rotated.top, -50, 1);
  EXPECT_NEAR(rotated.right, 25, 1);
  EXPECT_NEAR(rotated.bottom, 50, 1);

  sprite->mDrawSpec.mFlags = TDrawSpec::kUseCentre | TDrawSpec::kUseSourceRect;
  sprite->mDrawSpec.mCentre = TVec2(5, 5);
  sprite->mDrawSpec.mSourceRect = TRect(4, 4, 20, 30);  // only right and bottom give the size
  // The centre replaces the middle of the texture as the origin: left is 0 - 5, right 20 - 5 = 15
  // and bottom 30 - 5 = 25.
  EXPECT_EQ(sprite->GetRect(Origin(), -1), TRect(-5, -5, 15, 25));

  std::shared_ptr<TSprite> child = Make("child", 0, 10, 10);
  child->mDrawSpec.mMatrix(2, 0) = 200;
  child->mVisible = false;  // counted all the same
  sprite->AddChild(child);
  // The child spans 195 to 205 across and -5 to 5 down, so only the right edge grows. Depth 0
  // leaves it out again.
  EXPECT_EQ(sprite->GetRect(Origin(), -1), TRect(-5, -5, 205, 25));
  EXPECT_EQ(sprite->GetRect(Origin(), 0), TRect(-5, -5, 15, 25));
}

TEST_F(SpriteTest, ChildrenMoveBetweenParentsAndKnowTheirParent) {
  std::shared_ptr<TSprite> first = TSprite::Create(0);
  std::shared_ptr<TSprite> second = TSprite::Create(0);
  std::shared_ptr<TSprite> child = Make("child", 0);
  first->AddChild(child);
  // Adding a child to the parent it already has must not list it twice.
  first->AddChild(child);
  EXPECT_EQ(first->GetChildren().size(), 1u);
  EXPECT_EQ(child->GetParent(), first.get());

  // AddChild takes the child away from its former parent, so it is never in two lists. Asking that
  // former parent to remove it then returns false and changes nothing.
  second->AddChild(child);
  EXPECT_TRUE(first->GetChildren().empty());
  EXPECT_EQ(child->GetParent(), second.get());
  EXPECT_FALSE(first->RemoveChild(child));
  EXPECT_EQ(second->GetChildren().size(), 1u);

  EXPECT_TRUE(second->RemoveChild(child));
  EXPECT_EQ(child->GetParent(), nullptr);

  second->AddChild(child);
  second->RemoveChildren();
  EXPECT_EQ(child->GetParent(), nullptr);
  second->AddChild(child);
  // The test's own pointer keeps the child alive beyond its parent. GetParent must then give null,
  // or it would point to a destroyed sprite.
  second.reset();
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(SpriteTest, ARootStoresItsLayerWithoutParent) {
  std::shared_ptr<TSprite> root = TSprite::Create(0);
  // There is no parent whose children need sorting, so the layer is just stored.
  root->SetLayer(7);
  EXPECT_EQ(root->GetLayer(), 7);
}

}  // namespace
