#pragma once
// The game's fields of the headless driver's dump, outside the play screen (GameDriver adds those with its
// commands): "scene" and the scene manager's flags, "screenTouchLocked", "store", "audio", "title" (the stage shown,
// the stencil, the clipper), "gift" (the boost offer's switches and balloon) and "liveRefs" (engine objects alive).

void registerDumpFields();
