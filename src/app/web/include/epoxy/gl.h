#pragma once
// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose functions
// Emscripten links directly, so the desktop renderer compiles against it unchanged.
#include <GLES3/gl3.h>
