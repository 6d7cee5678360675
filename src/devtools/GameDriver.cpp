/*
 * Extends the headless driver's dump with live game state and gives scripts commands that play the
 * game. The dump functions read the current view, the popups and the renderer at the moment of the
 * dump, and leave out the game and render objects when there is nothing to read. The commands
 * block: they pump frames through the driver until their goal or a frame bound is reached, and
 * report failure by returning false with a message. A trace moves the finger itself, while
 * autoplay and soak only advance frames and watch the counters of the shared AutoPlayer.
 */
#include "devtools/GameDriver.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "devtools/AutoPlayer.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/Customer.h"
#include "game/GameManager.h"
#include "game/GameTimer.h"
#include "game/GameView.h"
#include "game/LineTracer.h"
#include "game/StageProgressBar.h"
#include "library/QMNodeUtils.h"
#include "popups/PopupManager.h"

namespace {

using Allocator = rapidjson::Document::AllocatorType;

// Points per second. It equals AutoPlayer::DEFAULT_SPEED but is a separate constant, so changing
// one leaves the other as it was.
constexpr float DEFAULT_TRACE_SPEED = 450.0f;
// How long trace waits for the play field to take touches (tutorial, line fade-in, popups).
constexpr int READY_WAIT_FRAMES = 600;
// Frames a trace may take at most (long lines at low speed still end).
constexpr int TRACE_FRAME_LIMIT = 60 * 600;
// How long startgame waits for the play screen (splash, consent, title).
constexpr int START_WAIT_FRAMES = 60 * 60;

// The state is a set of bits, so several names can appear at once, in the table's order whatever
// order the bits were set in.
rapidjson::Value stateNames(uint32_t state, Allocator& allocator) {
  static const std::pair<uint32_t, const char*> flags[] = {
      {GameState::IDLE, "IDLE"},       {GameState::ENTERED, "ENTERED"},     {GameState::EXITED, "EXITED"},
      {GameState::PLAYING, "PLAYING"}, {GameState::PAUSED, "PAUSED"},       {GameState::BOOSTING, "BOOSTING"},
      {GameState::OVER, "OVER"},       {GameState::CONTINUED, "CONTINUED"}, {GameState::RESULT, "RESULT"},
  };
  rapidjson::Value names(rapidjson::kArrayType);
  for (const auto& [flag, name] : flags) {
    // StringRef keeps only the pointer, which is enough because the names are string literals; a
    // name built at run time would have to be copied.
    if (state & flag) names.PushBack(rapidjson::StringRef(name), allocator);
  }
  return names;
}

// The length of the path trace follows along the line: built once per line, since every expect reads the state.
float tracedLength(const std::vector<engine::Vec2>& points) {
  static std::vector<engine::Vec2> built;
  static float length = 0;
  // Compares the points themselves, so a new line is noticed even when it reuses the same vector.
  // An empty line equals the initial cache and gives 0 without a build.
  if (points != built) {
    LineTracer tracer;
    tracer.build(points);
    built = points;
    length = tracer.getLength();
  }
  return length;
}

void addGameFields(rapidjson::Value& object, Allocator& allocator) {
  GameView* view = AutoPlayer::currentView();
  // Off the play screen the "game" key is missing altogether, so a script can tell that case from
  // a game that is idle.
  if (!view) return;
  GameManager* manager = GameManager::getInstance();
  Customer* customer = view->getCustomer();
  const HaircutPoints& points = customer->getPoints();
  rapidjson::Value game(rapidjson::kObjectType);
  game.AddMember("state", stateNames(manager->getState(), allocator), allocator);
  game.AddMember("stage", manager->getStage().stage, allocator);
  game.AddMember("progress", static_cast<double>(points.getProgressPercentage()), allocator);
  game.AddMember("linePoints", static_cast<uint64_t>(points.getLinePoints().size()), allocator);
  game.AddMember("lineLength", static_cast<double>(tracedLength(points.getLinePoints())), allocator);
  game.AddMember("missionPoints", static_cast<uint64_t>(points.getMissionPointCount()), allocator);
  engine::Vec2 next;
  if (points.getFirstMissionPoint(next)) {
    rapidjson::Value at(rapidjson::kArrayType);
    at.PushBack(static_cast<double>(next.x), allocator).PushBack(static_cast<double>(next.y), allocator);
    game.AddMember("nextPoint", at, allocator);
  } else {
    // A default Value is JSON null: the key stays in place when no mission point is left.
    game.AddMember("nextPoint", rapidjson::Value(), allocator);
  }
  // In world coordinates, written as x, y, width, height.
  const engine::Rect box = QMNodeUtils::getBoundingBoxInWorld(customer->getHair(), 1.0f, 1.0f);
  rapidjson::Value hairBox(rapidjson::kArrayType);
  hairBox.PushBack(static_cast<double>(box.origin.x), allocator)
      .PushBack(static_cast<double>(box.origin.y), allocator)
      .PushBack(static_cast<double>(box.size.width), allocator)
      .PushBack(static_cast<double>(box.size.height), allocator);
  game.AddMember("hairBox", hairBox, allocator);
  game.AddMember("touchLocked", view->isTouchLocked(), allocator);
  game.AddMember("cutting", view->isCutting(), allocator);
  game.AddMember("stageCleared", view->isStageCleared(), allocator);
  game.AddMember("clipper", engine::HeadlessDriver::nodeFields(view->getClipper(), allocator), allocator);
  rapidjson::Value progressBar(rapidjson::kObjectType);
  progressBar.AddMember("percentage", static_cast<double>(view->getProgressBar()->getPercentage()), allocator);
  progressBar.AddMember("visible", view->getProgressBar()->isVisible(), allocator);
  game.AddMember("progressBar", progressBar, allocator);
  GameTimer* clock = view->getTimer();
  rapidjson::Value timer(rapidjson::kObjectType);
  timer.AddMember("elapsed", static_cast<double>(clock->getElapsedTime()), allocator);
  timer.AddMember("limit", static_cast<double>(clock->getTimeLimit()), allocator);
  timer.AddMember("percentage", static_cast<double>(clock->getTimeGauge()->getPercentage()), allocator);
  timer.AddMember("visible", clock->isVisible(), allocator);
  game.AddMember("timer", timer, allocator);
  // Tells whether the tutorial node is attached, not whether it is visible.
  game.AddMember("tutorial", view->getChildByTag(GameView::TAG_TUTORIAL) != nullptr, allocator);
  // Passing the allocator makes rapidjson copy the text, so the dump does not depend on the
  // customer's string staying alive.
  game.AddMember("customer", rapidjson::Value(customer->getCustomerData().customerId.c_str(), allocator), allocator);
  game.AddMember("resultCount", manager->getResultCount(), allocator);
  game.AddMember("continueCount", manager->getContinueCount(), allocator);
  object.AddMember("game", game, allocator);
}

void addPopupFields(rapidjson::Value& object, Allocator& allocator) {
  rapidjson::Value list(rapidjson::kArrayType);
  // Asked before getInstance, so a dump taken without a popup manager simply lists none; the
  // "popups" array itself is present either way.
  if (PopupManager::hasInstance()) {
    for (const auto& popup : PopupManager::getInstance()->getPopups()) {
      rapidjson::Value entry(rapidjson::kObjectType);
      entry.AddMember("type", rapidjson::StringRef(popupTypeName(popup->getType())), allocator);
      entry.AddMember("visible", popup->isVisible(), allocator);
      entry.AddMember("z", popup->getLocalZOrder(), allocator);
      list.PushBack(entry, allocator);
    }
  }
  object.AddMember("popups", list, allocator);
}

void addRenderFields(rapidjson::Value& object, Allocator& allocator) {
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  // A renderer named "null" has its statistics left out rather than reported as figures. The
  // std::string makes this a comparison of text, not of pointers.
  if (!renderer || std::string(renderer->getName()) == "null") return;
  const auto stats = renderer->getFrameStats();
  rapidjson::Value render(rapidjson::kObjectType);
  render.AddMember("drawCalls", stats.drawCalls, allocator);
  render.AddMember("quads", stats.quads, allocator);
  object.AddMember("render", render, allocator);
}

// A whole-token finite number ("nan", "inf" and values beyond the float range are refused).
bool parseNumber(const std::string& text, float* out) {
  double value = 0;
  // The range is checked before the cast, since converting a double beyond float's range is
  // undefined. NaN would pass this comparison, so refusing it rests on the script parser. On
  // failure the output is untouched.
  if (!engine::ScenarioScript::parseNumber(text, &value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    return false;
  }
  *out = static_cast<float>(value);
  return true;
}

// Presses at the line's start, moves one step per frame and lifts at the end. Success means that
// the stroke was made, not that the stage was cleared: a miss also returns true, so a script has
// to check the outcome in the dump.
bool traceCommand(engine::HeadlessDriver& driver, const std::vector<std::string>& args, std::string* error) {
  float speed = DEFAULT_TRACE_SPEED;
  float fraction = 1.0f;
  // Omitted arguments keep their defaults. The size tests come first in each condition, so no
  // missing argument is read.
  if (args.size() > 2 || (args.size() >= 1 && !parseNumber(args[0], &speed)) ||
      (args.size() == 2 && !parseNumber(args[1], &fraction)) || speed <= 0 || fraction <= 0 || fraction > 1) {
    *error = "trace takes [SPEED > 0] [0 < FRACTION <= 1], e.g. trace 450 0.5";
    return false;
  }
  // The stroke presses and releases finger 0 itself, which would cut short a touch the script is
  // still holding.
  if (driver.isFingerDown(0)) {
    *error = "trace: finger 0 is already down (release it first)";
    return false;
  }
  int waited = 0;
  while (!AutoPlayer::isReadyToCut() && waited < READY_WAIT_FRAMES) {
    driver.advanceFrames(1);
    ++waited;
  }
  GameView* view = AutoPlayer::currentView();
  // The view is fetched only after the wait, because the frames advanced may have changed the
  // scene. Readiness is tested again since the loop also ends when its frames run out.
  if (!view || !AutoPlayer::isReadyToCut()) {
    *error = "trace: the play field does not take a cut (no game scene, a popup or a lock); wait first";
    return false;
  }
  const HaircutPoints& points = view->getCustomer()->getPoints();
  LineTracer tracer;
  tracer.build(points.getLinePoints());
  if (tracer.isEmpty()) {
    *error = "trace: the stage has no line points";
    return false;
  }
  // Taken before the press, so that any later difference means a result arrived during this
  // stroke.
  const int resultsBefore = GameManager::getInstance()->getResultCount();
  const engine::Vec2 start = tracer.getStart();
  // The press gets a frame of its own, so the touch has begun before the first move is queued.
  driver.press(start.x, start.y, 0);
  driver.advanceFrames(1);
  // Distance covered per frame: with a frame of 1/60 s, 450 points per second gives steps of 7.5
  // points.
  const float step = speed * static_cast<float>(engine::HeadlessDriver::FRAME_SECONDS);
  for (int frame = 0; frame < TRACE_FRAME_LIMIT; ++frame) {
    // Fetched anew each time round, because the frame just advanced may have taken the play screen
    // away and left the old pointer dangling.
    view = AutoPlayer::currentView();
    // A miss or the clock ends the stroke; a clear does not (the stroke goes on to the line's end).
    if (!view || (GameManager::getInstance()->getResultCount() != resultsBefore && !view->isStageCleared())) break;
    // A part of the line: lift as soon as that part is cut. The whole line: draw the stroke to its end, as a
    // player does, so the stroke takes the line's length ÷ SPEED (the last points are cut a little before).
    const HaircutPoints& now = view->getCustomer()->getPoints();
    const size_t total = now.getLinePoints().size();
    // With 81 line points and a fraction of 0.5 the finger lifts once 41 are cleared, as 40 is
    // still below 40.5. Without the test for a total above 0, an empty line would count as
    // finished at once.
    if (fraction < 1 && total > 0 &&
        static_cast<float>(now.getClearedPoints().size()) >= fraction * static_cast<float>(total)) {
      break;
    }
    engine::Vec2 at;
    if (!tracer.advance(step, at)) break;
    driver.move(at.x, at.y, 0);
    driver.advanceFrames(1);
  }
  // Every way out of the loop comes through here, and the extra frame lets the game handle the
  // release. A finger left down would make the next trace refuse to start.
  driver.release(0);
  driver.advanceFrames(1);
  return true;
}

// Plays from launch to the first stage as a player would: waits through the splash and taps the title (once a
// second) until a game runs on the play screen.
bool startGameCommand(engine::HeadlessDriver& driver, const std::vector<std::string>& args, std::string* error) {
  if (!args.empty()) {
    *error = "startgame takes no arguments";
    return false;
  }
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  for (int frame = 1; frame <= START_WAIT_FRAMES; ++frame) {
    // Checked before any tap, so a game already running returns at once and is not touched.
    GameView* view = AutoPlayer::currentView();
    if (view && GameManager::getInstance()->hasState(GameState::PLAYING)) return true;
    // Taps fall on frames 60, 120 and so on, and only while the title is the current scene, so the
    // splash gets none.
    if (SceneManager::getSceneType() == SceneType::MAIN && frame % 60 == 0) {
      // A fresh install's consent form stays until answered: its OK comes first, as a player's would.
      const engine::Vec2 at = engine::java::host::ConsentHost::getInstance()->isShowing()
                                  ? engine::java::host::ConsentHost::okButtonPosition()
                                  : engine::Vec2(win.width * 0.5f, win.height * 0.5f);
      driver.press(at.x, at.y, 0);
      // Keeps press and release in separate frames. This frame is not counted by the loop, so a
      // wait with taps runs slightly longer than START_WAIT_FRAMES.
      driver.advanceFrames(1);
      driver.release(0);
    }
    driver.advanceFrames(1);
  }
  *error = "startgame: no game started within 60 s";
  return false;
}

// With a number it starts a new run; without one it waits for the run begun by the launch option.
bool autoplayCommand(engine::HeadlessDriver& driver, const std::vector<std::string>& args, std::string* error) {
  AutoPlayer* player = AutoPlayer::getInstance();
  if (!args.empty()) {
    double stages = 0;
    // Fractions such as 2.5 are refused, and the upper bound keeps the cast to int in range.
    if (args.size() > 1 || !engine::ScenarioScript::parseNumber(args[0], &stages) || stages < 1 ||
        stages != std::floor(stages) || stages > std::numeric_limits<int>::max()) {
      *error = "autoplay takes a whole number of stages above 0";
      return false;
    }
    player->start(static_cast<int>(stages));
  }
  // A run that has already finished is accepted too: the loop below is then skipped and its
  // outcome is reported.
  if (!player->isRunning() && !player->isDone()) {
    *error = "autoplay: nothing to play (give a number of stages, or launch with --autoplay N)";
    return false;
  }
  // Every stage ends by its clock at the latest; a generous bound keeps a broken game from running for ever.
  const long limit = static_cast<long>(player->getTarget()) * 60 * 180 + 60 * 30;
  // For 3 stages the bound is 3 × 10800 + 1800 = 34200 frames.
  for (long frame = 0; frame < limit && !player->isDone(); ++frame) driver.advanceFrames(1);
  if (!player->isDone()) {
    *error = "autoplay: did not finish in time";
    return false;
  }
  if (player->getCleared() != player->getPlayed()) {
    *error = "autoplay: " + std::to_string(player->getPlayed() - player->getCleared()) + " of " +
             std::to_string(player->getPlayed()) + " stages not cleared";
    return false;
  }
  // The run is done and all played stages were cleared by now, so this can fail only because fewer
  // stages were played than asked for.
  if (!player->allCleared()) {
    *error = "autoplay: the content ends after " + std::to_string(player->getPlayed()) + " of " +
             std::to_string(player->getTarget()) + " stages";
    return false;
  }
  return true;
}

// A soak run: autoplay that starts the content again after its last stage, for MINUTES of wall-clock time, so a
// long run's memory and sanitizer reports can be watched from outside (bench/soak.sh). Fails when a stage is not
// cleared or no stage ends within the bound of one stage's clock.
bool soakCommand(engine::HeadlessDriver& driver, const std::vector<std::string>& args, std::string* error) {
  double minutes = 0;
  // Written as !(minutes > 0) so that NaN is refused as well, which minutes <= 0 would let
  // through.
  if (args.size() != 1 || !engine::ScenarioScript::parseNumber(args[0], &minutes) || !(minutes > 0) ||
      minutes > 60 * 24 * 30) {
    *error = "soak takes a number of minutes above 0 (at most 30 days)";
    return false;
  }
  AutoPlayer* player = AutoPlayer::getInstance();
  player->setLooping(true);
  // The target is out of practical reach, leaving the time limit, a stall or the player's own stop
  // to end the run.
  player->start(std::numeric_limits<int>::max());
  // The steady clock ignores changes to the system time, and the floating-point duration allows
  // part minutes: 0.5 is 30 seconds.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::ratio<60>>(minutes);
  constexpr long STALL_FRAMES = 60L * 180;
  long framesSinceStage = 0;
  int played = 0;
  // The stall is measured in frames, not wall-clock time, so a slow sanitizer build is not
  // mistaken for a stuck game.
  while (std::chrono::steady_clock::now() < end && player->isRunning() && framesSinceStage < STALL_FRAMES) {
    driver.advanceFrames(1);
    // A change in the played count marks the end of a stage, cleared or not, and restarts the
    // stall count.
    if (player->getPlayed() != played) {
      played = player->getPlayed();
      framesSinceStage = 0;
    } else {
      ++framesSinceStage;
    }
  }
  player->stop();
  // The player is shared, so looping is switched off again; otherwise a later autoplay in the same
  // process would not stop at the content's end.
  player->setLooping(false);
  if (framesSinceStage >= STALL_FRAMES) {
    *error = "soak: no stage ended within 180 s of play after " + std::to_string(played) + " stages";
    return false;
  }
  if (player->getCleared() != player->getPlayed()) {
    *error = "soak: " + std::to_string(player->getPlayed() - player->getCleared()) + " of " +
             std::to_string(player->getPlayed()) + " stages not cleared";
    return false;
  }
  return true;
}

}  // namespace

// May be called repeatedly: the static flag keeps the providers and commands from being added
// twice.
void registerGameDriverExtensions() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    engine::HeadlessDriver::addDumpProvider(addGameFields);
    engine::HeadlessDriver::addDumpProvider(addPopupFields);
    engine::HeadlessDriver::addDumpProvider(addRenderFields);
    engine::HeadlessDriver::addCommand("trace", "trace [SPEED] [FRACTION]", traceCommand);
    engine::HeadlessDriver::addCommand("autoplay", "autoplay [N]", autoplayCommand);
    engine::HeadlessDriver::addCommand("startgame", "startgame", startGameCommand);
    engine::HeadlessDriver::addCommand("soak", "soak MINUTES", soakCommand);
  }
  // Outside the guard, so each call looks at the option, but a run in progress is not restarted.
  const int stages = engine::launchOptions().autoplay;
  if (stages > 0 && !AutoPlayer::getInstance()->isRunning()) AutoPlayer::getInstance()->start(stages);
}
