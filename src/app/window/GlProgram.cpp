/*
 * Compiles the two shader stages in turn and links them into a program, deleting whatever it had
 * made when a step fails, so a caller that gets 0 owns nothing.
 */
#include "app/window/GlProgram.h"

#include "app/window/GlApi.h"

namespace sf {

namespace {

unsigned stage(GLenum type, const char* src, std::string& error) {
  unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char buf[1024] = {};
  glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
  error = std::string("shader does not compile: ") + buf;
  glDeleteShader(s);
  return 0;
}

}  // namespace

unsigned buildProgram(const char* vertex, const char* fragment, std::string& error) {
  const unsigned vs = stage(GL_VERTEX_SHADER, vertex, error);
  // A failed vertex stage skips this one, so `error` keeps the first log.
  const unsigned fs = vs ? stage(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  const unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The link has run, so the stages can go; GL keeps an attached shader until its program is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char buf[1024] = {};
  glGetProgramInfoLog(program, sizeof buf, nullptr, buf);
  error = std::string("shader program does not link: ") + buf;
  glDeleteProgram(program);
  return 0;
}

}  // namespace sf
