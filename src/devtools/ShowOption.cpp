#include "devtools/ShowOption.h"

#include "app/CommonLoadingBar.h"
#include "app/SceneManager.h"
#include "data/User.h"
#include "engine/base/Log.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "game/Database.h"
#include "game/GiftManager.h"
#include "popups/PausePopup.h"
#include "popups/PopupManager.h"
#include "popups/ReviewPopup.h"
#include "popups/StageClearPopup.h"

namespace {

constexpr const char* SCHEDULE_KEY = "SHOW_OPTION";
constexpr float OPEN_DELAY_SECONDS = 0.5f;
// The scheduler needs a target; this one lives for the whole process.
int scheduleTarget = 0;

}  // namespace

const std::vector<std::string>& showOptionNames() {
  static const std::vector<std::string> names{"pause",       "stage_clear", "review", "gift",    "gift_box",
                                              "loading_bar", "credit",      "update", "setting", "exit"};
  return names;
}

bool openShowTarget(const std::string& name) {
  engine::Scene* scene = SceneManager::getScene();
  if (!scene) return false;
  if (name == "pause") {
    auto* popup = PausePopup::create();
    if (!popup) return false;
    popup->setOnClickMenuListener([popup](PausePopup::Tag tag) {
      if (tag == PausePopup::GO_BACK) popup->dismissWithAction(BasePopup::Callback());
    });
    scene->addChild(popup, 1000);
  } else if (name == "stage_clear") {
    // The stage the game would start next, from the saved progress held to the content; with every stage
    // cleared there is no next one, so the last stage is shown.
    auto* database = Database::getInstance();
    StageData stage = database->getStageAfter(database->clampClearStage(User::getClearStage()));
    if (stage.stage == 0) stage = database->getLastStage();
    auto* popup = StageClearPopup::create(stage);
    if (!popup) return false;
    popup->setOnNextListener([popup] { popup->dismissWithAction(BasePopup::Callback()); });
    scene->addChild(popup, 1000);
  } else if (name == "review") {
    // The review rules hold the prompt back on a fresh install; for viewing it opens regardless, and "go" only
    // closes it.
    if (!User::checkReview(0)) ReviewPopup::openOnRunningScene([] {});
  } else if (name == "gift") {
    GiftManager::getInstance()->showPopup(GiftType::BOOST);
  } else if (name == "gift_box") {
    GiftManager::getInstance()->addGiftBox(GiftType::BOOST);
  } else if (name == "loading_bar") {
    if (auto* bar = CommonLoadingBar::create()) bar->show(nullptr, GiftManager::Z_LOADING_BAR);
  } else if (name == "credit") {
    PopupManager::show(PopupType::CREDIT, -1);
  } else if (name == "update") {
    PopupManager::show(PopupType::UPDATE_COMING_SOON, -1);
  } else if (name == "setting") {
    PopupManager::show(PopupType::SETTING, -1);
  } else if (name == "exit") {
    PopupManager::show(PopupType::EXIT_APP, -1);
  } else {
    engine::log::warn("--show: unknown name '%s'", name.c_str());
    return false;
  }
  return true;
}

void installShowOption() {
  const std::string name = engine::launchOptions().show;
  if (name.empty()) return;
  bool known = false;
  for (const auto& entry : showOptionNames()) known = known || entry == name;
  if (!known) {
    std::string list;
    for (const auto& entry : showOptionNames()) list += (list.empty() ? "" : ", ") + entry;
    engine::log::warn("--show: unknown name '%s' (one of: %s); nothing is opened", name.c_str(), list.c_str());
    return;
  }
  auto* scheduler = engine::Director::getInstance()->getScheduler();
  // Waits for the title, then for the title's own start-up, and opens the target once.
  scheduler->schedule(
      [name, waited = 0.0f](float dt) mutable {
        if (SceneManager::getSceneType() != SceneType::MAIN) return;
        waited += dt;
        if (waited < OPEN_DELAY_SECONDS) return;
        engine::Director::getInstance()->getScheduler()->unschedule(SCHEDULE_KEY, &scheduleTarget);
        openShowTarget(name);
      },
      &scheduleTarget, 0, false, SCHEDULE_KEY);
}
