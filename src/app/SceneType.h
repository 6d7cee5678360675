#pragma once
// The scenes the program switches between. Value 1 is not used.

enum class SceneType { NONE = 0, SPLASH = 2, MAIN = 3, GAME = 4 };

// "NONE", "SPLASH", "MAIN", "GAME" (the headless dump and log lines).
const char* sceneTypeName(SceneType type);
