#pragma once

#include <cstddef>

// The Lua source of the particle library every particle system's state runs after the engine's functions
// are registered: the blend mode names, the standard members, expression values and their operators,
// the member methods Init and Anim, and the helpers particle scripts are written with.
extern const char kParticleLibrary[];
extern const size_t kParticleLibraryLength;
