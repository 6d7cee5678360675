#pragma once
// The headless driver's game fields and commands: "game", "popups" and "render" in the dump, `trace` (drag
// finger 0 along the line), `startgame` (from launch to a running game, tapping the title) and `autoplay` (run
// --autoplay to its end). Also starts the autoplayer when the launch options ask for it.

void registerGameDriverExtensions();
