/*
 * Visits windows one at a time for ForEachChild; a Process that goes deeper hands a spider to the
 * window's own children.
 */
#include "window/windowspider.h"

#include "window/window.h"

bool TWindowClearFlags::Process(TWindow* window) {
  window->SetFlags(window->GetFlags() & mMask);
  if (mRecursive) window->ForEachChild(this, false);
  return true;
}

bool TModalPoppedSpider::Process(TWindow* window) {
  TModalPoppedSpider children;
  window->ForEachChild(&children, false);
  window->OnParentModalPopped();
  return true;
}

bool TFindDefault::Process(TWindow* window) {
  if (window->IsDefaultButton() && window->IsShownUpToModal()) {
    mResult = window;
    // Ends this child list only: the walks above go on, and a later match replaces mResult.
    return false;
  }
  window->ForEachChild(this, false);
  return true;
}
