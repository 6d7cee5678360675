#include "app/AppHooks.h"

// Each subsystem's registration function, called here as the subsystem lands.
void registerAllHooks() {}
