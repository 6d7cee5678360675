package com.quelmar.plugins.ads;

import java.util.Timer;
import java.util.TimerTask;

/**
 * The advertising manager the native game calls. This desktop version simulates an ad network: a load completes
 * after a delay and reports through the native callbacks; showing a loaded full-screen unit reports opened and
 * then, as the playback mode says, rewarded (rewarded video watched to the end) and closed. The banner is only
 * marked as up or down: nobody taps it here.
 *
 * <p>Deterministic use (tests): {@code setLoadDelayMillis(0)} completes loads inside the load call, on the
 * calling thread; {@code setPlaybackMode(MANUAL)} keeps a shown ad open until {@code finishShowing(boolean)}.
 * With a delay above 0 loads complete on a timer thread, as a real network's callbacks would; the native side
 * takes such reports in on the engine's main thread at its next frame.
 */
public final class AdsManager {
  public static final int BANNER = 0;
  public static final int INTERSTITIAL = 1;
  public static final int REWARDED_VIDEO = 2;

  /** Shown ads close at once, rewarded videos after being watched to the end. */
  public static final int WATCH_TO_END = 0;
  /** Shown ads close at once, rewarded videos before the end (no reward). */
  public static final int CLOSE_EARLY = 1;
  /** Shown ads stay open until finishShowing is called. */
  public static final int MANUAL = 2;

  public static final int ERROR_NO_FILL = 3;
  public static final String REWARD_TYPE = "reward";
  public static final int REWARD_AMOUNT = 1;

  private static final Object lock = new Object();
  private static final boolean[] loaded = new boolean[3];
  private static final boolean[] loading = new boolean[3];
  private static final String[] unitIds = new String[3];
  private static long loadDelayMillis = 1000;
  private static boolean fill = true;
  private static int playbackMode = WATCH_TO_END;
  private static int showingUnit = -1;
  private static boolean bannerShown = false;
  private static Timer timer;

  private AdsManager() {}

  public static void initAd(String appId, String bannerUnitId, String interstitialUnitId,
                            String rewardedVideoUnitId) {
    synchronized (lock) {
      unitIds[BANNER] = bannerUnitId;
      unitIds[INTERSTITIAL] = interstitialUnitId;
      unitIds[REWARDED_VIDEO] = rewardedVideoUnitId;
    }
    for (int unit = 0; unit < 3; ++unit) startLoad(unit);
  }

  public static boolean loadBanner() { return startLoad(BANNER); }
  public static boolean loadInterstitial() { return startLoad(INTERSTITIAL); }
  public static boolean loadRewardedVideo() { return startLoad(REWARDED_VIDEO); }

  /**
   * Puts a loaded banner up. Its opened and closed callbacks mean a tap on it (the game pauses for those), so
   * appearing and going away report nothing; the banner stays loaded for the next show.
   */
  public static void showBanner() {
    synchronized (lock) {
      if (loaded[BANNER]) bannerShown = true;
    }
  }

  public static void hideBanner() {
    synchronized (lock) { bannerShown = false; }
  }

  public static void showInterstitial() { showFullScreen(INTERSTITIAL); }
  public static void showRewardedVideo() { showFullScreen(REWARDED_VIDEO); }

  public static float getBannerWidth() { return 320f; }
  public static float getBannerHeight() { return 50f; }

  // --- Controls of the simulation ---

  public static void setLoadDelayMillis(long millis) {
    synchronized (lock) { loadDelayMillis = Math.max(0, millis); }
  }

  /** With fill off every load fails with ERROR_NO_FILL. */
  public static void setFill(boolean enabled) {
    synchronized (lock) { fill = enabled; }
  }

  public static void setPlaybackMode(int mode) {
    synchronized (lock) { playbackMode = mode; }
  }

  public static boolean isLoaded(int unit) {
    synchronized (lock) { return loaded[unit]; }
  }

  public static boolean isBannerShown() {
    synchronized (lock) { return bannerShown; }
  }

