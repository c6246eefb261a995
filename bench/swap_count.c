// A preload library for bench/frame_rate.sh: counts what any GL program
// draws between two buffer swaps and writes one line per frame to the file
// SWAP_COUNT_LOG names: milliseconds since the previous swap, draws,
// triangles and draw calls. A multi-draw call (the game hands its land
// over in them) counts once among the calls and once per sub-draw among the
// draws. The same counting serves both programs the script compares, so
// their figures stand side by side.
//
//   cc -O2 -shared -fPIC -o swap_count.so swap_count.c -ldl
//   LD_PRELOAD=./swap_count.so SWAP_COUNT_LOG=frames.txt program
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef unsigned int GLenum;
typedef int GLsizei;
typedef int GLint;
typedef unsigned int GLuint;
typedef unsigned char GLubyte;
typedef void (*Proc)(void);

static FILE* out;
static double last_swap;
static long draws;
static long calls;
static long long triangles;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void Count(GLenum mode, long count, long instances) {
  long t = 0;
  switch (mode) {
    case 0x0004: t = count / 3; break;                       // GL_TRIANGLES
    case 0x0005: case 0x0006: t = count > 2 ? count - 2 : 0; break;  // strip, fan
    case 0x0007: t = count / 4 * 2; break;                   // GL_QUADS
    default: break;
  }
  ++draws;
  triangles += (long long)t * (instances > 0 ? instances : 1);
}

static Proc Real(const char* name) {
  Proc p = (Proc)dlsym(RTLD_NEXT, name);
  if (!p) {
    static Proc (*get)(const GLubyte*);
    if (!get) get = (Proc(*)(const GLubyte*))dlsym(RTLD_NEXT, "glXGetProcAddressARB");
    if (get) p = get((const GLubyte*)name);
  }
  return p;
}

#define REAL(name)                              \
  static __typeof__(&name) real_##name;         \
  if (!real_##name) real_##name = (__typeof__(&name))Real(#name)

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  REAL(glDrawArrays);
  ++calls;
  Count(mode, count, 1);
  real_glDrawArrays(mode, first, count);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  REAL(glDrawElements);
  ++calls;
  Count(mode, count, 1);
  real_glDrawElements(mode, count, type, indices);
}
void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices) {
  REAL(glDrawRangeElements);
  ++calls;
  Count(mode, count, 1);
  real_glDrawRangeElements(mode, start, end, count, type, indices);
}
void glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base) {
  REAL(glDrawElementsBaseVertex);
  ++calls;
  Count(mode, count, 1);
  real_glDrawElementsBaseVertex(mode, count, type, indices, base);
}
void glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei n) {
  REAL(glDrawArraysInstanced);
  ++calls;
  Count(mode, count, n);
  real_glDrawArraysInstanced(mode, first, count, n);
}
void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei n) {
  REAL(glDrawElementsInstanced);
  ++calls;
  Count(mode, count, n);
  real_glDrawElementsInstanced(mode, count, type, indices, n);
}
void glMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei n) {
  REAL(glMultiDrawArrays);
  ++calls;
  for (GLsizei i = 0; i < n; ++i) Count(mode, count[i], 1);
  real_glMultiDrawArrays(mode, first, count, n);
}
void glMultiDrawElements(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices, GLsizei n) {
  REAL(glMultiDrawElements);
  ++calls;
  for (GLsizei i = 0; i < n; ++i) Count(mode, count[i], 1);
  real_glMultiDrawElements(mode, count, type, indices, n);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  REAL(glXSwapBuffers);
  real_glXSwapBuffers(display, drawable);
  const double now = Now();
  if (!out) {
    const char* path = getenv("SWAP_COUNT_LOG");
    out = fopen(path && *path ? path : "/dev/null", "w");
    if (out) setvbuf(out, NULL, _IOLBF, 0);
  } else if (out) {
    fprintf(out, "%.3f %ld %lld %ld\n", now - last_swap, draws, triangles, calls);
  }
  last_swap = now;
  draws = 0;
  calls = 0;
  triangles = 0;
}

// Programs that fetch the GL entry points by name get the counting ones.
static Proc Ours(const char* name) {
  static const struct {
    const char* name;
    Proc proc;
  } table[] = {
      {"glDrawArrays", (Proc)glDrawArrays},
      {"glDrawElements", (Proc)glDrawElements},
      {"glDrawRangeElements", (Proc)glDrawRangeElements},
      {"glDrawRangeElementsEXT", (Proc)glDrawRangeElements},
      {"glDrawElementsBaseVertex", (Proc)glDrawElementsBaseVertex},
      {"glDrawArraysInstanced", (Proc)glDrawArraysInstanced},
      {"glDrawArraysInstancedARB", (Proc)glDrawArraysInstanced},
      {"glDrawElementsInstanced", (Proc)glDrawElementsInstanced},
      {"glDrawElementsInstancedARB", (Proc)glDrawElementsInstanced},
      {"glMultiDrawArrays", (Proc)glMultiDrawArrays},
      {"glMultiDrawElements", (Proc)glMultiDrawElements},
      {"glXSwapBuffers", (Proc)glXSwapBuffers},
  };
  for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i)
    if (strcmp(table[i].name, name) == 0) return table[i].proc;
  return NULL;
}

Proc glXGetProcAddressARB(const GLubyte* name) {
  REAL(glXGetProcAddressARB);
  Proc ours = Ours((const char*)name);
  return ours ? ours : real_glXGetProcAddressARB(name);
}
Proc glXGetProcAddress(const GLubyte* name) {
  REAL(glXGetProcAddress);
  Proc ours = Ours((const char*)name);
  return ours ? ours : real_glXGetProcAddress(name);
}
