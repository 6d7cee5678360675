package com.quelmar.test;

import com.quelmar.consent.ConsentFormHelper;
import com.quelmar.plugins.ads.AdsManager;
import com.quelmar.plugins.firebase.Analytics;
import com.quelmar.security.QMSecurity;

/**
 * Drives libtressmoor.so from Java for the JVM tests. Each check returns "" when it holds, or what went wrong.
 */
public final class JniDriver {
  private static final String KEY = "Qz3vRm8kWp2tLx6cHy9bNf4gDs7jKe5u";
  private static final String SECURITY = "com/quelmar/security/QMSecurity";
  private static final String PRIVACY_KEY = "QUELMAR_USER_DEFAULT_KEY_PRIVACY_POLICY";

  private JniDriver() {}

  /** Loads the native library with the test hooks (its JNI_OnLoad runs) and starts a headless Director. */
  public static String load(String hooksLibrary, String dataDir) {
    System.load(hooksLibrary);
    if (!NativeHooks.isJvmActive()) return "JNI_OnLoad did not make the JVM active";
    Analytics.setPrinting(false);
    NativeHooks.setUp(dataDir);
    return "";
  }

  public static String cipherBothWays() {
    String[] texts = {"{\"first_coin\":100}", "", "한국어 ✂ 🎮 \u0000 end"};
    for (String text : texts) {
      String sealedByJava = QMSecurity.encryptAES256(text, KEY);
      String opened = NativeHooks.hostDecrypt(sealedByJava, KEY);
      if (!text.equals(opened)) return "native host did not decipher Java's text: got '" + opened + "'";
      String sealedByHost = NativeHooks.hostEncrypt(text, KEY);
      String back = QMSecurity.decryptAES256(sealedByHost, KEY);
      if (!text.equals(back)) return "Java did not decipher the native host's text: got '" + back + "'";
      // The game's way: the bridge calls the Java class through JNI.
      String bridged = NativeHooks.bridgeCall(SECURITY, "decryptAES256", sealedByHost, KEY);
      if (!text.equals(bridged)) return "the bridge's call returned '" + bridged + "'";
    }
    String wrong = QMSecurity.decryptAES256(NativeHooks.hostEncrypt("x", KEY), "vutsrqponmlkjihgfedcba9876543210");
    if (!wrong.isEmpty()) return "a wrong key deciphered";
    String missing = NativeHooks.bridgeCall(SECURITY, "noSuchMethod", "a", "b");
    if (!missing.isEmpty()) return "a missing method returned '" + missing + "'";
    // A text whose last character carries a set bit beyond its bytes reads as the same bytes to a lenient decoder;
    // both sides refuse it, so each enciphered text has one spelling.
    for (String text : new String[] {"x", "xyz"}) {
      String sealed = NativeHooks.hostEncrypt(text, KEY);
      String altered = withSpareBitSet(sealed);
      if (altered == null) return "the sealed text of '" + text + "' has no padding: " + sealed;
      String byJava = QMSecurity.decryptAES256(altered, KEY);
      if (!byJava.isEmpty()) return "Java deciphered a text with a spare bit set: '" + byJava + "'";
      String byHost = NativeHooks.hostDecrypt(altered, KEY);
      if (!byHost.isEmpty()) return "the native host deciphered a text with a spare bit set: '" + byHost + "'";
      if (!text.equals(QMSecurity.decryptAES256(sealed, KEY))) return "Java refused the canonical text";
    }
    return "";
  }

  /** The text with the lowest spare bit of its last data character set, or null when it has no padding. */
  private static String withSpareBitSet(String text) {
    final String alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    int pads = text.endsWith("==") ? 2 : text.endsWith("=") ? 1 : 0;
    if (pads == 0) return null;
    int at = text.length() - pads - 1;
    char changed = alphabet.charAt(alphabet.indexOf(text.charAt(at)) | 1);
    return text.substring(0, at) + changed + text.substring(at + 1);
  }

  public static String callsFromANativeThreadFindOurClasses() {
    String answer = NativeHooks.callFromNewThread("com/quelmar/test/ThreadProbe", "answer");
    if (!"probe".equals(answer)) return "a native thread's call returned '" + answer + "'";
    return "";
  }

  /** Fresh simulation with instant loads and manually finished shows; the native side's ads set up again. */
  private static String initAdsWithALoadedVideo() {
    AdsManager.reset();
    AdsManager.setLoadDelayMillis(0);
    AdsManager.setPlaybackMode(AdsManager.MANUAL);
    NativeHooks.initAds();
    return NativeHooks.isRewardedVideoLoaded() ? "" : "the rewarded video did not load on initAd";
  }

  public static String rewardedVideoFlow() {
    String ready = initAdsWithALoadedVideo();
    if (!ready.isEmpty()) return ready;
    NativeHooks.showRewardedVideo();
    if (!AdsManager.isShowing()) return "showRewardedVideo did not reach the Java part";
    AdsManager.finishShowing(true);
    // Listener calls wait for the engine's next frame.
    String before = NativeHooks.recordedEvents();
    if (!before.isEmpty()) return "the listener heard '" + before + "' before the next frame";
    if (!NativeHooks.isAnimating()) return "the frame loop stayed stopped after the ad closed";
    NativeHooks.stepFrames(1);
    String heard = NativeHooks.recordedEvents();
    String expected = "opened,rewarded:" + AdsManager.REWARD_TYPE + ":" + AdsManager.REWARD_AMOUNT + ",closed";
    if (!expected.equals(heard)) return "the listener heard '" + heard + "', expected '" + expected + "'";

    // Closing early: no reward. A shown video must load again; with no delay the load completes in the call.
    if (NativeHooks.isRewardedVideoLoaded()) return "the shown video still counts as loaded";
    NativeHooks.loadRewardedVideo();
    if (!NativeHooks.isRewardedVideoLoaded()) return "the rewarded video did not load again";
    NativeHooks.showRewardedVideo();
    AdsManager.finishShowing(false);
    NativeHooks.stepFrames(1);
    heard = NativeHooks.recordedEvents();
    if (!"opened,closed".equals(heard)) return "closing early: the listener heard '" + heard + "'";

    // Each load completed inside its call; the unit must not be left waiting for it.
    for (int round = 1; round <= 2; ++round) {
      NativeHooks.loadRewardedVideo();
      if (!NativeHooks.isRewardedVideoLoaded()) return "load " + round + " after a close did not load the video";
      NativeHooks.showRewardedVideo();
      AdsManager.finishShowing(true);
      NativeHooks.stepFrames(1);
    }
    return "";
  }

