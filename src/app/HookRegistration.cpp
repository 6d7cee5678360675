#include "app/AppHooks.h"

// Each subsystem's registration function, in this order: the shell's own scenes first, so the gameplay
// subsystem only fills the scene types still missing.
void registerAllHooks() {
  registerShellSceneHooks();
  registerGameHooks();
  registerPopupHooks();
  registerGiftHooks();
}
