/*
 * Hands out class identifiers by counting up from 1.
 */
#include "core/classid.h"

namespace hm {

int NewClassId() {
  static int sNext = 0;
  return ++sNext;
}

}  // namespace hm