  /**
   * A load that the simulated network completes on its own timer thread is taken in on the engine's main thread,
   * at the start of the next frame, not beside it.
   */
  public static String loadsReportedFromATimerThreadCountFromTheNextFrame() throws InterruptedException {
    String ready = initAdsWithALoadedVideo();
    if (!ready.isEmpty()) return ready;
    NativeHooks.showRewardedVideo();
    AdsManager.finishShowing(true);
    NativeHooks.stepFrames(1);
    NativeHooks.recordedEvents();
    if (NativeHooks.isRewardedVideoLoaded()) return "the shown video still counts as loaded";

    AdsManager.setLoadDelayMillis(20);
    NativeHooks.loadRewardedVideo();
    for (int waited = 0; !AdsManager.isLoaded(AdsManager.REWARDED_VIDEO) && waited < 5000; waited += 10) {
      Thread.sleep(10);
    }
    if (!AdsManager.isLoaded(AdsManager.REWARDED_VIDEO)) return "the simulated load never completed";
    Thread.sleep(50);  // the timer thread's callback has returned by now
    if (NativeHooks.isRewardedVideoLoaded()) return "the timer thread's report changed the unit off the main thread";
    NativeHooks.stepFrames(1);
    if (!NativeHooks.isRewardedVideoLoaded()) return "the load was not taken in on the next frame";
    return "";
  }

  /** The reward type reaches the native listener as the same text, whatever characters it holds. */
  public static String rewardTypeCrossesAsText() {
    AdsManager.reset();
    AdsManager.setLoadDelayMillis(0);
    NativeHooks.initAds();
    AdsManager.reset();  // nothing loaded on the Java side: the show below only registers the listener
    NativeHooks.showRewardedVideo();
    String type = "보상 🎁 ü";
    AdsManager.nativeRewardedVideoOnRewarded(type, 2);
    AdsManager.nativeRewardedVideoOnAdClosed();
    NativeHooks.stepFrames(1);
    String heard = NativeHooks.recordedEvents();
    String expected = "rewarded:" + type + ":2,closed";
    if (!expected.equals(heard)) return "the listener heard '" + heard + "', expected '" + expected + "'";
    return "";
  }

  /** A banner that appears or goes away is no tap on it: the game keeps running and can show it again. */
  public static String bannerShowsAndHidesWithoutPausingTheGame() {
    AdsManager.reset();
    AdsManager.setLoadDelayMillis(0);
    NativeHooks.initAds();
    AdsManager.loadBanner();  // an earlier check may have reset the simulation after the native side was set up
    for (int round = 1; round <= 2; ++round) {
      NativeHooks.showBanner();
      if (!AdsManager.isBannerShown()) return "show " + round + " did not reach the Java part";
      if (!NativeHooks.isAnimating()) return "show " + round + " stopped the frame loop";
      NativeHooks.hideBanner();
      if (AdsManager.isBannerShown()) return "hide " + round + " left the banner up";
      if (!NativeHooks.isAnimating()) return "hide " + round + " left the frame loop stopped";
      if (NativeHooks.isBannerVisible()) return "the native side still wants the banner after hide " + round;
    }
    return "";
  }

  public static String consentWritesTheStore() {
    NativeHooks.storeRemove(PRIVACY_KEY);
    NativeHooks.showConsent();
    if (!ConsentFormHelper.isShowing()) return "show() did not reach the Java part";
    if (NativeHooks.storeGetBool(PRIVACY_KEY)) return "consent recorded before the player chose";
    ConsentFormHelper.clickOk();
    if (!NativeHooks.storeGetBool(PRIVACY_KEY)) return "OK did not record consent";

    NativeHooks.storeRemove(PRIVACY_KEY);
    NativeHooks.showConsent();
    ConsentFormHelper.clickPrivacyPolicy();
    if (!NativeHooks.storeGetBool(PRIVACY_KEY)) return "the privacy-policy click did not record consent";
    ConsentFormHelper.clickOk();
    return "";
  }

  public static String analyticsReachesJava() {
    Analytics.clear();
    NativeHooks.logEvent("stage_clear", "stage_range", "1 ~ 5 \"ü\"");
    Analytics.Record event = Analytics.getLastEvent();
    if (event == null) return "no event reached the Java part";
    if (!"stage_clear".equals(event.name)) return "event name '" + event.name + "'";
    String expected = "{\"stage_range\":\"1 ~ 5 \\\"ü\\\"\"}";
    if (!expected.equals(event.parameters)) return "parameters '" + event.parameters + "', expected " + expected;

    NativeHooks.setCurrentScreen("game", "GameScene");
    java.util.List<Analytics.Record> records = Analytics.getRecords();
    Analytics.Record screen = records.get(records.size() - 1);
    if (!screen.screen || !"game".equals(screen.name) || !"GameScene".equals(screen.parameters)) {
      return "screen record " + screen;
    }
    return "";
  }
}
