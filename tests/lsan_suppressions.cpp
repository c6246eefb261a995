// Mesa's software driver keeps a few allocations for the life of the
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:swrast_dri\nleak:libGLX_mesa\nleak:libGLX\nleak:libglapi\nleak:libLLVM\nleak:libX11\n"
         "leak:libxcb\nleak:libdrm\n";
}
