#include "platform/newwindowscript.h"

// The window script type plugs in here: return new TWindowScript(nullptr).
TWindowScriptBase* NewWindowScript() {
  return nullptr;
}
