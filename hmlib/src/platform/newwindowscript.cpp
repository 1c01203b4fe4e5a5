/*
 * Builds the window script as a raw pointer the caller takes over.
 */
#include "platform/newwindowscript.h"

#include "widget/standardwidgets.h"
#include "window/windowscript.h"

TWindowScriptBase* NewWindowScript() {
  return new TWindowScript(nullptr, std::make_unique<TStandardWidgets>());
}
