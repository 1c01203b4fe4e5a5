/*
 * Pairs the type names that scripts use with the class ids of the toolkit's windows and hands each
 * pair to the window manager. It keeps no state of its own.
 */
#include "toolkit/window/windowtypes.h"

#include "toolkit/frame/split9image.h"
#include "toolkit/frame/split9text.h"
#include "toolkit/gauge/bar.h"
#include "toolkit/gauge/dial.h"
#include "toolkit/layout/adapt.h"
#include "toolkit/widget/activetext.h"
#include "toolkit/widget/buttonedslider.h"
#include "toolkit/widget/dialbutton.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/widget/parentbutton.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/widget/texteditdisable.h"
#include "toolkit/widget/timer.h"
#include "toolkit/window/alert.h"
#include "toolkit/window/bouncewindow.h"
#include "toolkit/window/game.h"
#include "toolkit/window/scrollable.h"
#include "toolkit/window/spritelayer.h"
#include "toolkit/window/window.h"
#include "window/windowmanager.h"

void RegisterToolkitWindowTypes(TWindowManager* manager) {
  // Each string is spelled exactly like its class, but the compiler does not compare the two.
  // Renaming a class without its string still compiles and leaves scripts with the old name, while
  // changing the string breaks the scripts that use it. The manager is used without a test, so it
  // must exist before this call. A new window class needs its header above and a line here.
  manager->AddWindowType("RWindow", RWindow::ClassId());
  manager->AddWindowType("RBounceWindow", RBounceWindow::ClassId());
  manager->AddWindowType("RGame", RGame::ClassId());
  manager->AddWindowType("RScrollable", RScrollable::ClassId());
  manager->AddWindowType("RAlert", RAlert::ClassId());
  manager->AddWindowType("RSpriteLayer", RSpriteLayer::ClassId());
  manager->AddWindowType("RActiveTextLayer", RActiveTextLayer::ClassId());
  manager->AddWindowType("RScorer", RScorer::ClassId());
  manager->AddWindowType("RTimer", RTimer::ClassId());
  manager->AddWindowType("RDisableButton", RDisableButton::ClassId());
  manager->AddWindowType("RParentButton", RParentButton::ClassId());
  manager->AddWindowType("RDialButton", RDialButton::ClassId());
  manager->AddWindowType("RTextEditDisable", RTextEditDisable::ClassId());
  manager->AddWindowType("RButtonedSlider", RButtonedSlider::ClassId());
  manager->AddWindowType("KSplit9Image", KSplit9Image::ClassId());
  manager->AddWindowType("RSplit9Text", RSplit9Text::ClassId());
  // This class has no header of its own name in the list above; its declaration comes in through
  // another toolkit header.
  manager->AddWindowType("RSplit9Expander", RSplit9Expander::ClassId());
  manager->AddWindowType("KBar", KBar::ClassId());
  manager->AddWindowType("KDial", KDial::ClassId());
  manager->AddWindowType("RAdapt", RAdapt::ClassId());
}
