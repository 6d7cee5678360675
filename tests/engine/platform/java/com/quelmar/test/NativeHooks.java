package com.quelmar.test;

/** Test-only native entry points (libtressmoor_jni_hooks.so: libtressmoor.so with these linked in). */
final class NativeHooks {
  private NativeHooks() {}

  static native void setUp(String dataDir);
  static native boolean isJvmActive();
  static native void stepFrames(int frames);
  static native String hostEncrypt(String text, String key);
  static native String hostDecrypt(String text, String key);
  static native String bridgeCall(String classPath, String method, String first, String second);
  static native String callFromNewThread(String classPath, String method);
  static native void initAds();
  static native void loadRewardedVideo();
  static native boolean isRewardedVideoLoaded();
  static native void showRewardedVideo();
  static native void showBanner();
  static native void hideBanner();
  static native boolean isBannerVisible();
  static native String recordedEvents();
  static native boolean isAnimating();
  static native void showConsent();
  static native boolean storeGetBool(String key);
  static native void storeRemove(String key);
  static native void logEvent(String name, String key, String value);
  static native void setCurrentScreen(String name, String screenClass);
}
