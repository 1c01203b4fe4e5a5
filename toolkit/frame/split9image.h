#pragma once

#include "toolkit/frame/split9.h"
#include "window/window.h"

class KSplit9Image;
class RSplit9Expander;
TWindow* KSplit9ImageDynamicCreate();
TWindow* RSplit9ExpanderDynamicCreate();

// A plain window drawn as a nine-slice frame of the size its description gives ("w", "h").
class KSplit9Image : public TWindow, public KSplit9 {
  HM_CREATABLE_WINDOW(KSplit9Image, TWindow)

 public:
  KSplit9Image() : KSplit9(this) {}

  // Cuts the frame once the children exist.
  void PostChildrenInit(TWindowStyle& style) override;
  void Draw() override { DrawFrame(); }
  void InitializeSize(TWindowStyle& style) override;
};

// A frame that grows to enclose its children plus its right and bottom borders; without children it
// keeps the description's size.
class RSplit9Expander : public KSplit9Image {
  HM_CREATABLE_WINDOW(RSplit9Expander, KSplit9Image)

 public:
  void InitializeSize(TWindowStyle& style) override;
};
