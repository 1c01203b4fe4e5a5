#pragma once

#include <cstdint>

class TWindow;

// A visitor for walks over a window's children (TWindow::ForEachChild).
class TWindowSpider {
 public:
  virtual ~TWindowSpider() = default;
  // False stops the walk of the current child list.
  virtual bool Process(TWindow* window) = 0;
};

// Re-applies each window's flags ANDed with a mask through SetFlags, optionally over whole subtrees.
class TWindowClearFlags : public TWindowSpider {
 public:
  TWindowClearFlags(uint32_t mask, bool recursive) : mMask(mask), mRecursive(recursive) {}
  bool Process(TWindow* window) override;

 private:
  uint32_t mMask;
  bool mRecursive;
};

// Tells every window of a subtree that its modal window was popped, children before their parent.
class TModalPoppedSpider : public TWindowSpider {
 public:
  bool Process(TWindow* window) override;
};

// Finds the default button that Enter runs: the last one shown up to its modal window met in a
// front-to-back, depth-first walk in which each child list stops at its first default button.
class TFindDefault : public TWindowSpider {
 public:
  bool Process(TWindow* window) override;
  TWindow* GetResult() const { return mResult; }

 private:
  TWindow* mResult = nullptr;
};
