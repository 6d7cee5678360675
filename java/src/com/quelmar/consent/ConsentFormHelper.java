package com.quelmar.consent;

/**
 * The consent form. This desktop version has no window: show() marks the form as showing, and the player's
 * choice is reported through the two native callbacks by clickOk() and clickPrivacyPolicy().
 */
public final class ConsentFormHelper {
  private static boolean showing = false;

  private ConsentFormHelper() {}

  public static synchronized void show() { showing = true; }

  public static synchronized boolean isShowing() { return showing; }

  /** The player accepts: the form closes. */
  public static void clickOk() {
    synchronized (ConsentFormHelper.class) {
      if (!showing) return;
      showing = false;
    }
    nativeOnClickOk();
  }

  /** The player opens the privacy policy; the form stays. */
  public static void clickPrivacyPolicy() {
    synchronized (ConsentFormHelper.class) {
      if (!showing) return;
    }
    nativeOnClickPrivacyPolicy();
  }

  public static native void nativeOnClickPrivacyPolicy();
  public static native void nativeOnClickOk();
}
