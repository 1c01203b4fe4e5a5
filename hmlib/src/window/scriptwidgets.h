#pragma once

#include <memory>
#include <vector>

#include "core/str.h"
#include "window/window.h"

class TLuaFunction;

// What the window script needs of the standard widgets, which sit above the window layer: the window
// types its constructor registers, and the texts, pictures, commands and toggle states that the Lua
// window operations read and change. The widget layer gives the real one to the platform, which makes
// the window script with it; this default knows the plain window only, and finds no widget anywhere.
class TScriptWidgets {
 public:
  // A class that scripts create by a Lua type name.
  struct TType {
    str name;
    int classId;
  };

  virtual ~TScriptWidgets() = default;

  // The types the window script's constructor registers, in order.
  virtual std::vector<TType> GetTypes() const { return {{"Window", TWindow::ClassId()}}; }
  // The cross-sell window's class, registered as "XSellWindow" when the window manager attaches the
  // script; 0 while there is none.
  virtual int GetXSellWindowClassId() const { return 0; }

  // The text of a text window or the label of a button; false for any other window.
  virtual bool GetLabel(TWindow* window, str* label) const { return false; }
  // Sets the text of a text window or the label of a button; nothing for any other window.
  virtual void SetLabel(TWindow* window, const str& label) const {}
  // An image window shows the picture of the file at the scale; nothing for any other window.
  virtual void SetBitmap(TWindow* window, const str& file, float scale) const {}
  // An image window that holds a picture.
  virtual bool HasImage(TWindow* window) const { return false; }
  virtual bool IsButton(TWindow* window) const { return false; }
  // The button runs the command when pressed (it owns it from now on).
  virtual void SetCommand(TWindow* button, std::unique_ptr<TLuaFunction> command) const {}
  // A button's on state.
  virtual bool IsOn(TWindow* button) const { return false; }
  virtual void SetOn(TWindow* button, bool on) const {}
};
