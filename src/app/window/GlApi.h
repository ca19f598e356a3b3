#pragma once

// The one switch between desktop OpenGL 3.3 core and the browser's WebGL 2
// (OpenGL ES 3.0): the headers, the context asked of SDL, and the first
// lines of every shader.
#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define SF_GLSL_VERSION "#version 300 es"
#define SF_GL_NAME "WebGL 2"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
#define SF_GLSL_VERSION "#version 330 core"
#define SF_GL_NAME "OpenGL 3.3"
#endif
// Our shaders start with this; ImGui's backend takes SF_GLSL_VERSION alone.
// One precision in every stage: WebGL links a program only when a uniform
// both stages use has the same one in each.
#define SF_SHADER_HEADER SF_GLSL_VERSION "\nprecision highp float;\nprecision highp int;\n"

namespace sf {

// Before SDL_GL_CreateContext.
inline void requestGlContext() {
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace sf
