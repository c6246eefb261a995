/*
 * Resolves OpenGL functions by name into global pointers and answers what the driver offers. The
 * lists in the header are expanded here twice, first to define each pointer as null and then to
 * load it, so a name added to a list needs no edit in this code. Loading has to come before any
 * call through these pointers.
 */
#include "render/gl/gl_api.h"

#include <dlfcn.h>

#include <GL/glx.h>
#include <cstdio>

namespace game::gl {

#define GH_GL_DEFINE(type, name) type name = nullptr;
GH_GL_REQUIRED(GH_GL_DEFINE)
GH_GL_OPTIONAL(GH_GL_DEFINE)
#undef GH_GL_DEFINE

bool LoadFunctions() {
// Returns from LoadFunctions itself, so a missing required function leaves the pointers after it,
// the optional ones included, unloaded.
#define GH_GL_LOAD_REQUIRED(type, name)                      \
  name = reinterpret_cast<type>(LoadGLFunction("gl" #name)); \
  if (name == nullptr) {                                     \
    std::fputs("GL: faltan funciones de OpenGL\n", stderr);  \
    return false;                                            \
  }
  GH_GL_REQUIRED(GH_GL_LOAD_REQUIRED)
#undef GH_GL_LOAD_REQUIRED
#define GH_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(LoadGLFunction("gl" #name));
  GH_GL_OPTIONAL(GH_GL_LOAD_OPTIONAL)
#undef GH_GL_LOAD_OPTIONAL
  return true;
}

bool HasFramebuffers() {
  return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && CheckFramebufferStatus && GenRenderbuffers &&
         DeleteRenderbuffers && BindRenderbuffer && RenderbufferStorageMultisample && FramebufferRenderbuffer &&
         BlitFramebuffer;
}

}  // namespace game::gl

namespace game {

void* LoadGLFunction(const char* name) {
  void* fn = reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
  // Mesa hands out a dispatch stub for any name at all; asking the process's
  // symbols as well keeps a real answer for the core names it exports.
  if (fn == nullptr) fn = dlsym(RTLD_DEFAULT, name);
  if (fn == nullptr) std::fprintf(stderr, "GL: falta la función %s\n", name);
  return fn;
}

bool HasGLExtension(std::string_view list, std::string_view name) {
  if (name.empty()) return false;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = list.find(name, from);
    if (at == std::string_view::npos) return false;
    const bool startOk = at == 0 || list[at - 1] == ' ';
    const std::size_t end = at + name.size();
    const bool endOk = end == list.size() || list[end] == ' ';
    if (startOk && endOk) return true;
    // Moves on by one character after a match inside a longer word. In "GL_EXT_ab GL_EXT_a" the
    // name GL_EXT_a is refused at 0, where b follows it, and accepted at 10.
    from = at + 1;
  }
}

}  // namespace game
