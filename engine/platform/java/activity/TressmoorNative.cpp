// The native methods of com.quelmar.app.TressmoorNative, exported from libtressmoor.so: each converts its Java
// arguments and hands them to the activity platform (ActivityHost.h says which thread may call what).

#include <jni.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/java/activity/ActivityHost.h"
#include "engine/platform/java/activity/JavaAssetSource.h"
#include "engine/platform/java/activity/JavaAudioBackend.h"
#include "engine/platform/java/jni/JniHelper.h"

namespace {

using namespace engine::java;
using engine::Director;

// A Java object held for the game's lifetime, released on any thread the VM knows.
class GlobalRef {
public:
  // Makes a global reference of its own, since the local one passed in dies when the native call
  // returns. A null object gives a null reference, which get() hands on and the destructor skips.
  GlobalRef(JNIEnv* env, jobject object) : _object(object ? env->NewGlobalRef(object) : nullptr) {}
  ~GlobalRef() {
    // The last owner may let go on another thread than the one that built this, and a JNIEnv is
    // valid only on its own thread, so it is asked for anew rather than stored.
    if (JNIEnv* env = jni::getEnv(); env && _object) env->DeleteGlobalRef(_object);
  }
  // A copy would delete the same global reference a second time; sharing goes through a shared_ptr
  // instead.
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;
  jobject get() const { return _object; }

private:
  jobject _object;
};

// vibrate(long) and openURL(String) of the activity's com.quelmar.app.DeviceServices.
void installDeviceServices(JNIEnv* env, jobject device, activity::CreateOptions* options) {
  // Without a device object both callbacks stay as CreateOptions made them, and create() goes on.
  if (!device) return;
  jclass type = env->GetObjectClass(device);
  jmethodID vibrate = env->GetMethodID(type, "vibrate", "(J)V");
  // A failed GetMethodID leaves a NoSuchMethodError pending, and no further lookup may be made
  // with one pending, so the second is skipped once the first has failed.
  jmethodID openURL = vibrate ? env->GetMethodID(type, "openURL", "(Ljava/lang/String;)Z") : nullptr;
  // The method IDs outlive this local reference: they hold while the class is loaded, and the
  // global reference to the object taken below keeps it loaded.
  env->DeleteLocalRef(type);
  if (!vibrate || !openURL) {
    // The pending error must go before create() makes more JNI calls. Missing services are not
    // fatal: the game starts with neither callback set, even if one of the methods was found.
    env->ExceptionClear();
    engine::log::error("Activity: the device services have no vibrate(long) or openURL(String) method");
    return;
  }
  // Both lambdas share this one reference; it is released when the last copy of either is gone.
  auto services = std::make_shared<GlobalRef>(env, device);
  options->vibrate = [services, vibrate](float seconds) {
    JNIEnv* current = jni::getEnv();
    if (!current) return;
    // Seconds become whole milliseconds, rounded to the nearest: 0.25 gives 250, 0.0126 gives 12.6
    // + 0.5 = 13.1, cut to 13, and anything under half a millisecond gives 0.
    current->CallVoidMethod(services->get(), vibrate, jlong(seconds * 1000.0f + 0.5f));
    jni::checkException(current, "DeviceServices.vibrate");
  };
  options->openURL = [services, openURL](const std::string& url) {
    JNIEnv* current = jni::getEnv();
    if (!current) return false;
    jstring text = jni::toJavaString(current, url);
    if (!text) return false;
    const bool opened = current->CallBooleanMethod(services->get(), openURL, text) == JNI_TRUE;
    // Freed by hand, because a caller deep in native code may not return to Java soon, and local
    // references pile up until then. DeleteLocalRef is allowed while an exception is pending.
    current->DeleteLocalRef(text);
    // The exception check stands first in the && so that it also runs when the call gave false;
    // the result of a call that threw means nothing.
    return !jni::checkException(current, "DeviceServices.openURL") && opened;
  };
}

void passTouches(JNIEnv* env, Director::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
  // GetArrayLength must not be given a null array.
  if (!ids || !xs || !ys) return;
  // One finger past the most that are taken is enough for activity::touches to say that some were left out.
  const jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys),
                                jsize(activity::MAX_TOUCH_POINTERS + 1)});
  // The shortest array decides: 3 ids with 2 xs and 3 ys give 2 pointers. An empty one ends the
  // event here, without a call to activity::touches.
  if (count <= 0) return;
  const auto size = static_cast<size_t>(count);
  std::vector<jint> idValues(size);
  std::vector<jfloat> xValues(size), yValues(size);
  // The region calls copy into our own buffers, so nothing has to be released afterwards, and
  // count is within all three lengths, so none of them can throw for its bounds.
  env->GetIntArrayRegion(ids, 0, count, idValues.data());
  env->GetFloatArrayRegion(xs, 0, count, xValues.data());
  env->GetFloatArrayRegion(ys, 0, count, yValues.data());
  std::vector<activity::Pointer> pointers(size);
  for (size_t i = 0; i < pointers.size(); ++i) pointers[i] = {int(idValues[i]), xValues[i], yValues[i]};
  activity::touches(phase, std::move(pointers));
}

}  // namespace

