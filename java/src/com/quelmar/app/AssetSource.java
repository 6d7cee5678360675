package com.quelmar.app;

/**
 * The packaged files (the assets folder as the game loads it): on a device the APK's assets through the
 * AssetManager. Names are relative ("images/main/title.png"). Called on the engine's main thread.
 */
public interface AssetSource {
  boolean exists(String name);

  /** The whole file, or null when it is missing or unreadable. */
  byte[] read(String name);
}
