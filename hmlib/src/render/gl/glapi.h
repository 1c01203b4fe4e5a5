#pragma once

// OpenGL 1.x with the later entry points the engine uses (glWindowPos, BGRA formats, buffer objects).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
