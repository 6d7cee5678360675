package com.quelmar.test;

import com.quelmar.app.DeviceServices;
import java.util.ArrayList;
import java.util.List;

/** Device services that record vibrations and addresses. */
final class RecordingDevice implements DeviceServices {
  final List<Long> vibrations = new ArrayList<>();
  final List<String> urls = new ArrayList<>();

  @Override public synchronized void vibrate(long milliseconds) { vibrations.add(milliseconds); }

  @Override public synchronized boolean openURL(String url) {
    urls.add(url);
    return true;
  }

  synchronized int vibrationCount() { return vibrations.size(); }
}
