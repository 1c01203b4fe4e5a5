#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/asset.h"
#include "render/gl/glapi.h"
#include "render/gl/gldisplayhandler.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "support/filesandbox.h"
#include "support/gltestdisplay.h"
#include "support/imagefiles.h"
#include "support/logged.h"

// A colour from 0xRRGGBBAA.
inline TColor32 Rgba(uint32_t rgba) {
  return TColor32(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
}

// Drawing tests: a hidden 800x600 window with the engine's context, a fresh renderer, an asset manager,
// and a file layer with in-memory image files.
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mDisplay.IsOpen()); }
  // Every OpenGL call the engine made was valid.
  void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

  TRenderer* Renderer() const { return TRenderer::GetInstance(); }
  // Opens a frame and 2D drawing over a back buffer of one 0xRRGGBBAA colour.
  void BeginFrame(uint32_t background) {
    EXPECT_TRUE(Renderer()->BeginDraw(false));
    mDisplay.Clear(Rgba(background));
    Renderer()->Begin2d();
  }
  void EndFrame() {
    Renderer()->End2d();
    Renderer()->EndDraw(false);
  }
  TGLDisplayHandler* Handler() const { return TGLDisplayHandler::GetInstance(); }

  // An RGBA PNG of the size, registered under the name; pixel(x, y) gives 0xRRGGBBAA.
  template <class Pixel>
  void AddPng(const std::string& name, int width, int height, Pixel pixel) {
    mImages.Add(name, EncodeRgbaPng(width, height, pixel));
  }
  // A texture of the size filled with one 0xRRGGBBAA colour.
  std::shared_ptr<TTexture> SolidTexture(const std::string& name, int width, int height, uint32_t rgba) {
    AddPng(name, width, height, [rgba](int, int) { return rgba; });
    return TTexture::Get(name.c_str());
  }

  FileSandbox mFiles;
  TAssetManager mAssets;
  GLTestDisplay mDisplay;
  MemoryFiles mImages;
};

inline std::string RgbaText(TColor32 color) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%02X%02X%02X%02X", color.Red(), color.Green(), color.Blue(),
                color.Alpha());
  return text;
}

// The colour as an opaque pixel: blending changes the back buffer's alpha along with its colour.
inline TColor32 OpaqueOf(TColor32 color) {
  return TColor32(color.Red(), color.Green(), color.Blue(), 0xFF);
}

// Colours match when every channel is within the tolerance.
inline ::testing::AssertionResult Near(TColor32 actual, TColor32 expected, int tolerance = 2) {
  const int channels[4][2] = {{actual.Red(), expected.Red()},
                              {actual.Green(), expected.Green()},
                              {actual.Blue(), expected.Blue()},
                              {actual.Alpha(), expected.Alpha()}};
  for (const auto& c : channels) {
    if (std::abs(c[0] - c[1]) > tolerance)
      return ::testing::AssertionFailure() << RgbaText(actual) << " is not near " << RgbaText(expected);
  }
  return ::testing::AssertionSuccess();
}

// A quad of vertices in one colour, texture coordinates 0 to 1 across it.
template <class Vertex = TTransformedLitVert>
struct Quad {
  Quad(float left, float top, float right, float bottom, TColor32 color) {
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
      vertices[i].pos = TVec3(corners[i][0], corners[i][1], 0.1f);
      vertices[i].diffuse = color;
      vertices[i].uv = TVec2(corners[i][0] > left ? 1.0f : 0.0f, corners[i][1] > top ? 1.0f : 0.0f);
    }
  }
  Vertex vertices[4];
  TVertexSet set{vertices, 4};
};

// The texture's image pixels, rows from the top; empty when it cannot be locked.
inline std::vector<TColor32> TextureImage(const std::shared_ptr<TTexture>& texture) {
  TColor32* pixels;
  unsigned pitch;
  std::vector<TColor32> image;
  if (!texture->Lock(&pixels, &pitch)) return image;
  for (unsigned y = 0; y < texture->GetHeight(); ++y)
    image.insert(image.end(), pixels + size_t(y) * pitch, pixels + size_t(y) * pitch + texture->GetWidth());
  texture->Unlock();
  return image;
}
