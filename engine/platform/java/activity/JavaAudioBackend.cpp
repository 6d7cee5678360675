/*
 * Plays sounds through a Java object, whose method IDs are looked up once when the backend is
 * made. Requests go down to Java by sound id or file name, and a missing JNIEnv or a Java
 * exception becomes false, -1 or no effect. Finished sounds come back the other way: their ids
 * gather in one mutex-guarded list for the whole process until update() hands them over.
 */
#include "engine/platform/java/activity/JavaAudioBackend.h"

#include <mutex>

#include "engine/audio/AudioFileInfo.h"
#include "engine/base/Log.h"
#include "engine/platform/java/jni/JniHelper.h"
#include "engine/storage/FileUtils.h"

namespace engine::java::activity {

namespace {

// Reports from the bridge's threads, waiting for the next update on the main thread.
std::mutex s_finishedMutex;
std::vector<int> s_finished;

// One row of the lookup in create(); id points at the member of the new backend that receives the
// method ID.
struct Method {
  const char* name;
  const char* signature;
  jmethodID* id;
};

}  // namespace

std::unique_ptr<JavaAudioBackend> JavaAudioBackend::create(JNIEnv* env, jobject bridge) {
  if (!env || !bridge) return nullptr;
  std::unique_ptr<JavaAudioBackend> made(new JavaAudioBackend());
  // The argument types here must match what the calls below pass, since JNI does not check
  // variadic arguments: "(ILjava/lang/String;ZF)Z" takes int, String, boolean and float and
  // returns boolean.
  const Method methods[] = {
      {"load", "(Ljava/lang/String;)Z", &made->_load},
      {"unload", "(Ljava/lang/String;)V", &made->_unload},
      {"play", "(ILjava/lang/String;ZF)Z", &made->_play},
      {"stop", "(I)V", &made->_stop},
      {"pause", "(I)V", &made->_pause},
      {"resume", "(I)V", &made->_resume},
      {"setVolume", "(IF)V", &made->_setVolume},
      {"setLoop", "(IZ)V", &made->_setLoop},
      {"getCurrentTime", "(I)F", &made->_getCurrentTime},
  };
  jclass type = env->GetObjectClass(bridge);
  for (const Method& method : methods) {
    *method.id = env->GetMethodID(type, method.name, method.signature);
    // A failed lookup leaves a Java exception pending, which must be cleared before further JNI
    // calls.
    if (!*method.id) {
      env->ExceptionClear();
      env->DeleteLocalRef(type);
      log::error("Activity: the audio bridge has no method %s%s", method.name, method.signature);
      return nullptr;
    }
  }
  env->DeleteLocalRef(type);
  // The global reference keeps the bridge alive after the native call that passed it returns.
  made->_bridge = env->NewGlobalRef(bridge);
  // Ids reported for an earlier backend's sounds must not end sounds of this one.
  std::lock_guard<std::mutex> lock(s_finishedMutex);
  s_finished.clear();
  return made;
}

JavaAudioBackend::~JavaAudioBackend() {
  if (JNIEnv* env = jni::getEnv(); env && _bridge) env->DeleteGlobalRef(_bridge);
}

void JavaAudioBackend::soundFinished(int id) {
  std::lock_guard<std::mutex> lock(s_finishedMutex);
  s_finished.push_back(id);
}

// With an asset source and the root "assets/", "assets/music/a.ogg" becomes "music/a.ogg"; other
// paths stay whole. Loading, playing and unloading share this so that Java sees one name per file.
std::string JavaAudioBackend::bridgeName(const std::string& fullPath) {
  const FileUtils* files = FileUtils::getInstance();
  const std::string& root = files->getAssetsRoot();
  if (files->getAssetSource() && fullPath.compare(0, root.size(), root) == 0) return fullPath.substr(root.size());
  return fullPath;
}

// The bytes serve only to find the duration; the bridge gets just the name. The duration is
// written before Java is asked, so it can be set even when the result is false.
bool JavaAudioBackend::load(const std::string& fullPath, float* durationSeconds) {
  const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
  if (bytes.empty()) return false;
  *durationSeconds = inspectAudioFile(bytes.data(), bytes.size()).duration;
  JNIEnv* env = jni::getEnv();
  if (!env) return false;
  jstring name = jni::toJavaString(env, bridgeName(fullPath));
  if (!name) return false;
  const bool loaded = env->CallBooleanMethod(_bridge, _load, name) == JNI_TRUE;
  // Deleting a local reference is allowed while an exception is pending. After an exception the
  // returned value means nothing, so the check comes before its use.
  env->DeleteLocalRef(name);
  if (jni::checkException(env, "AudioBridge.load")) return false;
  if (!loaded) log::warn("Activity: the audio bridge cannot play %s", fullPath.c_str());
  return loaded;
}

void JavaAudioBackend::unload(const std::string& fullPath) {
  JNIEnv* env = jni::getEnv();
  if (!env) return;
  jstring name = jni::toJavaString(env, bridgeName(fullPath));
  if (!name) return;
  env->CallVoidMethod(_bridge, _unload, name);
  env->DeleteLocalRef(name);
  jni::checkException(env, "AudioBridge.unload");
}

bool JavaAudioBackend::play(int id, const std::string& fullPath, bool loop, float volume) {
  JNIEnv* env = jni::getEnv();
  if (!env) return false;
  jstring name = jni::toJavaString(env, bridgeName(fullPath));
  if (!name) return false;
  const bool started =
      env->CallBooleanMethod(_bridge, _play, jint(id), name, loop ? JNI_TRUE : JNI_FALSE, jfloat(volume)) == JNI_TRUE;
  env->DeleteLocalRef(name);
  if (jni::checkException(env, "AudioBridge.play")) return false;
  // Logged once per path, so a sound tried repeatedly does not flood the log.
  if (!started) {
    log::warnOnce("bridge-play:" + fullPath, "Activity: the audio bridge did not start %s; not played",
                  fullPath.c_str());
  }
  return started;
}

// The method must take one int and return void; what only labels the exception check.
void JavaAudioBackend::callWithId(jmethodID method, int id, const char* what) {
  JNIEnv* env = jni::getEnv();
  if (!env) return;
  env->CallVoidMethod(_bridge, method, jint(id));
  jni::checkException(env, what);
}

void JavaAudioBackend::stop(int id) { callWithId(_stop, id, "AudioBridge.stop"); }

void JavaAudioBackend::pause(int id) { callWithId(_pause, id, "AudioBridge.pause"); }

void JavaAudioBackend::resume(int id) { callWithId(_resume, id, "AudioBridge.resume"); }

void JavaAudioBackend::setVolume(int id, float volume) {
  JNIEnv* env = jni::getEnv();
  if (!env) return;
  env->CallVoidMethod(_bridge, _setVolume, jint(id), jfloat(volume));
  jni::checkException(env, "AudioBridge.setVolume");
}

void JavaAudioBackend::setLoop(int id, bool loop) {
  JNIEnv* env = jni::getEnv();
  if (!env) return;
  env->CallVoidMethod(_bridge, _setLoop, jint(id), loop ? JNI_TRUE : JNI_FALSE);
  jni::checkException(env, "AudioBridge.setLoop");
}

// -1 marks an unknown position, as 0 is a valid one.
float JavaAudioBackend::getCurrentTime(int id) {
  JNIEnv* env = jni::getEnv();
  if (!env) return -1;
  const float time = env->CallFloatMethod(_bridge, _getCurrentTime, jint(id));
  if (jni::checkException(env, "AudioBridge.getCurrentTime")) return -1;
  return time;
}

void JavaAudioBackend::update(float /*dt*/, std::vector<int>* finished) {
  {
    std::lock_guard<std::mutex> lock(s_finishedMutex);
    if (s_finished.empty()) return;
    // _finished is empty here, so the swap empties the shared list and the copying needs no lock.
    // With 4 and 7 reported, a caller's list holding 2 becomes 2, 4, 7.
    _finished.swap(s_finished);
  }
  finished->insert(finished->end(), _finished.begin(), _finished.end());
  _finished.clear();
}

}  // namespace engine::java::activity
