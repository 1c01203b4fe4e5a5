#pragma once

#include <cstddef>

// The screen library, the Lua half of the window API, as Lua source: the window script runs it once,
// under the chunk name "gScreenInit", after binding its globals and registering the window types.
extern const char kScreenInit[];
extern const size_t kScreenInitLength;
