#include "app/ActivityLifetime.h"

#include <memory>

#include "app/AppDelegate.h"
#include "app/Constants.h"
#include "app/Lifetime.h"

engine::java::activity::GameLifetime activityLifetime() {
  engine::java::activity::GameLifetime lifetime;
  lifetime.makeApplication = [] { return std::make_unique<AppDelegate>(); };
  // The first file the start-up reads: without it the assets are not there at all.
  lifetime.requiredAsset = constants::PLUGIN_CONFIG_FILE;
  // As the desktop launcher lets them go at exit.
  lifetime.releaseGame = [] { releaseServices(); };
  lifetime.surfaceResized = [] { fitDesignResolution(); };
  return lifetime;
}
