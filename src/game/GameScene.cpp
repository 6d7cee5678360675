/*
 * Connects the play screen to the game bus and decides what follows each outcome. init subscribes
 * before onEnter starts the game, so the scene hears the first events. A game over or a clear
 * arrives as an event, waits out a delay and opens a popup, whose buttons call back into
 * GameManager to restart the stage or move on. After the last stage a notice leads to the title
 * through replaceScene, which ends the game and destroys the manager before switching.
 */
#include "game/GameScene.h"

#include <new>

#include "app/Constants.h"
#include "app/RemoveListeners.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "data/User.h"
#include "game/Database.h"
#include "game/GameEventListener.h"
#include "game/GameManager.h"
#include "game/GameView.h"
#include "game/GiftListener.h"
#include "game/GiftManager.h"
#include "game/GiftType.h"
#include "library/QMAudioEngine.h"
#include "plugins/QMAnalytics.h"
#include "popups/PopupManager.h"
#include "popups/ResultPopup.h"

GameScene* GameScene::create() {
  auto* scene = new (std::nothrow) GameScene();
  if (scene && scene->init()) {
    scene->autorelease();
    return scene;
  }
  // Also reached when init fails halfway; deleting null does nothing.
  delete scene;
  return nullptr;
}

bool GameScene::init() {
  if (!BaseScene::init()) return false;
  quelmar::QMAnalytics::setCurrentScreen(constants::SCREEN_GAME, "");

  gameView = GameView::create();
  if (!gameView) return false;
  addChild(gameView);
  // The manager holds a plain pointer; the scene graph keeps the view alive as a child.
  GameManager::getInstance()->setView(gameView);

  // The callbacks capture this scene unretained. Passing it as the target lets the shared clean-up
  // find and remove them before the scene goes.
  auto* listener = GameEventListener::create(this);
  listener->onGameEnter = [this] { onGameEnter(); };
  listener->onGameReset = [this] { onGameReset(); };
  listener->onGameResume = [this] { onGameResume(); };
  listener->onBoostEnd = [this] { onBoostEnd(); };
  listener->onGamePause = [this] { onGamePause(); };
  listener->onBoostStart = [this] { onBoostStart(); };
  listener->onGameOver = [this] { onGameOver(); };
  listener->onStageClear = [this](const StageData& stage) { onStageClear(stage); };
  GameManager::getEventDispatcher()->addListener(listener);
  // A boost reward rebuilds the play screen and hands the item to the new game manager.
  auto* gift = GiftListener::create();
  gift->setTarget(this);
  gift->onGiftRewarded = [this](const GiftRewardItem& item) {
    // Other gift types are ignored here. The item travels with the scene request because the
    // current manager, and any gifts it holds, is destroyed on the way.
    if (item.type == GiftType::BOOST) replaceScene(SceneType::GAME, {item});
  };
  GiftManager::getInstance()->addListener(gift);
  return true;
}

// The order matters: onGameEnter announces the visit, setStage picks the stage after the clamped
// cleared one, and onGameStart then announces that stage. Starting first would send out stage 1
// from the manager's constructor.
void GameScene::onEnter() {
  BaseScene::onEnter();
  // A scene re-entering after a transition must not start a second game.
  if (started) return;
  started = true;
  GameManager::onGameEnter();
  auto* database = Database::getInstance();
  GameManager::getInstance()->setStage(database->getStageAfter(database->clampClearStage(User::getClearStage())).stage);
  GameManager::onGameStart();
}

void GameScene::onEnterTransitionDidFinish() {
  BaseScene::onEnterTransitionDidFinish();
  QMAudioEngine::playBGM(constants::SOUND_BGM_02, true);
}

// A game already paused stays as it is, because onGamePause returns when PAUSED is set.
bool GameScene::onApplicationEnterBackground() {
  GameManager::onGamePause();
  return true;
}

bool GameScene::onApplicationEnterForeground() {
  GameManager::onGameResume();
  return true;
}

bool GameScene::onBackKeyReleased() { return BaseScene::onBackKeyReleased(); }

void GameScene::onClick(engine::Node* node) {
  if (node && node->getTag() == TAG_RESTART) GameManager::onGameRestart();
}

