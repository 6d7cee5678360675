#pragma once
// The shell's fields of the headless driver's dump: "scene", "screenTouchLocked", "store" and "audio".

void registerShellDumpProviders();
