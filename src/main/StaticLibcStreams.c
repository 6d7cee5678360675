// Debian's static libpng was compiled for executables: it reads libc's stderr as a variable at a fixed offset,
// which a shared library cannot do with a symbol of another library. libtressmoor.so is linked with
// --wrap=stderr, so every reference in it reads this copy instead, which holds libc's stream from load time on.
// (An NDK build compiles libpng as position-independent code and needs no such copy.)

#include <stdio.h>

extern FILE* __real_stderr;
FILE* __wrap_stderr;

// Before any other constructor of the library, which may log.
__attribute__((constructor(101))) static void copyLibcStderr(void) { __wrap_stderr = __real_stderr; }
