#pragma once
// What the JVM tests share: loading the application's classes through a class loader of their own (as an
// application's are, so the system class loader cannot see them) and calling the Java drivers' checks, static
// methods that take Strings and return "" or a description of the fault.

#include <jni.h>

#include <string>
#include <vector>

namespace jvm_harness {

// Prints and clears a pending Java exception; "" when there was none.
inline std::string takeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return "";
  env->ExceptionDescribe();
  env->ExceptionClear();
  return "a Java exception (printed above)";
}

// new URLClassLoader(new URL[] {file:TRESSMOOR_JAR, file:TRESSMOOR_TEST_JAR}).loadClass(className), as a global
// reference; nullptr with *fault set when it fails.
inline jclass loadTestClass(JNIEnv* env, const char* className, std::string* fault) {
  jclass urlClass = env->FindClass("java/net/URL");
  jmethodID urlInit = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
  const char* jars[2] = {TRESSMOOR_JAR, TRESSMOOR_TEST_JAR};
  jobjectArray urls = env->NewObjectArray(2, urlClass, nullptr);
  for (int i = 0; i < 2; ++i) {
    jstring location = env->NewStringUTF((std::string("file:") + jars[i]).c_str());
    jobject url = env->NewObject(urlClass, urlInit, location);
    if (!(*fault = takeException(env)).empty()) return nullptr;
    env->SetObjectArrayElement(urls, i, url);
  }
  jclass loaderClass = env->FindClass("java/net/URLClassLoader");
  jobject loader = env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
  if (!(*fault = takeException(env)).empty()) return nullptr;
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  auto loaded = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, env->NewStringUTF(className)));
  if (!(*fault = takeException(env)).empty()) return nullptr;
  if (!loaded) {
    *fault = std::string("class ") + className + " not found";
    return nullptr;
  }
  return static_cast<jclass>(env->NewGlobalRef(loaded));
}

// A static String method(String...) of the class; a missing method or an exception is described.
inline std::string callCheck(JNIEnv* env, jclass type, const char* method, const std::vector<std::string>& args = {}) {
  std::string signature = "(";
  for (size_t i = 0; i < args.size(); ++i) signature += "Ljava/lang/String;";
  signature += ")Ljava/lang/String;";
  jmethodID id = env->GetStaticMethodID(type, method, signature.c_str());
  if (!id) {
    env->ExceptionClear();
    return std::string("driver method ") + method + " not found";
  }
  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) values[i].l = env->NewStringUTF(args[i].c_str());
  auto result = static_cast<jstring>(env->CallStaticObjectMethodA(type, id, values.data()));
  for (jvalue& value : values) env->DeleteLocalRef(value.l);
  if (std::string thrown = takeException(env); !thrown.empty() || !result) return std::string(method) + " threw";
  const char* chars = env->GetStringUTFChars(result, nullptr);
  std::string text(chars);
  env->ReleaseStringUTFChars(result, chars);
  env->DeleteLocalRef(result);
  return text;
}

}  // namespace jvm_harness
