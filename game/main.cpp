#include <cstdio>

#include "core/buildinfo.h"

// Until the engine entry exists the program only introduces itself.
int main() {
  std::printf("%s, version %s.\n", buildinfo::kProductName, buildinfo::kVersion);
  return 0;
}
