#pragma once
// The fields of the headless driver's dump for what is on screen around play: "title" (the stage shown, the
// stencil), "gift" (the boost offer's switches and balloon) and "liveRefs" (engine objects alive).

void registerSceneDumpFields();
