// What the pages read of the wasm heap (their memory benchmarks): its size, which grows on demand, and the bytes
// of it that allocations hold. Both web programs export them (src/main/sources.cmake names them at the link).

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>

extern "C" {

EMSCRIPTEN_KEEPALIVE double tressmoor_heap_size() { return double(emscripten_get_heap_size()); }

EMSCRIPTEN_KEEPALIVE double tressmoor_heap_used() {
  const struct mallinfo info = mallinfo();
  return double(info.uordblks);
}

}  // extern "C"
