#pragma once
// The headless driver's commands that change one node of the running scene, found by the tags of its ancestors
// from the scene down ("10/11": the child tagged 11 of the scene's child tagged 10): `hide PATH`, `show PATH` and
// `nudge PATH DX DY` (moved by DX, DY points). For tests that must see a picture with one layer missing or out of
// place, and for looking at a screen without one of its parts.

void registerNodeCommands();
