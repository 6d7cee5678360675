/*
 * Draws part of the scene graph into a temporary render target and reads it back as an Image.
 * captureNode() and captureScreen() settle the renderer, the world rectangle and the scale, then
 * share drawIntoImage(); captureNodeTexture() wraps captureNode(). Unusable arguments are logged
 * and give an empty image.
 */
#include "engine/scene/ScreenCapture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

Renderer* pickRenderer(Renderer* renderer) {
  if (renderer) return renderer;
  return Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
}

// Draws `node` into a target covering `world` at `scale` and reads it back.
Image drawIntoImage(Renderer* renderer, Node* node, const AffineTransform& parentTransform, const Rect& world,
                    float scale) {
  Image image;
  // Rounds up so that a partial pixel is kept, less 0.001 so that float error adds no column:
  // 110.0004 gives 110, 110.5 gives 111.
  const int w = int(std::ceil(world.size.width * scale - 0.001f));
  const int h = int(std::ceil(world.size.height * scale - 0.001f));
  RefPtr<RenderTarget> target(RenderTarget::create(w, h));
  if (!target) return image;
  renderer->pushRenderTarget(target.get(), world);
  renderer->clear(Color4F(0, 0, 0, 0));
  // visit() gets the parent's transform because the node applies its own on top.
  node->visit(renderer, parentTransform, Node::FLAGS_TRANSFORM_DIRTY);
  if (!renderer->readPixels(Rect(0, 0, float(w), float(h)), image)) image.clear();
  // Runs after a failed read too, so that the push above is balanced.
  renderer->popRenderTarget();
  return image;
}

}  // namespace

Image captureNode(Node* node, float scale, Renderer* renderer) {
  renderer = pickRenderer(renderer);
  // Written as !(scale > 0) so that NaN is refused as well.
  if (!node || !renderer || !(scale > 0)) {
    log::warn("Capture: nothing to capture (node %s, renderer %s, scale %g)", node ? "set" : "missing",
              renderer ? "set" : "missing", double(scale));
    return Image();
  }
  const Size size = node->getContentSize();
  const AffineTransform parent = node->getParent() ? node->getParent()->getNodeToWorldTransform() : AffineTransform();
  const AffineTransform world = node->getNodeToParentTransform().concat(parent);
  // The upright box around the transformed node: a 100 by 50 node turned 90 degrees covers 50 by
  // 100 points, and 100 by 200 pixels at scale 2.
  const Rect bounds = world.applyToRect(Rect(0, 0, size.width, size.height));
  if (bounds.size.width <= 0 || bounds.size.height <= 0) {
    log::warn("Capture: node of zero size");
    return Image();
  }
  return drawIntoImage(renderer, node, parent, bounds, scale);
}

Image captureScreen(Renderer* renderer) {
  renderer = pickRenderer(renderer);
  // The Director is needed even when a renderer is passed, for the scene and the window size.
  if (!renderer || !Director::hasInstance()) {
    log::warn("Capture: no renderer or Director to capture the screen with");
    return Image();
  }
  Director* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  const Size win = director->getWinSize();
  if (!scene || win.width <= 0 || win.height <= 0) {
    log::warn("Capture: no running scene");
    return Image();
  }
  return drawIntoImage(renderer, scene, AffineTransform(), Rect(Vec2(0, 0), win), 1.0f);
}

Texture2D* captureNodeTexture(Node* node, float scale, Renderer* renderer) {
  const Image image = captureNode(node, scale, renderer);
  return image.isEmpty() ? nullptr : Texture2D::createWithImage(image);
}

}  // namespace engine
