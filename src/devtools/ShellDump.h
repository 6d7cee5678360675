#pragma once
// The shell's fields of the headless driver's dump: "scene" and the scene manager's flags, "screenTouchLocked",
// "store", "audio", and the clipper of the title and the gift balloon (added to the "title" and "gift" objects).

void registerShellDumpProviders();
