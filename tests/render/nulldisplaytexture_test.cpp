#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/asset.h"
#include "render/displayhost.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/texturedata.h"
#include "support/filesandbox.h"
#include "support/imagefiles.h"
#include "support/logged.h"

namespace {

uint32_t White(int, int) {
  return 0xFFFFFFFFu;
}

// No window here: without a drawing context, textures in video memory must be refused before OpenGL or
// the picture decoder is reached, quietly, as a display that draws nothing is a deliberate choice.
class NullDisplayTextureTest : public ::testing::Test {
 protected:
  NullDisplayTextureTest() : mSavedHost(TDisplayHost::GetInstance()) {
    TDisplayHost::SetInstance(&mDisplay);
    mImages.Add("a.png", EncodeRgbaPng(4, 4, White));
    mImages.Add("mask.png", EncodeRgbaPng(4, 4, White));
    // The decoder reports a broken picture on stderr: its silence shows the picture was never read.
    mImages.Add("broken.jpg", "not a picture");
  }
  ~NullDisplayTextureTest() override {
    TDisplayHost::SetInstance(mSavedHost);
    TRenderer::ShutDown();
  }

  TDisplayHost* mSavedHost;
  FileSandbox mFiles;
  TAssetManager mAssets;
  MemoryFiles mImages;
  TNullDisplayHost mDisplay;
};

TEST_F(NullDisplayTextureTest, VideoMemoryTexturesAreRefusedQuietly) {
  const std::vector<std::function<std::shared_ptr<TTexture>()>> loads = {
      [] { return TTexture::Get("a.png"); },
      [] { return TTexture::Get("a", TTexture::kGetMipmap); },
      [] { return TTexture::GetMerged("a.png", "mask.png"); },
      [] { return TTexture::GetSimple("a.png"); },
      [] { return TTexture::Get("broken.jpg"); },
      [] { return TTexture::Create(4, 4, true); },
  };
  for (TDisplayHost* host : {static_cast<TDisplayHost*>(&mDisplay), static_cast<TDisplayHost*>(nullptr)}) {
    TDisplayHost::SetInstance(host);
    for (size_t i = 0; i < loads.size(); ++i) {
      EXPECT_EQ(Logged([&] { EXPECT_EQ(loads[i](), nullptr) << "load " << i; }), "") << "load " << i;
    }
  }
  EXPECT_EQ(mAssets.GetAsset("a.png:tex"), nullptr);
}

TEST_F(NullDisplayTextureTest, MemorySurfacesStillLoad) {
  std::shared_ptr<TTexture> texture = TTexture::Get("a.png?slow");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), 4u);
  TColor32* pixels;
  unsigned pitch;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch));
  EXPECT_EQ(pixels[0].Word(), TColor32(255, 255, 255, 255).Word());
  texture->Unlock();

  EXPECT_NE(Logged([] { EXPECT_EQ(TTexture::Get("broken.jpg?slow"), nullptr); }), "");
}

}  // namespace
