#pragma once
// The JNI facility: the JavaVM kept from JNI_OnLoad, a JNIEnv for the calling thread, and static method calls by
// class path, method name and String arguments.
//
// Classes are found through the application's class loader, cached at load time: FindClass from a thread that
// native code attached uses the system class loader, which does not see the application's classes. Every call
// releases the local references it makes; a pending Java exception is described in one log line and cleared.
// Strings cross as real UTF-8 <-> UTF-16 conversions (not JNI's modified UTF-8), so any text survives.

#include <jni.h>

#include <string>
#include <vector>

namespace engine::java::jni {

// Keeps the VM and caches the class loader; called from JNI_OnLoad.
void onLoad(JavaVM* vm);
// Forgets the VM (JNI_OnUnload), dropping cached classes.
void onUnload();
JavaVM* getJavaVM();
// The calling thread's environment, attaching the thread (as a daemon) when needed; nullptr without a VM.
JNIEnv* getEnv();

// A global reference to the class ("com/quelmar/plugins/ads/AdsManager"), cached; nullptr (logged) when absent.
jclass findClass(JNIEnv* env, const std::string& classPath);

// "(Ljava/lang/String;Ljava/lang/String;)Z" for two String arguments and result type 'Z'.
std::string staticSignature(size_t stringArgumentCount, char resultType);

std::string toStdString(JNIEnv* env, jstring text);
// A new local reference; nullptr only when the VM is out of memory.
jstring toJavaString(JNIEnv* env, const std::string& text);

// Describes and clears a pending exception; true when there was one.
bool checkException(JNIEnv* env, const std::string& context);

void callStaticVoid(const std::string& classPath, const std::string& method, const std::vector<std::string>& args);
bool callStaticBool(const std::string& classPath, const std::string& method, const std::vector<std::string>& args);
float callStaticFloat(const std::string& classPath, const std::string& method, const std::vector<std::string>& args);
std::string callStaticString(const std::string& classPath, const std::string& method,
                             const std::vector<std::string>& args);

// UTF-8 <-> UTF-16; malformed UTF-8 becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace engine::java::jni
