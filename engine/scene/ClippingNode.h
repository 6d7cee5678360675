#pragma once
// A node whose children are drawn only where its stencil node draws (or, inverted, only where it does not).
// The stencil is drawn in the clipping node's own coordinates and never shows. Stencil pixels whose alpha is at
// or below the alpha threshold do not count; the default threshold 1 counts every pixel the stencil draws
// (threshold 0: only fully transparent pixels are left out). A missing or hidden stencil clips nothing.
// The stencil receives the clipping node's enter and exit moments, so its actions and schedules run.
// Each visit first walks the children with the renderer measuring (nothing drawn) to learn the bounds they draw,
// and the stencil is written and tested only inside them; the children's draw() therefore runs twice a frame and
// must not change state (the drawing nodes only read theirs).

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  bool init() override;
  virtual bool init(Node* stencil);

  Node* getStencil() const { return _stencil.get(); }
  void setStencil(Node* stencil);
  float getAlphaThreshold() const { return _alphaThreshold; }
  void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
  bool isInverted() const { return _inverted; }
  void setInverted(bool inverted) { _inverted = inverted; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
  Node* getDamageCompanion() const override { return _stencil.get(); }

protected:
  ClippingNode() = default;
  ~ClippingNode() override;

private:
  void beginBoundedStencil(Renderer* renderer, const AffineTransform& world, const AffineTransform& parentTransform,
                           uint32_t parentFlags);

  RefPtr<Node> _stencil;
  // The clipping rule (stencil, inversion, threshold) of the last damage walk; 0 when nothing was clipped.
  uint64_t _damageRule = 0;
  float _alphaThreshold = 1;
  bool _inverted = false;
};

}  // namespace engine
