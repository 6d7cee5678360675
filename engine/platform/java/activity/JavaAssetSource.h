#pragma once
// Packaged assets read through the activity's com.quelmar.app.AssetSource (on a device the APK's assets through
// its AssetManager). Existence answers are kept: the package does not change while the game runs.

#include <jni.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/storage/AssetSource.h"

namespace engine::java::activity {

class JavaAssetSource : public AssetSource {
public:
  // nullptr, with a log line, when the object lacks the interface's methods.
  static std::unique_ptr<JavaAssetSource> create(JNIEnv* env, jobject source);
  ~JavaAssetSource() override;
  JavaAssetSource(const JavaAssetSource&) = delete;
  JavaAssetSource& operator=(const JavaAssetSource&) = delete;

  bool exists(const std::string& name) override;
  bool read(const std::string& name, size_t maxSize, std::vector<uint8_t>* out) override;

private:
  JavaAssetSource() = default;

  jobject _source = nullptr;  // global reference
  jmethodID _exists = nullptr;
  jmethodID _read = nullptr;
  std::unordered_map<std::string, bool> _known;
};

}  // namespace engine::java::activity
