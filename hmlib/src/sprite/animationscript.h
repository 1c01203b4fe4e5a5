#pragma once

#include <cstddef>

// The Lua source of the animation library that every animated sprite's script state runs first: the
// functions frame scripts are written with (delay, frames, loop, fadein, fadeout, run, ...), over the
// sprite's own functions.
extern const char kAnimationScript[];
extern const size_t kAnimationScriptLength;
