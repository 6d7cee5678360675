/* Preload it into any program that draws with GL ES 2 (LD_PRELOAD=libgl_call_count.so) to count the calls it
 * makes to the entry points of CountedGL.h; the total is written to standard error at exit as "gl calls: N".
 * bench/gl-calls-per-frame.sh turns two runs into calls per frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>

#include "CountedGL.h"

static long calls = 0;

#define COUNT(ret, name, params, args)                     \
  ret GL_APIENTRY name params {                            \
    static ret(GL_APIENTRY* real) params = 0;              \
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, #name); \
    ++calls;                                               \
    return real args;                                      \
  }
COUNTED_GL_FUNCTIONS(COUNT)
#undef COUNT

__attribute__((destructor)) static void report(void) { fprintf(stderr, "gl calls: %ld\n", calls); }
