#include "window/windowscript.h"

#include <cctype>

#include "core/debug.h"
#include "platform/flashhost.h"
#include "script/luatable.h"
#include "window/message.h"
#include "window/scriptwidgets.h"
#include "window/window.h"
#include "window/windowstyle.h"

namespace {

bool IsIdentifier(const str& name) {
  const char* c = name.c_str();
  if (!std::isalpha(static_cast<unsigned char>(*c)) && *c != '_') return false;
  for (; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
  }
  return true;
}

}  // namespace

TWindowScript::~TWindowScript() {
  StopMovie();
}

void TWindowScript::PushWindow(TWindow* window) {
  mParents.push_back(window);
}

void TWindowScript::PopWindow() {
  if (mParents.size() > 1) mParents.pop_back();
}

void TWindowScript::NewModalWindow(TWindow* window) {
  mParents.clear();
  mParents.push_back(window);
}

void TWindowScript::AddWindowType(const str& name, int classId) {
  // The name becomes Lua code.
  if (!IsIdentifier(name)) {
    WriteDbg("AddWindowType: \"%s\" is not a Lua name", name.c_str());
    return;
  }
  const char* n = name.c_str();
  DoLuaString(
      str::getFormatted("function %s( table )\tCreating( '%s', table );\ttable.typename='%s';\n"
                        "\treturn function() DoWindow( table ) end end;",
                        n, n, n));
  mWindowTypes[name] = classId;
}

int TWindowScript::GetXSellWindowClassId() const {
  return mWidgets->GetXSellWindowClassId();
}

bool TWindowScript::EnableStringTable(bool enable) {
  const bool previous = mStringTable;
  mStringTable = enable;
  return previous;
}

void TWindowScript::PostChildCreate(TLuaTable* description, const str&) {
  TWindow* parent = GetParentWindow();
  if (!parent) return;
  TWindowStyle style(description);
  parent->PostChildrenInit(style);
}

TMessage* TWindowScript::CreateCloseMessage() {
  TWindow* parent = GetParentWindow();
  return new TMessage(TMessage::kCloseWindow, parent ? parent->GetWindowIdText() : str(), nullptr);
}

TMessage* CreateNamedMessage(int type, const str& name) {
  return new TMessage(type, name, nullptr);
}
