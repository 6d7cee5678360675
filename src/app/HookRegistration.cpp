#include "app/AppHooks.h"

// Each subsystem's registration function. Each fills only its own hooks and scene types; a later registration
// of the same scene type would replace an earlier one, so the order matters only to a test that overrides one.
void registerAllHooks() {
  registerShellSceneHooks();
  registerGameHooks();
  registerPopupHooks();
  registerGiftHooks();
}
