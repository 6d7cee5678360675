#include "app/ActivityLifetime.h"

#include <memory>

#include "app/AppDelegate.h"
#include "app/Lifetime.h"
#include "data/ReviewHelper.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"
#include "popups/PopupManager.h"

engine::java::activity::GameLifetime activityLifetime() {
  engine::java::activity::GameLifetime lifetime;
  lifetime.makeApplication = [] { return std::make_unique<AppDelegate>(); };
  // As the desktop launcher lets them go at exit.
  lifetime.releaseGame = [] {
    quelmar::ReviewHelper::destroyInstance();
    PopupManager::destroyInstance();
    quelmar::AdsHelper::destroyInstance();
    quelmar::PluginManager::destroyInstance();
  };
  lifetime.surfaceResized = [] { fitDesignResolution(); };
  return lifetime;
}
