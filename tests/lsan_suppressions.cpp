// Mesa's software driver keeps a few allocations for the life of the
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:swrast_dri\nleak:libGLX_mesa\nleak:libGLX\nleak:libglapi\nleak:libLLVM\nleak:libX11\n"
         "leak:libxcb\nleak:libdrm\n";
}

// The leak checker's walk over the dynamic thread-local blocks of the GL
// driver's threads sometimes trips over a stale entry and crashes the
// checker itself at exit ("Tracer caught signal 11"), failing a test that
// passed. Those blocks belong to the driver, so they are left unwalked.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
