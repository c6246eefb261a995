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

// The GL driver (swrast_dri) is loaded when a window's context is made and
// unloaded when the display closes; a block it keeps for the life of the
// process is then reported at exit with an address that no longer belongs
// to it, so "leak:swrast_dri" above cannot match it. Libraries stay loaded
// in the test programs, which end soon anyway.
extern "C" int dlclose(void*) { return 0; }
