#pragma once
// The customer in the chair: body, face and hair, the stage's haircut line over the hair, the cut mask that
// erases hair where the finger passes, the line points still to cut, and the reactions to a miss and a clear.
//
// The hair is drawn through an inverted clipping node whose stencil is the cut mask (a render texture), so
// whatever is stamped into the mask erases hair. Stamps are 35 × 35 white squares drawn by pooled draw nodes
// between one begin/end of the mask per move; nothing is allocated per move once the pool is warm.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "game/CustomerData.h"
#include "game/HaircutPoints.h"
#include "game/StageData.h"

namespace engine {
class ClippingNode;
class DrawNode;
class ParticleSystem;
class RenderTexture;
class Sprite;
class Touch;
class FiniteTimeAction;
}  // namespace engine

class QMSkeletonAnimation;

class Customer : public engine::Node {
public:
  enum class FaceAnimation : int { NORMAL = 1, OUCH = 2, THANK_YOU = 3 };
  enum class BalloonAnimationType : int { OUCH = 1, THANK_YOU = 2 };

  static constexpr int TAG_GAME_OVER_OVERLAY = 100;
  static constexpr int TAG_STAGE_CLEAR_OVERLAY = 101;
  // Step between stamps along a drag, in points.
  static constexpr float STAMP_STEP = 4.0f;
  // Least time between two hair-particle bursts, in seconds.
  static constexpr double PARTICLE_INTERVAL = 0.07;
  static const engine::Color3B HAIRCUT_LINE_COLOR;

  using ProgressListener = std::function<void(float percentage)>;

  static Customer* create();
  bool init() override;
  void cleanup() override;

  void setCustomer(const CustomerData& customer);
  void setBodyColor(const engine::Color3B& color);
  CustomerData getCustomerData() const;
  void setHaircutLine(const StageData& stage);
  // One drag step of a cut: stamps from the current location back towards the previous one.
  void haircut(engine::Touch* touch, float angle);
  // The same with explicit locations (the touch's current and previous ones).
  void haircut(const engine::Vec2& current, const engine::Vec2& previous);
  void checkMissionPoint(const engine::Vec2& point);
  bool isContainsMissionPoints(const engine::Vec2& point, const StageData& stage) const;
  float getDistanceToCutLine(const engine::Vec2& point) const;
  float getHaircutProgressPercentage() const;
  bool isHaircutComplete() const { return points.isComplete(); }
  void setFaceAnimation(FaceAnimation animation);
  engine::FiniteTimeAction* createFaceAction(FaceAnimation animation);
  QMSkeletonAnimation* createBalloonAnimation(BalloonAnimationType type);
  void runHaircutAction(const engine::Vec2& point);
  void setTouchLocked(bool locked);
  void clearRenderer();
  void removeStageClearEffect();
  void prepareMoveNextStage(const StageData& stage);

  const ProgressListener& getOnHaircutProgressListener() const { return onHaircutProgressListener; }
  void setOnHaircutProgressListener(const ProgressListener& listener) { onHaircutProgressListener = listener; }

  // Event handlers of the game bus.
  void onGameOver();
  void onGameContinue();
  void onGameResult() {}
  void onStageChanged(const StageData& stage);
  void onStageRestart(const StageData& stage);
  void onStageClear(const StageData& stage);
  void onMoveNextStage(const StageData& stage);
  void onMoveNextStageFinished(const StageData& stage);

  const HaircutPoints& getPoints() const { return points; }
  engine::Sprite* getHair() const { return hair; }
  engine::Sprite* getFace() const { return face; }
  engine::Sprite* getHaircutLineSprite() const { return haircutLine; }
  engine::RenderTexture* getCutTexture() const { return cutTexture; }
  engine::Node* getTouchNode() const { return touchNode; }
  size_t getStampPoolSize() const { return stampPool.size(); }
  // Stamps drawn since the line was set (tests and the benchmark).
  long getStampCount() const { return stampCount; }
  // Replaces the wall clock of the particle throttle (tests).
  void setClock(std::function<double()> clock) { this->clock = std::move(clock); }

protected:
  Customer() = default;
  ~Customer() override;

private:
  void showStageClearEffect();
  engine::Vec2 centre(float dx, float dy) const;

  ProgressListener onHaircutProgressListener;
  std::string customerId;
  engine::Color3B hairColor{0, 0, 0};
  engine::Color3B hairParticleColor{0, 0, 0};
  engine::Node* touchNode = nullptr;
  engine::Sprite* body = nullptr;
  engine::Sprite* faceBackground = nullptr;
  engine::Sprite* face = nullptr;
  engine::ClippingNode* clippingNode = nullptr;
  engine::RenderTexture* cutTexture = nullptr;
  engine::Sprite* hair = nullptr;
  engine::Sprite* haircutLine = nullptr;
  double lastParticleTime = -1.0e9;
  HaircutPoints points;
  std::vector<engine::RefPtr<engine::DrawNode>> stampPool;
  std::vector<engine::RefPtr<engine::ParticleSystem>> particlePool;
  long stampCount = 0;
  std::function<double()> clock;
};
