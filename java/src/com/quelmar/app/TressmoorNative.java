package com.quelmar.app;

/**
 * The native game (libtressmoor.so) as an activity drives it.
 *
 * <p>Threads: the thread that calls {@link #onSurfaceCreated}, {@link #onSurfaceChanged} and {@link #onDrawFrame}
 * (a GLSurfaceView's GL thread, with the GL context current) is the engine's main thread. Touches, the back key,
 * pause, resume and low memory may come from any thread (the activity's UI thread): they are queued and run on the
 * main thread at the start of its next frame, in the order they came; called on the main thread they run at once.
 * The queue is bounded: calls that come faster than frames can run them are merged or dropped (with a log line),
 * never allowed to hold the frames back.
 * {@link #create} comes before the GL thread starts, {@link #destroy} after it has drawn its last frame (or on it).
 *
 * <p>Touch positions are surface pixels, origin at the top left, as a MotionEvent gives them; ids are pointer ids.
 */
public final class TressmoorNative {
  /** Device shapes for {@link #create}: the frame shape the game assumes until the surface has a size. */
  public static final int SHAPE_PHONE = 0;
  public static final int SHAPE_TABLET = 1;

  private TressmoorNative() {}

  /**
   * Sets the game up: its writable folder (settings, copied configuration), the language code ("en", "ko"), the
   * device shape, and the services of the Java part that it uses instead of desktop ones (audio and device may be
   * null: no sound, vibrations and addresses only recorded). False (with a log line) when it is already created or
   * the folder or the assets are missing. The game starts when the surface first has a size.
   */
  public static native boolean create(String writableFolder, String language, int deviceShape, AssetSource assets,
                                      AudioBridge audio, DeviceServices device);

  /** A new GL context is current on the calling thread, which becomes the engine's main thread. */
  public static native void onSurfaceCreated();

  /**
   * The surface has a size in pixels; the first call starts the game (its design policy follows the shape). A
   * size larger than GL draws is held to what it draws; a size of no pixels is ignored.
   */
  public static native void onSurfaceChanged(int width, int height);

  /**
   * One frame of the engine's loop; the frame's time is the time since the last frame, from the timestamps given
   * (System.nanoTime() or a Choreographer frame time), at most a quarter second, and none when the timestamp is
   * not later than the last one.
   */
  public static native void onDrawFrame(long frameTimeNanos);

  public static native void onTouchesBegan(int[] ids, float[] xs, float[] ys);
  public static native void onTouchesMoved(int[] ids, float[] xs, float[] ys);
  public static native void onTouchesEnded(int[] ids, float[] xs, float[] ys);
  public static native void onTouchesCancelled(int[] ids, float[] xs, float[] ys);

  /** The device back key (pressed and released). */
  public static native void onBackPressed();

  /** The application leaves the screen (Activity.onPause): background handling, the frame loop stops. */
  public static native void onPause();

  /** The application returns (Activity.onResume): foreground handling, the frame loop runs again. */
  public static native void onResume();

  /** The system is short of memory (onTrimMemory, onLowMemory): cached textures no scene uses are released. */
  public static native void onLowMemory();

  /** Shuts the game down in its shutdown order; {@link #create} may follow. */
  public static native void destroy();

  /** An AudioBridge's sound {@code id} (not looping) has finished; from any thread. */
  public static native void onSoundFinished(int id);

  /** The engine objects alive now (0 after {@link #destroy}: nothing leaked). */
  public static native long liveEngineObjects();
}
