/*
 * Keeps the running actions of each node and steps them once per update. A node gets an entry with
 * its first action, and the entry is found through _index or in order through _targets, so both
 * must change together. Removal has two phases: an action is marked and stopped at once, then
 * sweep() erases and releases it, which waits until the end of the pass if an update is running.
 * The manager holds one retain on each action entry and one on each node that has an entry.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::TargetEntry* ActionManager::find(Node* target) {
  auto it = _index.find(target);
  return it == _index.end() ? nullptr : it->second;
}

const ActionManager::TargetEntry* ActionManager::find(Node* target) const {
  auto it = _index.find(target);
  return it == _index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log::warn("ActionManager::addAction: action or target is null");
    return;
  }
  TargetEntry* entry = find(target);
  if (!entry) {
    entry = new TargetEntry();
    entry->target = target;
    // The paused argument counts just for a new entry; a node that already has one keeps its
    // current state.
    entry->paused = paused;
    target->retain();
    _targets.push_back(entry);
    _index[target] = entry;
  }
  // Entries marked removed are ignored, so an action stopped earlier in the same pass can be added
  // again. The new entry takes its own retain, and the sweep releases the old one.
  for (const Entry& e : entry->actions) {
    if (e.action == action && !e.removed) {
      log::warn("ActionManager::addAction: the action is already running");
      return;
    }
  }
  action->retain();
  // A held action is started now but not stepped in the current pass. If action 0 of a node adds
  // another at index 1, the loop in update() reaches index 1, skips it, and gives it its first dt
  // on the next update.
  const bool wait = _updating || _holdingNew;
  entry->actions.push_back(Entry{action, false, wait});
  if (wait) _addedDuringUpdate = true;
  action->startWithTarget(target);
}

void ActionManager::markRemoved(TargetEntry& entry, size_t index) {
  Entry& e = entry.actions[index];
  if (e.removed) return;
  // Set before stop() so that a removal called from inside stop() returns early instead of
  // stopping the action twice.
  e.removed = true;
  _needsSweep = true;
  e.action->stop();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (TargetEntry* entry : _targets) {
    for (size_t i = 0; i < entry->actions.size(); ++i) {
      if (entry->actions[i].action == action && !entry->actions[i].removed) {
        markRemoved(*entry, i);
        if (!_updating) sweep();
        return;
      }
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  TargetEntry* entry = find(target);
  if (!entry) return;
  // The size is read again on each round, so an action that stop() adds to this node is removed
  // too.
  for (size_t i = 0; i < entry->actions.size(); ++i) markRemoved(*entry, i);
  if (!_updating) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  TargetEntry* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (!entry->actions[i].removed && entry->actions[i].action->getTag() == tag) {
      // One call removes the first match; others with the same tag keep running.
      markRemoved(*entry, i);
      break;
    }
  }
  if (!_updating) sweep();
}

void ActionManager::removeAllActions() {
  for (size_t t = 0; t < _targets.size(); ++t) {
    for (size_t i = 0; i < _targets[t]->actions.size(); ++i) markRemoved(*_targets[t], i);
  }
  if (!_updating) sweep();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
  const TargetEntry* entry = find(target);
  if (!entry) return nullptr;
  for (const Entry& e : entry->actions) {
    if (!e.removed && e.action->getTag() == tag) return e.action;
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
  const TargetEntry* entry = find(target);
  if (!entry) return 0;
  return static_cast<size_t>(
      std::count_if(entry->actions.begin(), entry->actions.end(), [](const Entry& e) { return !e.removed; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t count = 0;
  for (const TargetEntry* entry : _targets) count += getNumberOfRunningActionsInTarget(entry->target);
  return count;
}

// The flag lives in the entry, so pausing a node without actions does nothing, and the state is
// lost when its last action is swept.
void ActionManager::pauseTarget(Node* target) {
  if (TargetEntry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (TargetEntry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
  const TargetEntry* entry = find(target);
  return entry && entry->paused;
}

void ActionManager::update(float dt) {
  _updating = true;
  // Nodes added during the pass lie beyond this count and wait for the next update. Indices below
  // it stay valid because sweeping is put off while _updating is set.
  size_t targetCount = _targets.size();
  for (size_t t = 0; t < targetCount; ++t) {
    TargetEntry* entry = _targets[t];
    for (size_t i = 0; i < entry->actions.size(); ++i) {
      // Entries are re-read by index each time: an action may add actions to this target.
      if (entry->paused) break;
      if (entry->actions[i].removed || entry->actions[i].addedDuringUpdate) continue;
      Action* action = entry->actions[i].action;
      action->step(dt);
      // The removed check comes first because step() may have removed the action itself. Its
      // pointer is still valid, as the release waits for the sweep.
      if (!entry->actions[i].removed && action->isDone()) markRemoved(*entry, i);
    }
  }
  _updating = false;
  _holdingNew = false;
  if (_addedDuringUpdate) {
    _addedDuringUpdate = false;
    for (TargetEntry* entry : _targets) {
      for (Entry& e : entry->actions) e.addedDuringUpdate = false;
    }
  }
  sweep();
}

void ActionManager::sweep() {
  if (!_needsSweep) return;
  // Cleared first, so that a removal made by a destructor below can set it again and run its own
  // nested sweep.
  _needsSweep = false;
  // Releasing can destroy targets and actions whose destructors call back in: unhook everything first.
  std::vector<Action*> deadActions;
  std::vector<Node*> deadTargets;
  for (TargetEntry* entry : _targets) {
    auto& actions = entry->actions;
    for (const Entry& e : actions) {
      if (e.removed) deadActions.push_back(e.action);
    }
    actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Entry& e) { return e.removed; }),
                  actions.end());
  }
  for (auto it = _targets.begin(); it != _targets.end();) {
    TargetEntry* entry = *it;
    if (entry->actions.empty()) {
      _index.erase(entry->target);
      deadTargets.push_back(entry->target);
      delete entry;
      it = _targets.erase(it);
    } else {
      ++it;
    }
  }
  // The lists are local and the entries already gone, so calls back into the manager see a
  // consistent state. Adding an action to a node listed here creates a new entry with a new
  // retain.
  for (Action* action : deadActions) action->release();
  for (Node* target : deadTargets) target->release();
}

}  // namespace engine
