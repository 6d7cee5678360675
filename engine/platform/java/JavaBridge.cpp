/*
 * Carries calls between native code and Java in both directions. Outgoing static calls go through
 * JNI when a Java VM is present and otherwise to an in-process host, with the choice made anew on
 * each call. Incoming calls find their native callback in a registry keyed by class and name,
 * which one mutex guards.
 */
#include "engine/platform/java/JavaBridge.h"

#include <map>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/platform/java/jni/JniHelper.h"

namespace engine::java {

namespace {

std::mutex s_callbacksMutex;

// Built on first use, so a callback can be registered during static initialization. Hold
// s_callbacksMutex while using the returned map.
std::map<std::string, NativeCallback>& callbacks() {
  static std::map<std::string, NativeCallback> registry;
  return registry;
}

std::string callbackKey(const std::string& classPath, const std::string& name) { return classPath + "." + name; }

// The headless dump shows the host's overlays from the first frame on, before any call reaches the host.
const bool s_dumpProvidersRegistered = (host::registerDumpProviders(), true);

}  // namespace

bool isJvmActive() { return jni::getJavaVM() != nullptr; }

void callStaticVoid(const std::string& classPath, const std::string& method, const std::vector<std::string>& args) {
  if (isJvmActive()) jni::callStaticVoid(classPath, method, args);
  else host::call(classPath, method, args, host::ResultType::Void);
}

// The result type passed to the host matches the field read from its answer; change the two
// together.
bool callStaticBool(const std::string& classPath, const std::string& method, const std::vector<std::string>& args) {
  if (isJvmActive()) return jni::callStaticBool(classPath, method, args);
  return host::call(classPath, method, args, host::ResultType::Bool).boolValue;
}

float callStaticFloat(const std::string& classPath, const std::string& method, const std::vector<std::string>& args) {
  if (isJvmActive()) return jni::callStaticFloat(classPath, method, args);
  return host::call(classPath, method, args, host::ResultType::Float).floatValue;
}

std::string callStaticString(const std::string& classPath, const std::string& method,
                             const std::vector<std::string>& args) {
  if (isJvmActive()) return jni::callStaticString(classPath, method, args);
  return host::call(classPath, method, args, host::ResultType::String).stringValue;
}

// Registering again under the same class and name replaces the callback, and an empty function
// removes it.
void registerNativeCallback(const std::string& classPath, const std::string& name, NativeCallback callback) {
  std::lock_guard<std::mutex> lock(s_callbacksMutex);
  if (callback) callbacks()[callbackKey(classPath, name)] = std::move(callback);
  else callbacks().erase(callbackKey(classPath, name));
}

void invokeNativeCallback(const std::string& classPath, const std::string& name, const NativeArgs& args) {
  NativeCallback callback;
  {
    std::lock_guard<std::mutex> lock(s_callbacksMutex);
    auto it = callbacks().find(callbackKey(classPath, name));
    // Copied so that it stays valid after the lock is released, even if another thread removes it
    // meanwhile; it may therefore still run once just after its removal.
    if (it != callbacks().end()) callback = it->second;
  }
  // Called outside the lock: a callback may register or invoke others.
  if (!callback) {
    log::warn("java bridge: no native callback %s.%s registered", classPath.c_str(), name.c_str());
    return;
  }
  callback(args);
}

// The answer can be outdated as soon as the lock is released; invokeNativeCallback() makes its own
// check and only warns when nothing is registered.
bool hasNativeCallback(const std::string& classPath, const std::string& name) {
  std::lock_guard<std::mutex> lock(s_callbacksMutex);
  return callbacks().count(callbackKey(classPath, name)) > 0;
}

}  // namespace engine::java
