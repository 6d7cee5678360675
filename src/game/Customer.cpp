/*
 * Shows the customer and turns finger drags into erased hair. setHaircutLine() starts a stage: it
 * wipes the cut mask, fades the line in and samples the line image into points. haircut() then
 * stamps a drag step into the mask, checks the points along it and reports progress to the
 * listener. Touches, line points and mask share window coordinates, which holds because the node
 * sits at the origin and the mask fills the window. In the game scene, bus events drive the faces,
 * the overlays and the stage changes.
 */
#include "game/Customer.h"

#include <cstdio>
#include <new>

#include "app/Constants.h"
#include "app/SceneManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Widget.h"
#include "game/BalloonPlacement.h"
#include "game/GameEventListener.h"
#include "game/GameManager.h"
#include "game/StageEventBindings.h"
#include "library/Log.h"
#include "library/QMAudioEngine.h"
#include "library/QMNodeUtils.h"
#include "library/QMSkeletonAnimation.h"

using engine::Vec2;

const engine::Color3B Customer::HAIRCUT_LINE_COLOR{192, 18, 72};

namespace {
constexpr const char* SPEECH_BALLOON_FILE = "images/game/tress_speech_balloon.json";
constexpr int Z_TOUCH_NODE = -1;
constexpr int Z_BODY = 1;
constexpr int Z_FACE_BACKGROUND = 2;
constexpr int Z_CLIPPING = 5;
constexpr int Z_HAIRCUT_LINE = 5;
// Above the hair and the normal face background but below the face, so an overlay's own background
// art covers the normal one while the face stays in front.
constexpr int Z_OVERLAY = 9;
constexpr int Z_FACE = 10;
constexpr int Z_PARTICLES = 100;
// Bursts alive at once: a burst and its particles live under 1.2 s and start at most every 0.07 s.
constexpr size_t PARTICLE_POOL_LIMIT = 24;

// The format must hold exactly one %s, which takes the customer id. A name longer than 159
// characters is cut short.
std::string contentImage(const char* format, const std::string& word) {
  char name[160];
  std::snprintf(name, sizeof(name), format, word.c_str());
  return std::string(constants::DIR_CONTENT) + name;
}
}  // namespace

