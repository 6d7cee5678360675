#pragma once
// Detaches an object from every event source of the program: its engine event listeners (when it is a node),
// the ads event dispatcher, the gift manager, the popup manager and, when a game manager exists, the game event
// bus. Scenes, popups and views call it on teardown.

namespace engine {
class Ref;
}  // namespace engine

void removeListeners(engine::Ref* object);
