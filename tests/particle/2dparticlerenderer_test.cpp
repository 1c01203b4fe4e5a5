/*
 * Checks how a flat particle record of ten floats becomes four textured, coloured corners, and how
 * the lists holding such records report their spacing. The quad tests write a record by hand, pass
 * it to a renderer whose texture size is known, and compare the corners with numbers worked out
 * beforehand. The collection tests use plain float blocks and compare addresses, so the floats in
 * them need no values. The list cases build on one another: each step starts from the array the
 * previous step left.
 */
#include "particle/2dparticlerenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "particle/particlecollection.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/vertexset.h"

namespace {

// A texture of a given size that is never drawn.
class SizedTexture : public TTexture {
 public:
  SizedTexture(unsigned width, unsigned height) : mWidth(width), mHeight(height) {}
  unsigned GetWidth() const override { return mWidth; }
  unsigned GetHeight() const override { return mHeight; }

 private:
  unsigned mWidth, mHeight;
};

// The 16 by 16 texture fixes the quad size, so a particle of scale 1 reaches 8 units from its
// centre to each side. The destructor's body runs before mRenderer is destroyed, so the shutdown
// happens while the renderer still exists.
class ParticleQuadTest : public ::testing::Test {
 protected:
  ParticleQuadTest() { mRenderer.SetTexture(std::make_shared<SizedTexture>(16, 16)); }
  ~ParticleQuadTest() override { TRenderer::ShutDown(); }

  T2dParticleRenderer mRenderer;
  TTransformedLitVert mQuad[4];
};

TEST_F(ParticleQuadTest, AQuadIsCentredHalfAPixelUpAndLeftOfItsPosition) {
  // Position (100, 50), the prototype's up vector, scale 2, colour (1, 0.5, 0.25, 0.5).
  const float record[10] = {100, 50, 0, -1, 2, 1, 0.5f, 0.25f, 0.5f, 0};
  mRenderer.MakeQuad2di(mQuad, record, TVec3(10, 20, 0.25f), 1);
  // The corners run top left, top right, bottom left, bottom right. For x: 100 + 10 - 0.5 = 109.5,
  // and half of 16 * 2 is 16, giving 93.5 and 125.5. For y: 50 + 20 - 0.5 = 69.5, giving 53.5 and
  // 85.5.
  const float corners[4][2] = {{93.5f, 53.5f}, {125.5f, 53.5f}, {93.5f, 85.5f}, {125.5f, 85.5f}};
  const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(mQuad[i].pos.x, corners[i][0]) << i;
    EXPECT_FLOAT_EQ(mQuad[i].pos.y, corners[i][1]) << i;
    EXPECT_FLOAT_EQ(mQuad[i].pos.z, 0.25f) << i;
    EXPECT_EQ(mQuad[i].uv.x, uvs[i][0]) << i;
    EXPECT_EQ(mQuad[i].uv.y, uvs[i][1]) << i;
    // Channels are cut down, not rounded: 0.5 * 255 = 127.5 becomes 127 and 0.25 * 255 = 63.75
    // becomes 63.
    EXPECT_EQ(mQuad[i].diffuse, TColor32(255, 127, 63, 127)) << i;
  }
  // The last argument multiplies the record's alpha: 0.5 * 0.5 * 255 = 63.75, stored as 63.
  mRenderer.MakeQuad2di(mQuad, record, TVec3(), 0.5f);
  EXPECT_EQ(mQuad[0].diffuse.Alpha(), 63);
}

TEST_F(ParticleQuadTest, TheUpVectorTurnsTheQuad) {
  // Up (1, 0): the quad's top edge faces +x, a quarter turn clockwise on screen.
  const float record[10] = {0, 0, 1, 0, 1, 1, 1, 1, 1, 0};
  mRenderer.MakeQuad2di(mQuad, record, TVec3(), 1);
  EXPECT_FLOAT_EQ(mQuad[0].pos.x, 7.5f);  // the top-left corner of the picture
  EXPECT_FLOAT_EQ(mQuad[0].pos.y, -8.5f);
  EXPECT_FLOAT_EQ(mQuad[3].pos.x, -8.5f);
  EXPECT_FLOAT_EQ(mQuad[3].pos.y, 7.5f);
}

