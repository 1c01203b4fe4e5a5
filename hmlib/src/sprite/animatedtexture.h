#pragma once

#include <memory>
#include <vector>

#include "core/rect.h"
#include "core/str.h"
#include "render/texture.h"
#include "sprite/animatedtexturedata.h"

// A frame animation on one sprite sheet: the sheet is the texture, and the animation file (XML or ".anm")
// cuts it into frames and gives the Lua frame script that plays them. Shared like every texture, under
// the key "name:image:mask". The current frame is one value for everybody sharing the texture: an
// animated sprite sets its own frame just before it draws.
class TAnimatedTexture : public TTexture {
  HM_CLASS(TAnimatedTexture, TTexture)

 public:
  // The animation file is the name as given, else the name with ".xml", else with ".anm". A non-empty
  // image or mask replaces the sheet or mask the file names. Empty when the file cannot be found or read
  // or the sheet cannot be loaded.
  static std::shared_ptr<TAnimatedTexture> Get(const str& name, const str& image = str(),
                                               const str& mask = str());
  static str GetHandle(const str& name, const str& image, const str& mask);
  // Starts decoding the sheets of the named animations (as Get names them, no image or mask given) on
  // other threads, for a screen about to get them (render/picturesahead.h); live ones are left alone.
  static void DecodeAhead(const std::vector<str>& names);

  using TTexture::DrawSprite;
  // Draws the current frame (nothing when it is -1), centred on its registration point unless the spec
  // gives a centre; a source rectangle in the spec is taken within the frame.
  void DrawSprite(const TDrawSpec& spec) override;
  // The size of the current frame; 0 when there is none.
  unsigned GetWidth() const override;
  unsigned GetHeight() const override;

  int GetNumFrames() const { return mAnimation.mNumFrames; }
  // Ignored unless -1 <= frame < GetNumFrames().
  void SetCurrentFrame(int frame);
  int GetCurrentFrame() const { return mAnimation.mCurrentFrame; }
  // (0, 0, 0, 0) and (0, 0) for an index outside the frames.
  TRect GetFrameRect(int frame) const;
  TPoint GetRegistrationPoint(int frame) const;
  str GetScript() const { return mAnimation.mScriptText; }
  const TAnimatedTextureData& GetAnimationData() const { return mAnimation; }

 protected:
  TAnimatedTexture() = default;
  static std::shared_ptr<TAnimatedTexture> InternalNew(const str& name, const str& image, const str& mask);
  static std::shared_ptr<TAnimatedTexture> InternalGet(const str& handle);

  // Finds and reads the animation file of animation->mAnimationName, then applies the image and mask
  // given.
  static bool ParseAnimation(const str& image, const str& mask, TAnimatedTextureData* animation);
  // Loads the sheet from the animation's folder, else by its name alone.
  bool LoadTextures();

 private:
  TAnimatedTextureData mAnimation;
};
