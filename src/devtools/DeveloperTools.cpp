#include "devtools/DeveloperTools.h"

#include "devtools/GameDriver.h"
#include "devtools/SceneDump.h"
#include "devtools/ShellDump.h"
#include "devtools/ShowOption.h"

void installDeveloperTools() {
  // The dump lists the fields in the order their providers were added.
  registerSceneDumpFields();
  installShowOption();
  registerGameDriverExtensions();
  registerShellDumpProviders();
}
