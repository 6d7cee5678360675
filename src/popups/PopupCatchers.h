#pragma once
// The touch catchers of a popup with a panel: a full-window one that reacts to a tap outside the panel, and
// above it a blocker of the panel's anchor, position and size that takes taps on the panel so they do not
// reach the first. Both are added to the popup node itself (below its content view).

#include <functional>

namespace engine {
class Node;
}

// Returns the outside catcher (null when it could not be made).
engine::Node* addOutsideTapCatchers(engine::Node* popup, const engine::Node* panel,
                                    const std::function<void()>& onOutsideTap);
