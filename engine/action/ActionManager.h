#pragma once
// Runs the actions of every node, once per frame. Targets are retained while they have actions, and actions
// are retained while they run. Actions may be added or removed while update() runs (a running action may even
// remove its own target from the tree): removed actions are stopped at once and swept after the pass, and
// added actions first step on the next update. Between beginFrame() and update() (the frame's queued tasks and
// scheduled callbacks) added actions also wait for the next frame, so a delay of T seconds ends T seconds after
// it started wherever it was started from.

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts the action on the target. A paused action waits until resumeTarget().
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, Node* target) const;
  size_t getNumberOfRunningActionsInTarget(Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(Node* target) const;

  // Actions added from now until the next update() take their first step on the update after it.
  void beginFrame() { _holdingNew = true; }
  void update(float dt);

private:
  struct Entry {
    Action* action = nullptr;  // retained
    bool removed = false;
    bool addedDuringUpdate = false;
  };
  struct TargetEntry {
    Node* target = nullptr;  // retained while the entry exists
    std::vector<Entry> actions;
    bool paused = false;
  };

  TargetEntry* find(Node* target);
  const TargetEntry* find(Node* target) const;
  void markRemoved(TargetEntry& entry, size_t index);
  void sweep();

  std::vector<TargetEntry*> _targets;  // in the order first seen, for a stable update order
  std::unordered_map<Node*, TargetEntry*> _index;
  bool _updating = false;
  bool _needsSweep = false;
  // Whether an action was added during the current update, so the pass has flags to clear afterwards.
  bool _addedDuringUpdate = false;
  // Set by beginFrame() until the end of the next update().
  bool _holdingNew = false;
};

}  // namespace engine
