/*
 * Calls static Java methods that take only strings, from whichever native thread asks, and
 * converts text between UTF-8 and Java's UTF-16. onLoad() must run first: it stores the VM and a
 * class loader, and until then getEnv() returns null and calls yield their empty result. Each
 * callStatic function gets the thread's environment, resolves the class and method, converts the
 * arguments, makes the call and checks for an exception before using the result. A failure at any
 * of these steps ends as nothing, false, 0 or an empty string, with no Java exception left
 * pending. The VM, the loader and the class cache are shared between threads under one mutex.
 */
#include "engine/platform/java/jni/JniHelper.h"

#include <pthread.h>

#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine::java::jni {

namespace {

// A class of the Java part that is always present; its class loader is the application's.
constexpr const char* ANCHOR_CLASS = "com/quelmar/plugins/ads/AdsManager";

// Recursive: loading a class runs Java code that may call back into native code on this thread.
std::recursive_mutex s_mutex;
JavaVM* s_vm = nullptr;
jobject s_classLoader = nullptr;  // global reference
jmethodID s_loadClass = nullptr;
// Keyed by slashed class path. Global, because a local reference is valid only on its own thread
// and until its native call returns. Only classes that were found are stored, so a missing one is
// looked up again each time.
std::unordered_map<std::string, jclass> s_classes;  // global references
// Holds a non-null value only on threads that getEnv() attached. The key's destructor runs only
// for non-null values, so threads that Java started are not detached by it.
pthread_key_t s_threadKey;
std::once_flag s_threadKeyOnce;

// Detaches threads that getEnv() attached, when they exit.
void detachThread(void*) {
  if (JavaVM* vm = getJavaVM()) vm->DetachCurrentThread();
}

// The caller must have cleared the exception already, since the lookups here are not allowed while
// one is pending. If toString() itself throws, that is cleared too and the general text stays.
std::string describeException(JNIEnv* env, jthrowable exception) {
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (!throwable) {
    env->ExceptionClear();
    return "a Java exception";
  }
  jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
  std::string text = "a Java exception";
  if (toString) {
    auto description = static_cast<jstring>(env->CallObjectMethod(exception, toString));
    if (env->ExceptionCheck()) env->ExceptionClear();
    else if (description) text = toStdString(env, description);
    if (description) env->DeleteLocalRef(description);
  } else {
    env->ExceptionClear();
  }
  env->DeleteLocalRef(throwable);
  return text;
}

// Arguments as local Java strings, released when it goes out of scope.
class StringArguments {
public:
  StringArguments(JNIEnv* env, const std::vector<std::string>& args) : _env(env) {
    for (const std::string& arg : args) {
      jstring value = toJavaString(env, arg);
      // A failed conversion is stored as null for ok() to find; the call must not be made then.
      _values.push_back(value);
      jvalue v;
      v.l = value;
      _jvalues.push_back(v);
    }
  }
  // On a thread attached from native code no return to Java frees local references, so they would
  // pile up without this.
  ~StringArguments() {
    for (jstring value : _values) {
      if (value) _env->DeleteLocalRef(value);
    }
  }
  bool ok() const {
    for (jstring value : _values) {
      if (!value) return false;
    }
    return true;
  }
  const jvalue* data() const { return _jvalues.empty() ? nullptr : _jvalues.data(); }

private:
  JNIEnv* _env;
  std::vector<jstring> _values;
  std::vector<jvalue> _jvalues;
};

// Finds the class and static method for a call; false (logged) when either is missing.
bool resolve(JNIEnv* env, const std::string& classPath, const std::string& method, size_t argc, char result,
             jclass* clazz, jmethodID* id) {
  *clazz = findClass(env, classPath);
  if (!*clazz) return false;
  std::string signature = staticSignature(argc, result);
  *id = env->GetStaticMethodID(*clazz, method.c_str(), signature.c_str());
  if (!*id) {
    // A failed lookup leaves a NoSuchMethodError pending, which must go before further JNI calls.
    env->ExceptionClear();
    log::warn("jni: no static method %s.%s%s", classPath.c_str(), method.c_str(), signature.c_str());
    return false;
  }
  return true;
}

}  // namespace

