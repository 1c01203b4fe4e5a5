#include "toolkit/transition/cut.h"

#include "window/message.h"

RCut::RCut(const str& luaString) : ROverlay(TMessage::kTransitionCut, luaString) {
  mDuration = 0;
}

void RCut::Draw() {
  ROverlay::Draw();
  mDone = true;
}
