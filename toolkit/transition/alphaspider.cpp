/*
 * Process sets the alpha on an image or text, then walks the children with the same spider, so
 * nested windows follow.
 */
#include "toolkit/transition/alphaspider.h"

#include "widget/image.h"
#include "widget/text.h"

bool RAlphaSpider::Process(TWindow* window) {
  if (TImage* image = TWindow::GetCast<TImage>(window)) image->SetAlpha(mAlpha);
  if (TText* text = TWindow::GetCast<TText>(window)) text->SetAlpha(mAlpha);
  if (!window->GetChildren().empty()) window->ForEachChild(this, false);
  return true;
}
