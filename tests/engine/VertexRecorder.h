#pragma once
// A null renderer that keeps a copy of every vertex it is given to draw, and each batch's texture, for tests that
// check what a node submits.

#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine::testing {

class VertexRecorder : public NullRenderer {
public:
  std::vector<V2F_C4B_T2F> vertices;
  std::vector<Texture2D*> batchTextures;

protected:
  void submitBatch(const Batch& batch) override {
    vertices.insert(vertices.end(), batch.vertices, batch.vertices + batch.vertexCount);
    batchTextures.push_back(batch.texture);
    NullRenderer::submitBatch(batch);
  }
};

}  // namespace engine::testing
