#pragma once
// Where packaged assets come from when they are not files under a folder: on a device, the application package
// read through its asset manager. FileUtils asks an installed source instead of the file system for every asset
// name (see FileUtils::setAssetSource). Names are relative to the assets root ("images/main/title.png") and have
// been checked not to climb out of it. Called on the engine's main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AssetSource {
public:
  virtual ~AssetSource() = default;
  // True when the package holds a file of that name.
  virtual bool exists(const std::string& name) = 0;
  // The whole file; false when it is missing, unreadable or larger than maxSize (the source logs why).
  virtual bool read(const std::string& name, size_t maxSize, std::vector<uint8_t>* out) = 0;
};

}  // namespace engine