// The order matters: getEnv() reads s_vm, and may attach this thread and store a value under the
// thread key, so both are set up before it is called.
void onLoad(JavaVM* vm) {
  std::call_once(s_threadKeyOnce, [] { pthread_key_create(&s_threadKey, detachThread); });
  {
    std::lock_guard<std::recursive_mutex> lock(s_mutex);
    s_vm = vm;
  }
  JNIEnv* env = getEnv();
  if (!env) return;
  // The loader of the thread that loads the library sees the application's classes; keep it for other threads.
  jclass anchor = env->FindClass(ANCHOR_CLASS);
  jobject loader = nullptr;
  if (anchor) {
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    loader = env->CallObjectMethod(anchor, getClassLoader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(anchor);
  }
  // checkException() stands first so that a pending error, such as the anchor class not being
  // found, is cleared even though the loader is null as well. A null loader without an exception
  // also takes the fallback.
  if (checkException(env, "finding the application class loader") || !loader) {
    // Without our classes on the loading thread's path, fall back to the system loader.
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID getSystem = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    loader = env->CallStaticObjectMethod(loaderClass, getSystem);
    env->DeleteLocalRef(loaderClass);
    checkException(env, "getting the system class loader");
  }
  // findClass() then works through plain FindClass().
  if (!loader) return;
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  // The local reference ends with this call; the global one can be used later from other threads.
  s_classLoader = env->NewGlobalRef(loader);
  s_loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  env->DeleteLocalRef(loaderClass);
  env->DeleteLocalRef(loader);
}

void onUnload() {
  // Must come before s_vm is cleared, as getEnv() needs it to reach the VM.
  JNIEnv* env = getEnv();
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  if (env) {
    for (auto& entry : s_classes) env->DeleteGlobalRef(entry.second);
    if (s_classLoader) env->DeleteGlobalRef(s_classLoader);
  }
  s_classes.clear();
  s_classLoader = nullptr;
  s_loadClass = nullptr;
  s_vm = nullptr;
}

JavaVM* getJavaVM() {
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  return s_vm;
}

// A JNIEnv belongs to one thread, so it is fetched for each call and must not be stored or handed
// to another thread.
JNIEnv* getEnv() {
  JavaVM* vm = getJavaVM();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  if (status != JNI_EDETACHED) {
    log::error("jni: the VM does not offer JNI 1.6 (status %d)", int(status));
    return nullptr;
  }
  // Attached as a daemon so that a native thread still running does not hold up the VM's shutdown.
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
    log::error("jni: could not attach the current thread");
    return nullptr;
  }
  // The non-null value is what makes detachThread() run when this thread exits.
  pthread_setspecific(s_threadKey, env);
  return env;
}

// Returns a global reference owned by the cache, or null with the exception cleared. The lock is
// held while the class loads, so two threads cannot both add the same class.
jclass findClass(JNIEnv* env, const std::string& classPath) {
  std::lock_guard<std::recursive_mutex> lock(s_mutex);
  if (auto it = s_classes.find(classPath); it != s_classes.end()) return it->second;
  jclass local = nullptr;
  // FindClass() on a thread attached from native code searches the system loader, which may not
  // see the application's classes, so the stored loader is preferred.
  if (s_classLoader && s_loadClass) {
    // loadClass() expects dots where FindClass() expects slashes:
    // com/quelmar/consent/ConsentFormHelper becomes com.quelmar.consent.ConsentFormHelper.
    std::string dotted = classPath;
    for (char& c : dotted) {
      if (c == '/') c = '.';
    }
    jstring name = toJavaString(env, dotted);
    local = static_cast<jclass>(env->CallObjectMethod(s_classLoader, s_loadClass, name));
    env->DeleteLocalRef(name);
  } else {
    local = env->FindClass(classPath.c_str());
  }
  if (env->ExceptionCheck() || !local) {
    env->ExceptionClear();
    log::warn("jni: class %s not found", classPath.c_str());
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  s_classes.emplace(classPath, global);
  return global;
}

// Two arguments and 'S' give (Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String; while none
// and 'Z' give ()Z. 'S' stands for String here, although in JNI it means short, so a short result
// cannot be asked for.
std::string staticSignature(size_t stringArgumentCount, char resultType) {
  std::string signature = "(";
  for (size_t i = 0; i < stringArgumentCount; ++i) signature += "Ljava/lang/String;";
  signature += ")";
  if (resultType == 'S') signature += "Ljava/lang/String;";
  else signature += resultType;
  return signature;
}

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const Utf8Sequence sequence = readUtf8Sequence(bytes + i, size - i);
    if (sequence.length == 0 || !sequence.character) {
      // A bad byte becomes one replacement character and only that byte is skipped, so reading
      // resumes at the next byte and the loop always advances.
      out.push_back(u'\ufffd');
      ++i;
      continue;
    }
    uint32_t code = sequence.code;
    if (code >= 0x10000) {
      // Splits the code into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits
      // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      code -= 0x10000;
      out.push_back(char16_t(0xd800 + (code >> 10)));
      out.push_back(char16_t(0xdc00 + (code & 0x3ff)));
    } else {
      out.push_back(char16_t(code));
    }
    i += sequence.length;
  }
  return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff) {
      // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // increment skips the low half just used.
      code = 0x10000 + ((code - 0xd800) << 10) + (text[i + 1] - 0xdc00);
      ++i;
    } else if (code >= 0xd800 && code <= 0xdfff) {
      code = 0xfffd;  // an unpaired surrogate
    }
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xc0 | (code >> 6));
      out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      // Three bytes, as for Hangul: U+AC00 becomes EA B0 80.
      out += char(0xe0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3f));
      out += char(0x80 | (code & 0x3f));
    } else {
      out += char(0xf0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3f));
      out += char(0x80 | ((code >> 6) & 0x3f));
      out += char(0x80 | (code & 0x3f));
    }
  }
  return out;
}

