#pragma once
// A GL ES 2 program built from its shaders' sources, on the current context.

#include <cstdint>

#include "engine/render/gl/ProgramCache.h"

namespace engine {

// The program compiled and linked from `sources` (attributes bound to their locations); 0 when it does not build,
// with one error line: each shader that does not compile with its compiler's message, else the linker's. The link
// status is the one question asked of GL when it builds: each waits for the compiler (a round trip to the GPU
// process in a browser), and a shader that does not compile fails the link anyway.
uint32_t linkProgram(const ProgramCache::Sources& sources);

}  // namespace engine