// Returns an autoreleased node that the caller must add to a parent or retain, or null when init()
// fails.
Customer* Customer::create() {
  auto* node = new (std::nothrow) Customer();
  if (node && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

Customer::~Customer() = default;

// Turns an offset from the middle of the window into a position: in a 1080 by 1920 window,
// centre(0, -236) is (540, 724).
Vec2 Customer::centre(float dx, float dy) const {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  return Vec2(win.width * 0.5f + dx, win.height * 0.5f + dy);
}

bool Customer::init() {
  if (!engine::Node::init()) return false;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  setAnchorPoint(Vec2(0, 0));
  setPosition(0, 0);
  setContentSize(win);
  // The frame clock rather than the wall clock: the same at 60 frames a second, and replays and headless
  // pictures burst the same way however fast frames are made.
  clock = [] { return engine::Director::getInstance()->getTotalTime(); };

  touchNode = QMNodeUtils::createTouchNode();
  if (touchNode) addChild(touchNode, Z_TOUCH_NODE);

  body = engine::Sprite::create(std::string(constants::DIR_CONTENT) + "tress_customer_body.png");
  body->setAnchorPoint(Vec2(0.5f, 0.5f));
  body->setPosition(centre(0, -640));
  addChild(body, Z_BODY);

  // Created without a texture, like the face and the line below: setCustomer() and
  // setHaircutLine() supply the images.
  faceBackground = engine::Sprite::create();
  faceBackground->setAnchorPoint(Vec2(0.5f, 0.5f));
  faceBackground->setPosition(centre(0, 33));
  addChild(faceBackground, Z_FACE_BACKGROUND);

  face = engine::Sprite::create();
  face->setAnchorPoint(Vec2(0.5f, 0.5f));
  face->setPosition(centre(0, -236));
  addChild(face, Z_FACE);

  // As large as the window and centred on it, so a touch location can be used unchanged as a stamp
  // position. It has to exist before the clipping node that takes it as its stencil.
  cutTexture = engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  if (!cutTexture) return false;
  cutTexture->setAnchorPoint(Vec2(0.5f, 0.5f));
  cutTexture->setPosition(centre(0, 0));
  cutTexture->clear(0, 0, 0, 0);

  clippingNode = engine::ClippingNode::create(cutTexture);
  clippingNode->setContentSize(win);
  clippingNode->setAnchorPoint(Vec2(0.5f, 0.5f));
  clippingNode->setPosition(centre(0, 0));
  // Inverted, the stencil hides hair where the mask is drawn. With a threshold of 0 the cleared,
  // fully transparent mask hides nothing, so the hair starts whole.
  clippingNode->setInverted(true);
  clippingNode->setAlphaThreshold(0);
  clippingNode->setCascadeOpacityEnabled(true);
  addChild(clippingNode, Z_CLIPPING);

  hair = engine::Sprite::create(std::string(constants::DIR_CONTENT) + "tress_hair_01.png");
  hair->setAnchorPoint(Vec2(0.5f, 0.5f));
  hair->setPosition(centre(0, 180));
  clippingNode->addChild(hair);

  haircutLine = engine::Sprite::create();
  haircutLine->setAnchorPoint(Vec2(0.5f, 0.5f));
  haircutLine->setPosition(centre(0, 180));
  haircutLine->setColor(HAIRCUT_LINE_COLOR);
  addChild(haircutLine, Z_HAIRCUT_LINE);

  // Outside the game scene the customer is only displayed and hears no events. The listener is
  // created with this node as its target, which is how cleanup() finds it again.
  if (SceneManager::isGameScene()) {
    auto* listener = GameEventListener::create(this);
    listener->onGameOver = [this] { onGameOver(); };
    listener->onGameContinue = [this] { onGameContinue(); };
    listener->onGameResult = [this] { onGameResult(); };
    bindStageEvents(listener, this);
    GameManager::getEventDispatcher()->addListener(listener);
  }
  setTouchLocked(false);
  return true;
}

// Removal goes by target, so the listener itself need not be stored. The null check comes first
// because the manager may already have been destroyed.
void Customer::cleanup() {
  // The bus normally goes first (the scene destroys the manager as it leaves); a customer removed on its own
  // must not leave callbacks bound to it behind.
  if (!GameManager::isNullInstance()) GameManager::getEventDispatcher()->removeListener(this);
  engine::Node::cleanup();
}

// The same id returns early and leaves colours and face untouched, so callers that need the normal
// face back must also call setFaceAnimation(). The id is stored before anything else because the
// image names below are built from it.
void Customer::setCustomer(const CustomerData& customer) {
  if (customer.customerId == customerId) return;
  customerId = customer.customerId;
  hairColor = customer.hairColor;
  hairParticleColor = customer.hairParticleColor;
  faceBackground->setTexture(contentImage("tress_%s_face_bg.png", customerId));
  setFaceAnimation(FaceAnimation::NORMAL);
  hair->setColor(hairColor);
}

void Customer::setBodyColor(const engine::Color3B& color) { body->setColor(color); }

CustomerData Customer::getCustomerData() const { return CustomerData{customerId, hairColor, hairParticleColor}; }

// Starts a stage on uncut hair, for a new stage and a restart alike. Touches stay locked for the
// 0.5 s fade-in, so no cut can begin before the line is fully visible.
void Customer::setHaircutLine(const StageData& stage) {
  clearRenderer();
  char name[64];
  std::snprintf(name, sizeof(name), "tress_stage_%03d_line_front.png", stage.stage);
  const std::string file = std::string(constants::DIR_CONTENT) + name;
  haircutLine->setTexture(file);

  setTouchLocked(true);
  // Also drops a pending clear sequence from onStageClear(), whose callback would otherwise show
  // the thank-you over the new line. An earlier unlock callback goes too, and the new sequence
  // brings its own.
  haircutLine->stopAllActions();
  haircutLine->setOpacity(0);
  haircutLine->runAction(engine::Sequence::create(
      {engine::FadeIn::create(0.5f), engine::CallFunc::create([this] { setTouchLocked(false); })}));

  // The texture only serves drawing; the points to cut come from the pixels decoded here.
  engine::Image image;
  // A missing or damaged line image has been reported by the texture cache, which names the file and shows its
  // placeholder instead; reading the file again here would repeat that warning at every retry of the stage. What
  // it means for play is said once per stage.
  const bool lineShown = !engine::TextureCache::getInstance()->isPlaceholder(haircutLine->getTexture());
  if (!lineShown || !image.initWithFile(file)) {
    engine::log::warnOnce("Customer.line:" + std::to_string(stage.stage),
                          "Customer::setHaircutLine stage %d has no line image; the first cut ends the stage",
                          stage.stage);
    points.clear();
  } else {
    // Converts points of the image to window coordinates, the space touches arrive in. The sprite
    // must already have its texture and position, since the conversion goes through its transform.
    points.sample(image, [this](const Vec2& p) { return haircutLine->convertToWorldSpace(p); });
  }
  stampCount = 0;
}

void Customer::haircut(engine::Touch* touch, float angle) {
  (void)angle;
  haircut(touch->getLocation(), touch->getPreviousLocation());
}

// Walks from the current location back in steps of 4 points. For a drag of 10, t is 0, 4 and 8,
// which puts stamps at the current location and at 40% and 80% of the way back. The previous
// location is left out, as the step before started its stamps there. A distance of 0 stamps
// nothing, but the burst and the progress report still run.
void Customer::haircut(const Vec2& current, const Vec2& previous) {
  const float d = current.distance(previous);
  runHaircutAction(current);
  cutTexture->begin();
  if (d > 0) {
    size_t used = 0;
    engine::Renderer* renderer = cutTexture->getRenderer();
    for (float t = 0; t < d; t += STAMP_STEP) {
      const Vec2 p = current + (previous - current) * (t / d);
      // Checked at the same positions that are stamped, so progress follows the hair that is
      // really erased.
      checkMissionPoint(p);
      // The count restarts with each move, so the pool grows only to the longest drag step seen:
      // 100 points need 25 stamps. The pool's references keep the nodes alive, since they are
      // never added to a parent.
      if (used == stampPool.size()) {
        auto* stamp = engine::DrawNode::create();
        stamp->setAnchorPoint(Vec2(0.5f, 0.5f));
        stamp->setContentSize(engine::Size(HaircutPoints::CUT_SIZE, HaircutPoints::CUT_SIZE));
        stamp->drawSolidRect(Vec2(0, 0), Vec2(HaircutPoints::CUT_SIZE, HaircutPoints::CUT_SIZE),
                             engine::Color4F(1, 1, 1, 1));
        stampPool.emplace_back(stamp);
      }
      engine::DrawNode* stamp = stampPool[used++].get();
      stamp->setPosition(p);
      // Drawn straight into the open mask; with the identity transform the stamp's position is
      // taken as mask coordinates.
      stamp->visit(renderer, engine::AffineTransform::identity(), 0);
      ++stampCount;
    }
  }
  cutTexture->end();
  // Called last, when the mask is closed and the points of this move are checked, so the listener
  // gets up-to-date progress and may safely change the stage.
  if (onHaircutProgressListener) onHaircutProgressListener(getHaircutProgressPercentage());
}

void Customer::checkMissionPoint(const Vec2& point) { points.checkMissionPoint(point); }

// The hit size comes from the stage record, which Database sets to 50 or 45 by stage number.
bool Customer::isContainsMissionPoints(const Vec2& point, const StageData& stage) const {
  return points.isContainsMissionPoints(point, stage.missionPointSize);
}

float Customer::getDistanceToCutLine(const Vec2& point) const { return points.getDistanceToCutLine(point); }

float Customer::getHaircutProgressPercentage() const { return points.getProgressPercentage(); }

// Sets the image and resting place, then swaps the looping motion. The old loop must stop first,
// or two loops would pull the face to different places.
void Customer::setFaceAnimation(FaceAnimation animation) {
  switch (animation) {
    case FaceAnimation::NORMAL:
      face->setTexture(contentImage("tress_%s_face.png", customerId));
      face->setPosition(centre(0, -236));
      break;
    case FaceAnimation::OUCH:
      face->setTexture(contentImage("tress_%s_face_ouch.png", customerId));
      face->setPosition(centre(0, -215));
      break;
    case FaceAnimation::THANK_YOU:
      face->setTexture(contentImage("tress_%s_face_thankyou.png", customerId));
      face->setPosition(centre(0, -236));
      break;
  }
  face->stopAllActions();
  if (auto* action = createFaceAction(animation)) face->runAction(action);
}

// Every move goes to an absolute position, so the endless loops cannot drift. The normal and
// thank-you faces sink 10 points and rise again, 2 s a round. A value outside the enum gives null,
// which setFaceAnimation() checks for.
engine::FiniteTimeAction* Customer::createFaceAction(FaceAnimation animation) {
  switch (animation) {
    case FaceAnimation::NORMAL:
    case FaceAnimation::THANK_YOU:
      return engine::RepeatForever::create(engine::Sequence::create(
          {engine::MoveTo::create(1.0f, centre(0, -246)), engine::MoveTo::create(1.0f, centre(0, -236))}));
    case FaceAnimation::OUCH:
      // Four moves of 0.1 s shake the face sideways, then it rests for 0.5 s, so a round takes 0.9
      // s.
      return engine::RepeatForever::create(engine::Sequence::create(
          {engine::MoveTo::create(0.1f, centre(-10, -215)), engine::MoveTo::create(0.1f, centre(20, -215)),
           engine::MoveTo::create(0.1f, centre(-20, -215)), engine::MoveTo::create(0.1f, centre(10, -215)),
           engine::DelayTime::create(0.5f)}));
  }
  return nullptr;
}

// Returns null when the skeleton cannot be created, and callers then show their overlay without a
// balloon. Otherwise the caller adds the result to a parent.
QMSkeletonAnimation* Customer::createBalloonAnimation(BalloonAnimationType type) {
  auto* balloon = QMSkeletonAnimation::create(SPEECH_BALLOON_FILE, 1.0f);
  if (!balloon) return nullptr;
  balloon->setAnchorPoint(Vec2(0, 0));
  // The art puts the balloon over the crown's right side; it moves where the cut is not.
  std::vector<Vec2> line;
  line.reserve(points.getLinePoints().size());
  const Vec2 middle = centre(0, 0);
  // The line points are in window coordinates, while the placement works relative to the middle of
  // the window. Subtracting the art's own centre afterwards leaves just the shift the skeleton
  // needs.
  for (const Vec2& p : points.getLinePoints()) line.push_back(p - middle);
  const Vec2 place = BalloonPlacement::choose(line) - BalloonPlacement::ART_CENTRE;
  balloon->setPosition(centre(place.x, place.y));
  if (type == BalloonAnimationType::OUCH) balloon->setAnimation(0, "ouch", false);
  if (type == BalloonAnimationType::THANK_YOU) balloon->setAnimation(0, "thank_you", false);
  return balloon;
}

// Starts at most one burst per 0.07 s. The initial time lies far in the past, so the first call
// always passes.
void Customer::runHaircutAction(const Vec2& point) {
  const double now = clock ? clock() : 0.0;
  if (now - lastParticleTime < PARTICLE_INTERVAL) return;
  // Stored before a burst is found, so a skipped or failed one also waits out the interval instead
  // of being retried on every move.
  lastParticleTime = now;
  // Bursts are pooled children that stay in place when finished (a finished system draws nothing). The first
  // burst fills the pool for as many bursts as can be alive at once, so a long cut allocates nothing after it.
  if (particlePool.empty()) {
    auto* first = engine::ParticleSystemQuad::create(constants::FILE_HAIR_PARTICLE);
    if (!first) return;
    first->stopSystem();
    particlePool.emplace_back(first);
    while (particlePool.size() < PARTICLE_POOL_LIMIT) {
      auto* copy = engine::ParticleSystemQuad::createWithDescription(first->getDescription());
      // A shorter pool is kept as it is: it is no longer empty, so later calls do not try to fill
      // it again.
      if (!copy) break;
      copy->stopSystem();
      particlePool.emplace_back(copy);
    }
    for (auto& system : particlePool) addChild(system.get(), Z_PARTICLES);
  }
  engine::ParticleSystem* burst = nullptr;
  // Bursts living under 1.2 s and starting 0.07 s apart overlap 18 at most, so a full pool of 24
  // has one to spare.
  for (auto& system : particlePool) {
    if (system->isFinished()) {
      burst = system.get();
      break;
    }
  }
  // Every burst still alive: skip this one rather than grow the pool on the touch-move path.
  if (!burst) return;
  burst->setAnchorPoint(Vec2(0.5f, 0.5f));
  burst->setPosition(point);
  const engine::Color4F color(hairParticleColor, 1.0f);
  // Start and end get the same colour, so particles keep the customer's tint for life instead of
  // the colours in the particle file.
  burst->setStartColor(color);
  burst->setEndColor(color);
  burst->resetSystem();
}

// Touches are blocked by showing the touch node and let through by hiding it.
void Customer::setTouchLocked(bool locked) {
  if (touchNode) touchNode->setVisible(locked);
}

void Customer::clearRenderer() { cutTexture->clear(0, 0, 0, 0); }

void Customer::removeStageClearEffect() { removeChildByTag(TAG_STAGE_CLEAR_OVERLAY); }

// Dresses the customer for the coming stage but leaves line and points alone; setHaircutLine()
// sets those. The face is reset explicitly because setCustomer() skips a customer already shown.
void Customer::prepareMoveNextStage(const StageData& stage) {
  setCustomer(stage.customer);
  setBodyColor(stage.bodyColor);
  clearRenderer();
  setFaceAnimation(FaceAnimation::NORMAL);
  removeStageClearEffect();
}

void Customer::onGameOver() {
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_05);
  setFaceAnimation(FaceAnimation::OUCH);
  // Removed before a new one is added, so a repeated event never stacks two overlays under one
  // tag.
  removeChildByTag(TAG_GAME_OVER_OVERLAY);
  auto* overlay = QMNodeUtils::createWinSizeNode(engine::Node::create());
  overlay->setTag(TAG_GAME_OVER_OVERLAY);
  if (auto* balloon = createBalloonAnimation(BalloonAnimationType::OUCH)) overlay->addChild(balloon);
  auto* worried = engine::Sprite::create(contentImage("tress_%s_face_bg_ouch.png", customerId));
  worried->setAnchorPoint(Vec2(0.5f, 0.5f));
  worried->setPosition(centre(0, -139));
  overlay->addChild(worried);
  addChild(overlay, Z_OVERLAY);
}

// Mask and points stay as they are, so play goes on with the hair already cut; onStageRestart() is
// the one that starts over.
void Customer::onGameContinue() {
  setFaceAnimation(FaceAnimation::NORMAL);
  removeChildByTag(TAG_GAME_OVER_OVERLAY);
}

void Customer::onStageChanged(const StageData& stage) {
  setCustomer(stage.customer);
  setBodyColor(stage.bodyColor);
  setHaircutLine(stage);
}

void Customer::onStageRestart(const StageData& stage) {
  setFaceAnimation(FaceAnimation::NORMAL);
  removeChildByTag(TAG_GAME_OVER_OVERLAY);
  setHaircutLine(stage);
}

void Customer::onStageClear(const StageData& stage) {
  (void)stage;
  quelmar::Log::d("Customer::onStageClear remainMissionPoints: %d", static_cast<int>(points.getMissionPointCount()));
  // The thank-you appears 1 s after the clear: 0.5 s of fading and 0.5 s of waiting. The sequence
  // runs on the line sprite, so stopping that sprite's actions cancels it.
  haircutLine->runAction(engine::Sequence::create({engine::FadeOut::create(0.5f), engine::DelayTime::create(0.5f),
                                                   engine::CallFunc::create([this] { showStageClearEffect(); })}));
}

void Customer::showStageClearEffect() {
  removeChildByTag(TAG_STAGE_CLEAR_OVERLAY);
  auto* overlay = QMNodeUtils::createWinSizeNode(engine::Node::create());
  overlay->setTag(TAG_STAGE_CLEAR_OVERLAY);
  addChild(overlay, Z_OVERLAY);
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_04);
  setFaceAnimation(FaceAnimation::THANK_YOU);
  if (auto* balloon = createBalloonAnimation(BalloonAnimationType::THANK_YOU)) overlay->addChild(balloon);
  auto* thumb = engine::Sprite::create(contentImage("tress_%s_thumb.png", customerId));
  thumb->setAnchorPoint(Vec2(0.5f, 0.5f));
  thumb->setPosition(79, -162);
  // Rises from y -162 by 450 to 288, then settles back to 268, a small overshoot. These are window
  // coordinates, not offsets from the centre.
  thumb->runAction(engine::Sequence::create(
      {engine::MoveBy::create(0.2f, Vec2(0, 450)), engine::MoveTo::create(0.1f, Vec2(79, 268))}));
  overlay->addChild(thumb);
}

// The thank-you overlay stays up during the move; onMoveNextStageFinished() takes it down.
void Customer::onMoveNextStage(const StageData& stage) {
  (void)stage;
  removeChildByTag(TAG_GAME_OVER_OVERLAY);
}

void Customer::onMoveNextStageFinished(const StageData& stage) {
  (void)stage;
  setFaceAnimation(FaceAnimation::NORMAL);
  removeStageClearEffect();
}
