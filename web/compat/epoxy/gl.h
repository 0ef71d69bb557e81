// The renderer includes libepoxy's header for OpenGL 3.3 core; in the browser
// the same calls are WebGL2's, through Emscripten's OpenGL ES 3.0 header.
#pragma once

#include <GLES3/gl3.h>

// OpenGL ES has only the single-precision form.
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}
