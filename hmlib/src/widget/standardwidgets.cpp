/*
 * Lets the window script handle widgets without knowing their classes: each call on a window casts
 * it to the widget type and forwards to that widget. Labels, bitmaps and the type tests accept
 * other windows, for which they do nothing or return false. The command and toggle calls use the
 * cast's result directly and so need a button.
 */
#include "widget/standardwidgets.h"

#include "render/texture.h"
#include "script/luaobjectwrapper.h"
#include "widget/button.h"
#include "widget/image.h"
#include "widget/text.h"
#include "widget/textedit.h"
#include "widget/xsellwindow.h"

std::vector<TScriptWidgets::TType> TStandardWidgets::GetTypes() const {
  return {{"Bitmap", TImage::ClassId()},
          {"Button", TButton::ClassId()},
          {"Text", TText::ClassId()},
          {"TextEdit", TTextEdit::ClassId()},
          {"Window", TWindow::ClassId()}};
}

int TStandardWidgets::GetXSellWindowClassId() const {
  return TXSellWindow::ClassId();
}

// On false, label is left untouched. A button without a caption still returns true, with an empty
// text.
bool TStandardWidgets::GetLabel(TWindow* window, str* label) const {
  if (const auto* text = GetCast<TText>(window)) {
    *label = text->GetText();
    return true;
  }
  if (const auto* button = GetCast<TButton>(window)) {
    *label = button->GetLabel();
    return true;
  }
  return false;
}

void TStandardWidgets::SetLabel(TWindow* window, const str& label) const {
  if (auto* text = GetCast<TText>(window)) {
    text->SetText(label);
  } else if (auto* button = GetCast<TButton>(window)) {
    button->SetLabel(label);
  }
}

void TStandardWidgets::SetBitmap(TWindow* window, const str& file, float scale) const {
  // The file is looked up only when the window is an image.
  if (auto* image = GetCast<TImage>(window)) image->SetTexture(TTexture::Get(file, 0), scale);
}

bool TStandardWidgets::HasImage(TWindow* window) const {
  const auto* image = GetCast<TImage>(window);
  // False means either another kind of window or an image with no picture.
  return image && image->GetTexture();
}

bool TStandardWidgets::IsButton(TWindow* window) const {
  return GetCast<TButton>(window) != nullptr;
}

void TStandardWidgets::SetCommand(TWindow* button, std::unique_ptr<TLuaFunction> command) const {
  // The window must be a button, which IsButton can tell beforehand; the new action takes over the
  // function.
  GetCast<TButton>(button)->SetCommand(std::make_unique<TButton::LuaAction>(std::move(command)));
}

bool TStandardWidgets::IsOn(TWindow* button) const {
  return GetCast<TButton>(button)->IsOn();
}

void TStandardWidgets::SetOn(TWindow* button, bool on) const {
  GetCast<TButton>(button)->SetOn(on);
}
