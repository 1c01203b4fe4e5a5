#pragma once

#include <memory>

#include "task/task.h"
#include "toolkit/transition/overlay.h"

class RCrossFadeRefresh;
class TTexture;

// A fade of the top screen into view or out of it, over 250 ms: the screen is hidden at once and a
// picture of it stands in for it while the picture's alpha changes. After a fade in the screen shows
// again (with exactly the visible flag of its settable flags); after a fade out it stays hidden, as a
// rule until the Lua text closes it.
class RCrossFade : public ROverlay {
 public:
  // Takes the picture of the modal window on top, which must exist.
  RCrossFade(int type, const str& luaString, bool fadeIn);
  ~RCrossFade() override;

  void Draw() override;
  // Shows the screen for a new picture of it, then hides it again: the picture survives a loss of the
  // textures.
  void TakePicture();

 private:
  // The screen, while it is still on the modal stack.
  TModalWindow* LiveModal() const;

  bool mFadeIn;
  TModalWindow* mModal;
  std::shared_ptr<TTexture> mTexture;
  RCrossFadeRefresh* mRefresh;  // owned by the platform's texture-refresh listeners
};

// Takes the cross-fade's picture again when the platform rebuilds its textures.
class RCrossFadeRefresh : public TTask {
 public:
  explicit RCrossFadeRefresh(RCrossFade* fade) : mFade(fade) {}
  bool DoTask() override;

 private:
  RCrossFade* mFade;
};
