/*
 * Keeps one lazily made object that Unload deletes and Get remakes.
 */
#include "toolkit/util/mousemonitor.h"

MouseMonitor* MouseMonitor::thePtr = nullptr;

MouseMonitor* MouseMonitor::Get() {
  if (!thePtr) thePtr = new MouseMonitor;
  return thePtr;
}

void MouseMonitor::Unload() {
  delete thePtr;
  thePtr = nullptr;
}
