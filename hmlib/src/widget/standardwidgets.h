#pragma once

#include "window/scriptwidgets.h"

// What the window script knows of the standard widgets: the built-in types "Bitmap", "Button", "Text",
// "TextEdit" and "Window", the cross-sell window, and the texts, pictures, commands and toggle states of
// images, text windows and buttons. The platform makes the window script with it.
class TStandardWidgets : public TScriptWidgets {
 public:
  std::vector<TType> GetTypes() const override;
  int GetXSellWindowClassId() const override;
  bool GetLabel(TWindow* window, str* label) const override;
  void SetLabel(TWindow* window, const str& label) const override;
  void SetBitmap(TWindow* window, const str& file, float scale) const override;
  bool HasImage(TWindow* window) const override;
  bool IsButton(TWindow* window) const override;
  void SetCommand(TWindow* button, std::unique_ptr<TLuaFunction> command) const override;
  bool IsOn(TWindow* button) const override;
  void SetOn(TWindow* button, bool on) const override;
};
