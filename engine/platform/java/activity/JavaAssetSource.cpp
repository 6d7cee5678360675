/*
 * Answers asset lookups by calling a Java object through JNI. create() resolves the method ids
 * once; exists() and read() then fetch the current thread's environment, convert the name and
 * report a Java exception as false.
 */
#include "engine/platform/java/activity/JavaAssetSource.h"

#include "engine/base/Log.h"
#include "engine/platform/java/jni/JniHelper.h"

namespace engine::java::activity {

std::unique_ptr<JavaAssetSource> JavaAssetSource::create(JNIEnv* env, jobject source) {
  if (!env || !source) return nullptr;
  jclass type = env->GetObjectClass(source);
  jmethodID exists = env->GetMethodID(type, "exists", "(Ljava/lang/String;)Z");
  // A failed lookup leaves a Java exception pending, and no further lookup may be made until it is
  // cleared, so the second is skipped.
  jmethodID read = exists ? env->GetMethodID(type, "read", "(Ljava/lang/String;)[B") : nullptr;
  env->DeleteLocalRef(type);
  if (!exists || !read) {
    env->ExceptionClear();
    log::error("Activity: the asset source has no exists(String) or read(String) method");
    return nullptr;
  }
  std::unique_ptr<JavaAssetSource> made(new JavaAssetSource());
  // The global reference outlives the Java call that passed the object in and keeps its class
  // loaded, which keeps the method ids valid.
  made->_source = env->NewGlobalRef(source);
  made->_exists = exists;
  made->_read = read;
  return made;
}

JavaAssetSource::~JavaAssetSource() {
  if (JNIEnv* env = jni::getEnv(); env && _source) env->DeleteGlobalRef(_source);
}

bool JavaAssetSource::exists(const std::string& name) {
  if (auto known = _known.find(name); known != _known.end()) return known->second;
  JNIEnv* env = jni::getEnv();
  if (!env) return false;
  jstring text = jni::toJavaString(env, name);
  if (!text) return false;
  const bool found = env->CallBooleanMethod(_source, _exists, text) == JNI_TRUE;
  env->DeleteLocalRef(text);
  if (jni::checkException(env, "AssetSource.exists(" + name + ")")) return false;
  // Both yes and no are kept, but only when Java really answered; after an exception the name is
  // asked again next time.
  _known.emplace(name, found);
  return found;
}

bool JavaAssetSource::read(const std::string& name, size_t maxSize, std::vector<uint8_t>* out) {
  out->clear();
  JNIEnv* env = jni::getEnv();
  if (!env) return false;
  jstring text = jni::toJavaString(env, name);
  if (!text) return false;
  auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(_source, _read, text));
  env->DeleteLocalRef(text);
  if (jni::checkException(env, "AssetSource.read(" + name + ")") || !bytes) {
    log::warnOnce("unreadable:" + name, "Activity: the asset source could not read \"%s\"", name.c_str());
    return false;
  }
  const size_t size = size_t(env->GetArrayLength(bytes));
  // A size equal to the limit passes. An empty asset also succeeds, with no bytes in out.
  bool ok = size <= maxSize;
  if (ok) {
    out->resize(size);
    env->GetByteArrayRegion(bytes, 0, jsize(size), reinterpret_cast<jbyte*>(out->data()));
  } else {
    log::error("Activity: the asset \"%s\" is %zu bytes, over the %zu-byte limit; not read", name.c_str(), size,
               maxSize);
  }
  env->DeleteLocalRef(bytes);
  return ok;
}

}  // namespace engine::java::activity