extern "C" {

// Gathers everything in CreateOptions first and starts the platform last, so a failed check
// returns JNI_FALSE before activity::create is reached. The audio and device objects may be null;
// the asset source may not.
JNIEXPORT jboolean JNICALL Java_com_quelmar_app_TressmoorNative_create(JNIEnv* env, jclass, jstring writableFolder,
                                                                       jstring language, jint deviceShape,
                                                                       jobject assets, jobject audio, jobject device) {
  activity::CreateOptions options;
  options.writableFolder = jni::toStdString(env, writableFolder);
  options.language = jni::toStdString(env, language);
  // Only 1 means a tablet; every other value, negative ones included, counts as a phone.
  options.shape = deviceShape == 1 ? engine::DeviceKind::Tablet : engine::DeviceKind::Phone;
  if (options.writableFolder.empty() || !assets) {
    engine::log::error("Activity: create() needs a writable folder and an asset source");
    return JNI_FALSE;
  }
  options.assets = activity::JavaAssetSource::create(env, assets);
  if (!options.assets) return JNI_FALSE;
  if (audio) {
    options.audio = activity::JavaAudioBackend::create(env, audio);
    // A null audio object just leaves options.audio unset, but one that is given and cannot be
    // used stops the start, unlike incomplete device services.
    if (!options.audio) return JNI_FALSE;
  }
  installDeviceServices(env, device, &options);
  return activity::create(std::move(options)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onSurfaceCreated(JNIEnv*, jclass) {
  activity::surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onSurfaceChanged(JNIEnv*, jclass, jint width, jint height) {
  activity::surfaceChanged(width, height);
}

// The frame time is passed on in nanoseconds as it came, with no conversion here.
JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onDrawFrame(JNIEnv*, jclass, jlong frameTimeNanos) {
  activity::drawFrame(frameTimeNanos);
}

// The phase comes from the method called, so all fingers in one call share it; the same holds for
// the three methods below.
JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onTouchesBegan(JNIEnv* env, jclass, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
  passTouches(env, Director::TouchPhase::Began, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onTouchesMoved(JNIEnv* env, jclass, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
  passTouches(env, Director::TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onTouchesEnded(JNIEnv* env, jclass, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
  passTouches(env, Director::TouchPhase::Ended, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onTouchesCancelled(JNIEnv* env, jclass, jintArray ids,
                                                                               jfloatArray xs, jfloatArray ys) {
  passTouches(env, Director::TouchPhase::Cancelled, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onBackPressed(JNIEnv*, jclass) { activity::backPressed(); }

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onPause(JNIEnv*, jclass) { activity::pause(); }

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onResume(JNIEnv*, jclass) { activity::resume(); }

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onLowMemory(JNIEnv*, jclass) { activity::lowMemory(); }

JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_destroy(JNIEnv*, jclass) { activity::destroy(); }

// Needs no backend object: soundFinished is static and may be called on any thread, and the engine
// hears of the id at the backend's next update().
JNIEXPORT void JNICALL Java_com_quelmar_app_TressmoorNative_onSoundFinished(JNIEnv*, jclass, jint id) {
  activity::JavaAudioBackend::soundFinished(id);
}

JNIEXPORT jlong JNICALL Java_com_quelmar_app_TressmoorNative_liveEngineObjects(JNIEnv*, jclass) {
  return jlong(engine::Ref::liveCount());
}

}  // extern "C"
