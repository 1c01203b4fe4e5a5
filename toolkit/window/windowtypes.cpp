#include "toolkit/window/windowtypes.h"

#include "toolkit/window/bouncewindow.h"
#include "toolkit/window/window.h"
#include "window/windowmanager.h"

void RegisterToolkitWindowTypes(TWindowManager* manager) {
  manager->AddWindowType("RWindow", RWindow::ClassId());
  manager->AddWindowType("RBounceWindow", RBounceWindow::ClassId());
}
