#pragma once
// Calls into the application's Java part, and the way back.
//
// When a JVM loaded the native library (JNI_OnLoad ran), static Java methods are called through JNI. Otherwise
// (the desktop game, tests, the headless driver) the desktop host answers the same class paths and method names
// in C++ (engine/platform/java/host/).
//
// Calls: a static method by class path ("com/quelmar/plugins/ads/AdsManager"), method name and String
// arguments. The JNI signature follows from the argument count and the result type, e.g. two arguments and a
// boolean result give "(Ljava/lang/String;Ljava/lang/String;)Z". A missing class or method, or a Java exception,
// logs one line and yields the empty result (false, 0, ""). Main thread only.
//
// Callbacks: the game registers each exported native callback under its Java class path and method name
// ("com/quelmar/plugins/ads/AdsManager", "nativeRewardedVideoOnRewarded"). The desktop host raises them through
// invokeNativeCallback exactly as the Java part would call the exported function; with a JVM, Java calls the
// exported Java_com_quelmar_... functions directly and the registry is not involved. Arguments arrive as
// engine::Value: Integer for Java int, String for Java String, in the Java parameter order.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine::java {

// True once JNI_OnLoad ran (the library was loaded by a JVM); otherwise calls go to the desktop host.
bool isJvmActive();

void callStaticVoid(const std::string& classPath, const std::string& method, const std::vector<std::string>& args = {});
bool callStaticBool(const std::string& classPath, const std::string& method, const std::vector<std::string>& args = {});
float callStaticFloat(const std::string& classPath, const std::string& method,
                      const std::vector<std::string>& args = {});
std::string callStaticString(const std::string& classPath, const std::string& method,
                             const std::vector<std::string>& args = {});

using NativeArgs = std::vector<engine::Value>;
using NativeCallback = std::function<void(const NativeArgs&)>;

// Registers (or replaces) the callback for classPath + name. Registering an empty function removes it.
void registerNativeCallback(const std::string& classPath, const std::string& name, NativeCallback callback);
// Calls the registered callback; an unregistered name logs one line and does nothing.
void invokeNativeCallback(const std::string& classPath, const std::string& name, const NativeArgs& args = {});
bool hasNativeCallback(const std::string& classPath, const std::string& name);

}  // namespace engine::java
