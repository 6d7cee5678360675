#pragma once
// The headless driver's game fields and commands: "game", "popups" and "render" in the dump, `trace` (drag
// finger 0 along the line) and `autoplay` (run --autoplay to its end). Also starts the autoplayer when the
// launch options ask for it.

void registerGameDriverExtensions();
