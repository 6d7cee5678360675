#pragma once
// The shell's fields of the headless driver's dump: "scene", "screenTouchLocked", "store" and "audio".

void registerShellDumpProviders();
// The fields of the screens around play: "title", "gift" and "liveRefs".
void registerAroundDumpFields();
