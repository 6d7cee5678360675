package com.quelmar.app;

/** The device services of the native game: on a device the Vibrator and an ACTION_VIEW intent. */
public interface DeviceServices {
  void vibrate(long milliseconds);

  /** Opens an http or https address in the browser; false when nothing could open it. */
  boolean openURL(String url);
}