  public static boolean isShowing() {
    synchronized (lock) { return showingUnit >= 0; }
  }

  /** Closes the shown full-screen ad; a rewarded video grants its reward when watched to the end. */
  public static void finishShowing(boolean watchedToEnd) {
    int unit;
    synchronized (lock) {
      unit = showingUnit;
      showingUnit = -1;
    }
    if (unit < 0) return;
    if (unit == REWARDED_VIDEO && watchedToEnd) nativeRewardedVideoOnRewarded(REWARD_TYPE, REWARD_AMOUNT);
    closed(unit);
  }

  /** Forgets loaded units and restores the default controls. */
  public static void reset() {
    synchronized (lock) {
      for (int unit = 0; unit < 3; ++unit) {
        loaded[unit] = false;
        loading[unit] = false;
      }
      loadDelayMillis = 1000;
      fill = true;
      playbackMode = WATCH_TO_END;
      showingUnit = -1;
      bannerShown = false;
    }
  }

  // --- The simulated network ---

  private static boolean startLoad(final int unit) {
    long delay;
    synchronized (lock) {
      if (loading[unit] || loaded[unit]) return false;
      loading[unit] = true;
      delay = loadDelayMillis;
    }
    if (delay == 0) {
      completeLoad(unit);
      return true;
    }
    synchronized (lock) {
      if (timer == null) timer = new Timer("ads-network", true);
      timer.schedule(new TimerTask() {
        @Override public void run() { completeLoad(unit); }
      }, delay);
    }
    return true;
  }

  private static void completeLoad(int unit) {
    boolean filled;
    synchronized (lock) {
      loading[unit] = false;
      filled = fill;
      loaded[unit] = filled;
    }
    if (filled) loadedCallback(unit);
    else failedCallback(unit, ERROR_NO_FILL);
  }

  private static void showFullScreen(int unit) {
    int mode;
    synchronized (lock) {
      if (!loaded[unit] || showingUnit >= 0) return;
      loaded[unit] = false;
      showingUnit = unit;
      mode = playbackMode;
    }
    opened(unit);
    if (mode != MANUAL) finishShowing(mode == WATCH_TO_END);
  }

  private static void loadedCallback(int unit) {
    switch (unit) {
      case BANNER: nativeBannerOnAdLoaded(); break;
      case INTERSTITIAL: nativeInterstitialOnAdLoaded(); break;
      default: nativeRewardedVideoOnAdLoaded(); break;
    }
  }

  private static void failedCallback(int unit, int code) {
    switch (unit) {
      case BANNER: nativeBannerOnAdFailedToLoad(code); break;
      case INTERSTITIAL: nativeInterstitialOnAdFailedToLoad(code); break;
      default: nativeRewardedVideoOnAdFailedToLoad(code); break;
    }
  }

  private static void opened(int unit) {
    if (unit == INTERSTITIAL) nativeInterstitialOnAdOpened();
    else nativeRewardedVideoOnAdOpened();
  }

  private static void closed(int unit) {
    if (unit == INTERSTITIAL) nativeInterstitialOnAdClosed();
    else nativeRewardedVideoOnAdClosed();
  }

  public static native void nativeBannerOnAdLoaded();
  public static native void nativeBannerOnAdFailedToLoad(int errorCode);
  public static native void nativeBannerOnAdOpened();
  public static native void nativeBannerOnAdClosed();
  public static native void nativeInterstitialOnAdLoaded();
  public static native void nativeInterstitialOnAdFailedToLoad(int errorCode);
  public static native void nativeInterstitialOnAdOpened();
  public static native void nativeInterstitialOnAdClosed();
  public static native void nativeRewardedVideoOnAdLoaded();
  public static native void nativeRewardedVideoOnAdFailedToLoad(int errorCode);
  public static native void nativeRewardedVideoOnAdOpened();
  public static native void nativeRewardedVideoOnAdClosed();
  public static native void nativeRewardedVideoOnRewarded(String rewardType, int amount);
}
