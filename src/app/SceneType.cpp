/*
 * Maps scene types to fixed names; a value outside the enum reads NONE.
 */
#include "app/SceneType.h"

const char* sceneTypeName(SceneType type) {
  switch (type) {
    case SceneType::SPLASH: return "SPLASH";
    case SceneType::MAIN: return "MAIN";
    case SceneType::GAME: return "GAME";
    case SceneType::NONE: break;
  }
  return "NONE";
}
