#include "platform/sdl/standardstreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void OpenClosedStandardStreams() {
  // In number order: opening a file takes the lowest free number, the closed stream's own.
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != stream) {
      dup2(null, stream);
      close(null);
    }
  }
}

namespace {

// Run from the program's preinit array: before the initialiser of any library it loads, and before any
// static of its own, GoogleTest's or the engine's, is made. A library's initialiser, or the display's
// connection opened by the first window, would otherwise take the number of a stream the program was
// started without (`2>&-`) and get the log's lines. The engine is a static library: the link pulls this
// file into every program through the symbol above (hmlib/CMakeLists.txt).
void OpenAtStart(int, char**, char**) {
  OpenClosedStandardStreams();
}

__attribute__((section(".preinit_array"), used)) void (*const kOpenAtStart)(int, char**,
                                                                            char**) = &OpenAtStart;

}  // namespace
