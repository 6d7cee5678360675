package com.quelmar.app;

/**
 * The sound of the native game: on a device SoundPool for effects and MediaPlayer for music. The native engine
 * owns ids, volumes and loop flags; a bridge plays instance {@code id} of a file. A name is a packaged asset
 * ("sounds/bgm_01.mp3") or, when it starts with '/', a file. Volumes are 0 to 1. When a sound that does not loop
 * ends by itself, the bridge calls {@link TressmoorNative#onSoundFinished} (from any thread). Called on the engine's
 * main thread.
 */
public interface AudioBridge {
  /** Prepares a file for playing; false when it cannot be played. */
  boolean load(String name);

  void unload(String name);

  /** Starts instance {@code id}; false when it cannot start. */
  boolean play(int id, String name, boolean loop, float volume);

  void stop(int id);

  void pause(int id);

  void resume(int id);

  void setVolume(int id, float volume);

  void setLoop(int id, boolean loop);

  /** Seconds into the current pass; negative when unknown. */
  float getCurrentTime(int id);
}
