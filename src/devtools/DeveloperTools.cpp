#include "devtools/DeveloperTools.h"

#include "devtools/DumpFields.h"
#include "devtools/GameDriver.h"
#include "devtools/NodeCommands.h"
#include "devtools/ShowOption.h"

void installDeveloperTools() {
  // The dump lists the fields in the order their providers were added.
  installShowOption();
  registerGameDriverExtensions();
  registerNodeCommands();
  registerDumpFields();
}
