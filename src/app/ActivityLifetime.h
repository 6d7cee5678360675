#pragma once
// The game as the activity platform starts and ends it (engine/platform/java/activity/ActivityHost.h): the
// application object, which runs startUp() when the surface first has a size and shutDown() when it goes; what
// shutDown() leaves for whoever made it; the design resolution again when the surface changes shape.

#include "engine/platform/java/activity/ActivityHost.h"

engine::java::activity::GameLifetime activityLifetime();
