#pragma once
// One customer of the content: the identifier that forms its image names and the colours of its hair.

#include <string>

#include "engine/base/Types.h"

struct CustomerData {
  // Part of the image names ("tress_%s_face.png" …), so it only holds characters valid in a file name.
  std::string customerId;
  engine::Color3B hairColor{0, 0, 0};
  engine::Color3B hairParticleColor{0, 0, 0};
};
