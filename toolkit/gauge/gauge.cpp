/*
 * Supplies the factory of the abstract gauge class, which makes nothing.
 */
#include "toolkit/gauge/gauge.h"

TWindow* KGaugeDynamicCreate() {
  return nullptr;
}
