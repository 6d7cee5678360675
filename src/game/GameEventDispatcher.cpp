/*
 * Keeps a retained list of listeners and calls the matching callback of each when a game event is
 * sent. Events take one of two routes: a live walk over the list itself, where a removal takes
 * effect at once, or a walk over a copy, where it takes effect from the next event. Handlers may
 * add, remove or dispatch again in either. A removal during a live walk only empties its slot, and
 * the outermost walk sweeps the empty slots when it ends.
 */
#include "game/GameEventDispatcher.h"

#include <algorithm>

// Null and duplicates are ignored, so a listener gets each event once. One removed and added again
// during a live walk goes to the end of the list, as its old slot is already empty.
void GameEventDispatcher::addListener(GameEventListener* listener) {
  if (!listener) return;
  for (const auto& entry : listeners) {
    if (entry.get() == listener) return;
  }
  listeners.emplace_back(listener);
}

void GameEventDispatcher::removeListener(GameEventListener* listener) {
  if (!listener) return;
  auto it = std::find_if(listeners.begin(), listeners.end(),
                         [listener](const auto& entry) { return entry.get() == listener; });
  if (it == listeners.end()) return;
  // If A, B and C are listed and A removes itself in its handler, erasing would shift B to index 0
  // and the walk would go on with C. Emptying the slot keeps B at index 1.
  if (liveDepth > 0) {
    // A live walk is in progress: leave a hole so its indices stay valid.
    it->reset();
    needsSweep = true;
    return;
  }
  listeners.erase(it);
}

// Matches are collected first, because removing while looping over the list would invalidate the
// loop. The collected references also keep each listener alive until its removal is done.
void GameEventDispatcher::removeListener(engine::Ref* target) {
  if (!target) return;
  std::vector<engine::RefPtr<GameEventListener>> snapshot = listeners;
  std::vector<engine::RefPtr<GameEventListener>> matching;
  for (const auto& entry : snapshot) {
    if (entry && entry->getTarget() == target) matching.push_back(entry);
  }
  snapshot.clear();
  for (const auto& entry : matching) removeListener(entry.get());
}

void GameEventDispatcher::removeListeners(const std::vector<GameEventListener*>& list) {
  for (GameEventListener* listener : list) {
    if (listener) removeListener(listener);
  }
}

// The member is a callback field, and listeners that left it unset are skipped. A listener removed
// by an earlier handler in the same walk is not called.
template <class Member, class... Args>
void GameEventDispatcher::dispatchLive(Member member, const Args&... args) {
  ++liveDepth;
  // Listeners added by a handler land past `count` and wait for the next dispatch.
  const size_t count = listeners.size();
  for (size_t i = 0; i < count && i < listeners.size(); ++i) {
    // Held for the call, so a handler may remove its own listener.
    engine::RefPtr<GameEventListener> listener = listeners[i];
    if (listener && (listener.get()->*member)) (listener.get()->*member)(args...);
  }
  // A handler may dispatch another event: the inner walk brings the depth from 2 to 1 and leaves
  // the holes, since the outer one still uses its indices. Only the drop to 0 sweeps.
  if (--liveDepth == 0 && needsSweep) {
    needsSweep = false;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [](const auto& entry) { return !entry; }),
                    listeners.end());
  }
}

// Leaves the depth alone, so a removal by a handler can erase from the list at once. The removed
// listener still receives this event. Holes are filtered out because this may run inside a live
// walk.
template <class Member, class... Args>
void GameEventDispatcher::dispatchSnapshot(Member member, const Args&... args) {
  // The copy retains every listener, so one removed by a handler lives until the dispatch ends.
  std::vector<engine::RefPtr<GameEventListener>> snapshot;
  snapshot.reserve(listeners.size());
  for (const auto& entry : listeners) {
    if (entry) snapshot.push_back(entry);
  }
  for (const auto& listener : snapshot) {
    if (listener.get()->*member) (listener.get()->*member)(args...);
  }
}

void GameEventDispatcher::dispatchOnGameEnter() { dispatchLive(&GameEventListener::onGameEnter); }
void GameEventDispatcher::dispatchOnGameExit() { dispatchLive(&GameEventListener::onGameExit); }
void GameEventDispatcher::dispatchOnGameReset() { dispatchLive(&GameEventListener::onGameReset); }
void GameEventDispatcher::dispatchOnGameStart() { dispatchLive(&GameEventListener::onGameStart); }
void GameEventDispatcher::dispatchOnGameRestart() { dispatchLive(&GameEventListener::onGameRestart); }
void GameEventDispatcher::dispatchOnGamePause() { dispatchLive(&GameEventListener::onGamePause); }
void GameEventDispatcher::dispatchOnGameResume() { dispatchLive(&GameEventListener::onGameResume); }
// Game over, continue, result and the stage events go through the copy, so every listener present
// at the start hears them even if a handler removes it meanwhile.
void GameEventDispatcher::dispatchOnGameOver() { dispatchSnapshot(&GameEventListener::onGameOver); }
void GameEventDispatcher::dispatchOnGameContinue() { dispatchSnapshot(&GameEventListener::onGameContinue); }
void GameEventDispatcher::dispatchOnGameResult() { dispatchSnapshot(&GameEventListener::onGameResult); }
void GameEventDispatcher::dispatchOnBoostStart() { dispatchLive(&GameEventListener::onBoostStart); }
void GameEventDispatcher::dispatchOnBoosting() { dispatchLive(&GameEventListener::onBoosting); }
void GameEventDispatcher::dispatchOnBoostEnd() { dispatchLive(&GameEventListener::onBoostEnd); }
// The record is passed on by reference and must outlive the dispatch.
void GameEventDispatcher::dispatchOnStageChanged(const StageData& stage) {
  dispatchSnapshot(&GameEventListener::onStageChanged, stage);
}
void GameEventDispatcher::dispatchOnStageRestart(const StageData& stage) {
  dispatchSnapshot(&GameEventListener::onStageRestart, stage);
}
void GameEventDispatcher::dispatchOnStageClear(const StageData& stage) {
  dispatchSnapshot(&GameEventListener::onStageClear, stage);
}
void GameEventDispatcher::dispatchOnMoveNextStage(const StageData& stage) {
  dispatchSnapshot(&GameEventListener::onMoveNextStage, stage);
}
void GameEventDispatcher::dispatchOnMoveNextStageFinished(const StageData& stage) {
  dispatchSnapshot(&GameEventListener::onMoveNextStageFinished, stage);
}
void GameEventDispatcher::dispatchOnScoreChanged(int score) { dispatchLive(&GameEventListener::onScoreChanged, score); }
