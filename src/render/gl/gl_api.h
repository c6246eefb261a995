#pragma once

// The OpenGL entry points beyond 1.1, loaded by name once a context exists.
// Only the device files include this.

#include <GL/gl.h>
#include <GL/glext.h>

#include <string_view>

namespace game::gl {

// Needed by every draw: without one of these the device does not start.
#define GH_GL_REQUIRED(X)                                        \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
  X(PFNGLBUFFERDATAPROC, BufferData)                             \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)             \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                   \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
  X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)         \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                     \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)           \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)       \
  X(PFNGLCREATESHADERPROC, CreateShader)                         \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
  X(PFNGLDELETESHADERPROC, DeleteShader)                         \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
  X(PFNGLATTACHSHADERPROC, AttachShader)                         \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                               \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                             \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                               \
  X(PFNGLUNIFORM1IPROC, Uniform1i)

// Wanted but not vital: a missing one switches off the canvas, the shadow
// map or the mapped ring.
#define GH_GL_OPTIONAL(X)                                                    \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                               \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                     \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                       \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                 \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                   \
  X(PFNGLMULTIDRAWELEMENTSPROC, MultiDrawElements)                           \
  X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                                 \
  X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                       \
  X(PFNGLGENQUERIESPROC, GenQueries)                                         \
  X(PFNGLDELETEQUERIESPROC, DeleteQueries)                                   \
  X(PFNGLBEGINQUERYPROC, BeginQuery)                                         \
  X(PFNGLENDQUERYPROC, EndQuery)                                             \
  X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)

#define GH_GL_DECLARE(type, name) extern type name;
GH_GL_REQUIRED(GH_GL_DECLARE)
GH_GL_OPTIONAL(GH_GL_DECLARE)
#undef GH_GL_DECLARE

// Loads every entry point; false at the first missing required one.
bool LoadFunctions();

// True when all the framebuffer and renderbuffer entry points are there.
bool HasFramebuffers();

}  // namespace game::gl

namespace game {

// The entry point of that name from glXGetProcAddressARB, else from the
// process's own symbols; null with a message on standard error when neither
// has it.
void* LoadGLFunction(const char* name);

// Whether `name` is a whole word of the space-separated extension list.
bool HasGLExtension(std::string_view list, std::string_view name);

}  // namespace game