// The exit event needs the manager and its listeners, so it goes out before the manager is
// destroyed. The game hook of the listener clean-up checks for a null manager and so does not
// create a new one.
void GameScene::replaceScene(SceneType type, const std::vector<GiftRewardItem>& items) {
  // The scene manager drops a request while a switch is under way; the game must then go on, manager and all.
  if (SceneManager::hasInstance() && SceneManager::getInstance()->isReplacing()) return;
  GameManager::onGameExit();
  GameManager::destroyInstance();
  removeListeners(this);
  BaseScene::replaceScene(type, items);
}

void GameScene::checkReview() {
  // Either condition is enough: 400 points in a first game, or a fifteenth play with no points.
  if (GameManager::getInstance()->getScore() >= 400 || GameManager::getPlayCount() >= 15) User::checkReview(0.5f);
}

void GameScene::onGameEnter() { quelmar::QMAnalytics::setCurrentScreen(constants::SCREEN_GAME, ""); }

// A new round clears a touch lock left by a pause or a boost.
void GameScene::onGameReset() { setSceneTouchLocked(false); }

void GameScene::onGameResume() { setSceneTouchLocked(false); }

void GameScene::onBoostEnd() { setSceneTouchLocked(false); }

void GameScene::onGamePause() { setSceneTouchLocked(true); }

void GameScene::onBoostStart() { setSceneTouchLocked(true); }

// The popup waits one second after the game over. Retry replays the current stage; skip records it
// as cleared and moves on.
void GameScene::onGameOver() {
  QMDirector::postDelayed(
      this,
      [this] {
        auto* popup = ResultPopup::create(GameResult::FAIL);
        if (!popup) return;
        popup->setOnRetryListener([popup] {
          popup->dismissWithAction(nullptr);
          GameManager::onStageRestart();
        });
        popup->setOnSkipListener([this, popup] {
          popup->dismissWithAction(nullptr);
          const bool last = isLastStage(GameManager::getInstance()->getCurrentStage());
          // A skip sends no clear event, so this scene's onStageClear does not run and no clear
          // popup opens; the branch below has to choose the way on.
          GameManager::onStageClear(true);
          // A skipped last stage ends the game as a cleared one does; there is no next customer to slide in.
          if (last) {
            showLastStageNotice();
          } else {
            GameManager::onMoveNextStage();
          }
        });
        // Added to the scene that is current when the delay ends.
        if (auto* scene = SceneManager::getScene()) scene->addChild(popup, Z_RESULT_POPUP);
      },
      GAME_OVER_POPUP_DELAY, true);
}

bool GameScene::isLastStage(const StageData& stage) {
  return stage.stage == Database::getInstance()->getLastStage().stage;
}

// Both paths are delayed: 2 seconds before the last-stage notice, 1.5 seconds before the clear
// popup with its next-stage button.
void GameScene::onStageClear(const StageData& stage) {
  if (isLastStage(stage)) {
    QMDirector::postDelayed(
        this, [this] { showLastStageNotice(); }, LAST_STAGE_NOTICE_DELAY, true);
  } else {
    QMDirector::postDelayed(
        this, [this] { showClearResult(); }, CLEAR_POPUP_DELAY, true);
  }
}

void GameScene::showClearResult() {
  auto* popup = ResultPopup::create(GameResult::CLEAR);
  if (!popup) return;
  popup->setOnNextStageListener([popup] {
    popup->dismissWithAction(nullptr);
    // Progress was already saved by GameManager::onStageClear, before its event led here, so this
    // only moves on.
    GameManager::onMoveNextStage();
  });
  if (auto* scene = SceneManager::getScene()) scene->addChild(popup, Z_RESULT_POPUP);
}

void GameScene::showLastStageNotice() {
  BasePopup* notice = PopupManager::show(PopupType::UPDATE_COMING_SOON, -1);
  if (!notice) {
    // No notice can be built yet: go straight back to the title.
    replaceScene(SceneType::MAIN, {});
    return;
  }
  notice->setOnDismissListener([this](engine::Node*) {
    // Leave after the dismissal has finished with the popup.
    QMDirector::postDelayed(
        this, [this] { replaceScene(SceneType::MAIN, {}); }, 0, false);
  });
}