std::string toStdString(JNIEnv* env, jstring text) {
  if (!env || !text) return "";
  // The length counts UTF-16 units and is needed because the characters are not zero-terminated.
  // It also keeps zero characters inside the text.
  jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (!chars) {
    env->ExceptionClear();
    return "";
  }
  std::u16string utf16(reinterpret_cast<const char16_t*>(chars), size_t(length));
  env->ReleaseStringChars(text, chars);
  return utf16ToUtf8(utf16);
}

// Goes through UTF-16 because NewStringUTF() expects modified UTF-8, which encodes characters
// above U+FFFF differently. Returns a local reference that the caller must delete, or null with
// the exception cleared.
jstring toJavaString(JNIEnv* env, const std::string& text) {
  std::u16string utf16 = utf8ToUtf16(text);
  jstring result = env->NewString(reinterpret_cast<const jchar*>(utf16.data()), jsize(utf16.size()));
  if (!result) env->ExceptionClear();
  return result;
}

bool checkException(JNIEnv* env, const std::string& context) {
  if (!env->ExceptionCheck()) return false;
  jthrowable exception = env->ExceptionOccurred();
  // Cleared before describing it, because describeException() makes JNI calls of its own.
  env->ExceptionClear();
  log::warn("jni: %s threw %s", context.c_str(), describeException(env, exception).c_str());
  env->DeleteLocalRef(exception);
  return true;
}

void callStaticVoid(const std::string& classPath, const std::string& method, const std::vector<std::string>& args) {
  JNIEnv* env = getEnv();
  jclass clazz;
  jmethodID id;
  // The class and method id are set only once resolve() succeeds; the null test on the environment
  // keeps resolve() from running without one.
  if (!env || !resolve(env, classPath, method, args.size(), 'V', &clazz, &id)) return;
  StringArguments arguments(env, args);
  if (!arguments.ok()) return;
  env->CallStaticVoidMethodA(clazz, id, arguments.data());
  checkException(env, classPath + "." + method);
}

bool callStaticBool(const std::string& classPath, const std::string& method, const std::vector<std::string>& args) {
  JNIEnv* env = getEnv();
  jclass clazz;
  jmethodID id;
  if (!env || !resolve(env, classPath, method, args.size(), 'Z', &clazz, &id)) return false;
  StringArguments arguments(env, args);
  if (!arguments.ok()) return false;
  jboolean result = env->CallStaticBooleanMethodA(clazz, id, arguments.data());
  // After an exception the returned value has no meaning, so it is dropped.
  if (checkException(env, classPath + "." + method)) return false;
  return result == JNI_TRUE;
}

float callStaticFloat(const std::string& classPath, const std::string& method, const std::vector<std::string>& args) {
  JNIEnv* env = getEnv();
  jclass clazz;
  jmethodID id;
  if (!env || !resolve(env, classPath, method, args.size(), 'F', &clazz, &id)) return 0;
  StringArguments arguments(env, args);
  if (!arguments.ok()) return 0;
  jfloat result = env->CallStaticFloatMethodA(clazz, id, arguments.data());
  if (checkException(env, classPath + "." + method)) return 0;
  return result;
}

std::string callStaticString(const std::string& classPath, const std::string& method,
                             const std::vector<std::string>& args) {
  JNIEnv* env = getEnv();
  jclass clazz;
  jmethodID id;
  if (!env || !resolve(env, classPath, method, args.size(), 'S', &clazz, &id)) return "";
  StringArguments arguments(env, args);
  if (!arguments.ok()) return "";
  // A Java null comes back as an empty string, which the caller cannot tell from a failed call.
  auto result = static_cast<jstring>(env->CallStaticObjectMethodA(clazz, id, arguments.data()));
  if (checkException(env, classPath + "." + method)) return "";
  std::string text = toStdString(env, result);
  if (result) env->DeleteLocalRef(result);
  return text;
}

}  // namespace engine::java::jni
