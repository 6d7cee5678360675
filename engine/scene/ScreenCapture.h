#pragma once
// Pictures of the scene graph drawn into an offscreen target: a node (with its children) or the running scene.
// Used to slide an old picture out while the new one comes in, and for screenshots. Works inside and outside a
// frame; with the null renderer the picture is a transparent image of the right size.

#include "engine/render/Image.h"

namespace engine {

class Node;
class Renderer;
class Texture2D;

// The node's content box in world points, drawn at `scale` pixels per point (premultiplied, row 0 at the top).
// renderer null = the Director's. An empty image for a node of zero size or a scale <= 0.
Image captureNode(Node* node, float scale = 1.0f, Renderer* renderer = nullptr);
// The running scene at the window (design) size, one pixel per point.
Image captureScreen(Renderer* renderer = nullptr);
// captureNode as a texture (autoreleased; nullptr when the picture is empty).
Texture2D* captureNodeTexture(Node* node, float scale = 1.0f, Renderer* renderer = nullptr);

}  // namespace engine
