#pragma once

#include <memory>

#include "core/asset.h"
#include "platform/platform.h"
#include "render/displayhost.h"

// What the game's own readers need to run without a display: an asset manager, a platform that is not
// started (no window, no sound, no player) and a display host that draws nothing. Pictures and
// animations the readers name load as the game loads them.
class TGameHost {
 public:
  TGameHost();
  ~TGameHost();
  TGameHost(const TGameHost&) = delete;
  TGameHost& operator=(const TGameHost&) = delete;

 private:
  std::unique_ptr<TNullDisplayHost> mDisplay;
  TAssetManager mAssets;
  TPlatform mPlatform;
};
