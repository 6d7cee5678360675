#pragma once
// --show NAME: once the title is up, opens one popup or flow for viewing (screenshots, manual checks). The
// game's own flow is unchanged; without the option nothing is installed.

#include <string>
#include <vector>

// The names --show accepts.
const std::vector<std::string>& showOptionNames();
// Opens the named popup or flow on the running scene; false (with one log line) for an unknown name.
bool openShowTarget(const std::string& name);
// Reads the launch options and, when --show is given, opens the target 0.5 s after the title first appears
// (it makes the Director when the platform has not yet).
void installShowOption();
