#include "platform/newwindowscript.h"

#include "window/windowscript.h"

TWindowScriptBase* NewWindowScript() {
  return new TWindowScript(nullptr);
}
