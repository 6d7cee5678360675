// A library built the way libtressmoor.so must not be (an export of its own, a desktop library needed, 4 KB pages,
// an executable stack), so the ELF check is seen to refuse each of them.

#include <SDL2/SDL.h>

int tressmoor_fixture_ticks(void) { return (int)SDL_GetTicks(); }