TEST_F(ParticleQuadTest, TextureCoordinatesOfAFrame) {
  const float record[10] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
  // The two TVec2 are opposite corners of the frame, not a corner and a size; with a size the
  // right edge would be 0.75 instead of 0.5.
  mRenderer.MakeQuad2diuv(mQuad, record, TVec3(), TVec2(0.25f, 0), TVec2(0.5f, 0.125f), 1);
  EXPECT_EQ(mQuad[1].uv.x, 0.5f);
  EXPECT_EQ(mQuad[1].uv.y, 0);
  EXPECT_EQ(mQuad[2].uv.x, 0.25f);
  EXPECT_EQ(mQuad[2].uv.y, 0.125f);
}

TEST_F(ParticleQuadTest, OptionsChooseTheBlendModeOnly) {
  // NaN and negative values fall back to mode 0 and fractions are dropped. The case of 1 stands
  // last because the check after the loop expects mode 1 to survive an option of another name.
  const std::pair<float, unsigned> cases[] = {{NAN, 0}, {-3, 0}, {2.9f, 2}, {1, 1}};
  for (const auto& [value, mode] : cases) {
    mRenderer.SetRendererOption("blendmode", {value, 0, 0, 0});
    EXPECT_EQ(mRenderer.GetBlendMode(), mode) << value;
  }
  mRenderer.SetRendererOption("colour", {3, 0, 0, 0});
  EXPECT_EQ(mRenderer.GetBlendMode(), 1u);
  // An empty texture keeps the quad size.
  mRenderer.SetTexture(nullptr);
  EXPECT_EQ(mRenderer.GetQuadSize().x, 16);
  EXPECT_EQ(mRenderer.GetPrototypeParticleSize(), 10);
  EXPECT_EQ(mRenderer.GetPrototypeParticle()[3], -1);
}

// Blocks of particles read their records at a stride only where the list vouches for one.
TEST(ParticleCollectionTest, AStrideIsGivenOnlyWhereTheRecordsLieEvenlyToTheArraysEnd) {
  float block[40];
  TParticleRecordList list;
  EXPECT_EQ(list.StrideFrom(0), 0);
  // The front of the list is the end of the array, so push_front appends and pop_front takes from
  // the array's end. StrideFrom counts from the array's start.
  for (int i : {9, 8, 7, 6}) list.push_front(block + 4 * i);  // the array: 36 32 28 24
  EXPECT_EQ(list.StrideFrom(0), -4);
  EXPECT_EQ(list.StrideFrom(2), -4);
  EXPECT_EQ(list.StrideFrom(3), 0);  // one record has no stride
  list.push_front(block + 4);        // 36 32 28 24 4
  EXPECT_EQ(list.StrideFrom(0), 0);
  EXPECT_EQ(list.StrideFrom(3), -20);
  list.push_front(block);  // 36 32 28 24 4 0
  // From index 3 the gaps are -20 and -4, which differ, so no stride is given.
  EXPECT_EQ(list.StrideFrom(3), 0);
  EXPECT_EQ(list.StrideFrom(4), -4);

  list.Array()[4] = nullptr;  // 36 32 28 24 0
  list.RemoveNulls();
  EXPECT_EQ(list.StrideFrom(2), 0);
  EXPECT_EQ(list.StrideFrom(3), -24);
  list.Array()[4] = nullptr;  // 36 32 28 24
  list.RemoveNulls();
  EXPECT_EQ(list.StrideFrom(0), -4);
  list.pop_front();
  list.pop_front();
  EXPECT_EQ(list.StrideFrom(0), -4);
  list.pop_front();
  EXPECT_EQ(list.StrideFrom(0), 0);
  list.clear();
  list.push_front(block);
  list.push_front(block + 2);
  EXPECT_EQ(list.StrideFrom(0), 2);
  // The braces list records from the front, so the array holds them reversed, as 0 4 8, and the
  // stride is positive.
  EXPECT_EQ((TParticleRecordList{block + 8, block + 4, block}).StrideFrom(0), 4);
}

TEST(ParticleCollectionTest, FreeRecordsRunFromTheLastToTheFirst) {
  TParticleCollection collection;
  float block[6];
  collection.InitNumParticles(3, 2, block);
  EXPECT_EQ(collection.GetNumParticles(), 3);
  EXPECT_EQ(collection.mFree, (TParticleCollection::RecordList{block + 4, block + 2, block}));
  EXPECT_TRUE(collection.mLive.empty());
  // With no block passed the collection still hands out two free records, replacing the three from
  // before.
  collection.InitNumParticles(2, 3, nullptr);  // a block of its own
  EXPECT_EQ(collection.mFree.size(), 2u);
  collection.Reset();
  EXPECT_EQ(collection.GetNumParticles(), 0);
  EXPECT_TRUE(collection.mFree.empty());
}

}  // namespace
