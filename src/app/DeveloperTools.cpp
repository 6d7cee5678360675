#include "app/DeveloperTools.h"

#include "app/ShellDump.h"
#include "app/ShowOption.h"
#include "game/GameDriver.h"

void installDeveloperTools() {
  // The dump lists the fields in the order their providers were added.
  registerAroundDumpFields();
  installShowOption();
  registerGameDriverExtensions();
  registerShellDumpProviders();
}
