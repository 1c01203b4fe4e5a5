#pragma once

#include "window/windowspider.h"

// Gives every picture and text of a subtree one alpha.
class RAlphaSpider : public TWindowSpider {
 public:
  explicit RAlphaSpider(float alpha) : mAlpha(alpha) {}
  bool Process(TWindow* window) override;

 private:
  float mAlpha;
};
