#pragma once

// The one switch between desktop OpenGL 3.3 core and the browser's WebGL 2
// (OpenGL ES 3.0): the headers, and the first line of every shader.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define SF_GLSL_VERSION "#version 300 es\nprecision highp float;\n"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
#define SF_GLSL_VERSION "#version 330 core\n"
#endif
