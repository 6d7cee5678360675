#pragma once
// The developer tooling of the desktop executable: the headless driver's game commands and dump fields, and the
// --show viewer. The launcher installs it once, before the application runs; the game itself never calls it.

void installDeveloperTools();
