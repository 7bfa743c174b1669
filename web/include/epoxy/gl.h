// In the browser, GL is WebGL 2 through emscripten's OpenGL ES 3.0 header: no loader needed.
#pragma once

#include <GLES3/gl3.h>
