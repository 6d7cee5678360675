package com.quelmar.test;

import com.quelmar.app.FolderAssetSource;
import com.quelmar.app.TressmoorNative;
import com.quelmar.consent.ConsentFormHelper;
import com.quelmar.plugins.firebase.Analytics;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.function.BooleanSupplier;

/**
 * Plays the game as an Android activity drives libtressmoor.so, through TressmoorNative only: a GL thread of its
 * own (the GLSurfaceView's) holds an offscreen EGL context, reports the surface and draws frames 60 times a second
 * of simulated time; the calling thread plays the activity's UI thread and sends touches, the back key and the
 * lifecycle from there. What happened is read from the Java part (analytics screens and events, the consent form,
 * the audio bridge, the device services) and from the pixels drawn. Each check returns "" or what went wrong.
 */
public final class ActivityDriver {
  static final long FRAME_NANOS = 16_666_667L;
  static final int FRAMES_PER_SECOND = 60;
  // The haircut line's colour, as the game tints it.
  static final int LINE_RED = 192, LINE_GREEN = 18, LINE_BLUE = 72;

  private final int width;
  private final int height;
  private final String assets;
  private final String dataDir;
  final GlThread gl = new GlThread();
  private final RecordingAudioBridge audio = new RecordingAudioBridge();
  private final RecordingDevice device = new RecordingDevice();
  long surface;
  long frameTime = 1_000_000_000L;
  private long frames;
  private final StringBuilder log = new StringBuilder();

  /** The GLSurfaceView's thread: runs what it is given, in order, and the caller waits for it. */
  static final class GlThread extends Thread {
    private final BlockingQueue<Runnable> tasks = new LinkedBlockingQueue<>();

    GlThread() {
      super("GLThread");
      setDaemon(true);
    }

    @Override public void run() {
      try {
        for (;;) tasks.take().run();
      } catch (InterruptedException e) {
        Thread.currentThread().interrupt();
      }
    }

    <T> T call(java.util.function.Supplier<T> work) {
      CompletableFuture<T> result = new CompletableFuture<>();
      tasks.add(() -> {
        try {
          result.complete(work.get());
        } catch (Throwable t) {
          result.completeExceptionally(t);
        }
      });
      return result.join();
    }
  }

  ActivityDriver(String assets, String dataDir, int width, int height) {
    this.assets = assets;
    this.dataDir = dataDir;
    this.width = width;
    this.height = height;
    gl.start();
  }

  public static String load(String nativeLibrary, String eglLibrary) {
    System.load(nativeLibrary);
    System.load(eglLibrary);
    Analytics.setPrinting(false);
    return "";
  }

  private void note(String line) {
    log.append(String.format("[%7.2f s] %s%n", frames / (double) FRAMES_PER_SECOND, line));
  }

  // --- The activity's side of the GL thread ---

  String start() {
    if (!TressmoorNative.create(dataDir, "en", TressmoorNative.SHAPE_PHONE, new FolderAssetSource(assets), audio,
                                device)) {
      return "create() refused";
    }
    String made = gl.call(() -> {
      if (surface == 0) surface = OffscreenEgl.create(width, height);
      if (surface == 0 || !OffscreenEgl.makeCurrent(surface)) return "no offscreen EGL context";
      TressmoorNative.onSurfaceCreated();
      TressmoorNative.onSurfaceChanged(width, height);
      return "";
    });
    note("created, surface " + width + " x " + height);
    return made;
  }

  /** Draws frames on the GL thread; the sounds that ended are reported after each. */
  void frames(int count) {
    gl.call(() -> {
      for (int i = 0; i < count; ++i) {
        frameTime += FRAME_NANOS;
        TressmoorNative.onDrawFrame(frameTime);
        OffscreenEgl.swap(surface);
        audio.finishEnded();
      }
      return null;
    });
    frames += count;
  }

  /** Frames until the condition holds; false after `seconds` of simulated time without it. */
  boolean runUntil(BooleanSupplier condition, double seconds) {
    for (int waited = 0; waited < seconds * FRAMES_PER_SECOND; waited += 6) {
      if (condition.getAsBoolean()) return true;
      frames(6);
    }
    return condition.getAsBoolean();
  }

  // Design points of the 720-wide phone layout (bottom-left origin) in surface pixels (top-left origin).
  private float designX(float x) { return x * width / 720f; }

  private float designY(float y) { return height - y * width / 720f; }

  private byte[] pixels() { return gl.call(() -> OffscreenEgl.readPixels(surface)); }

  private void touch(String phase, int id, float x, float y) {
    int[] ids = {id};
    float[] xs = {x};
    float[] ys = {y};
    switch (phase) {
      case "began": TressmoorNative.onTouchesBegan(ids, xs, ys); break;
      case "moved": TressmoorNative.onTouchesMoved(ids, xs, ys); break;
      case "ended": TressmoorNative.onTouchesEnded(ids, xs, ys); break;
      default: TressmoorNative.onTouchesCancelled(ids, xs, ys); break;
    }
  }

  private void tap(float x, float y) {
    touch("began", 0, x, y);
    frames(2);
    touch("ended", 0, x, y);
    frames(2);
  }

  // --- What the Java part saw ---

  static boolean screenShown(String name) {
    for (Analytics.Record record : Analytics.getRecords()) {
      if (record.screen && record.name.equals(name)) return true;
    }
    return false;
  }

  private static boolean eventLogged(String name) {
    for (Analytics.Record record : Analytics.getRecords()) {
      if (!record.screen && record.name.equals(name)) return true;
    }
    return false;
  }

  private static String events() {
    StringBuilder text = new StringBuilder();
    for (Analytics.Record record : Analytics.getRecords()) text.append(record).append("; ");
    return text.toString();
  }

  // --- Pixels ---

  /** Mean brightness (0 to 255) of the frame. */
  static double meanBrightness(byte[] rgba) {
    long sum = 0;
    for (int i = 0; i < rgba.length; i += 4) {
      sum += (rgba[i] & 0xff) * 3 + (rgba[i + 1] & 0xff) * 6 + (rgba[i + 2] & 0xff);
    }
    return sum / 10.0 / (rgba.length / 4);
  }

  /** How many of a grid of samples differ from the first pixel: 0 for a blank frame. */
  static int varied(byte[] rgba, int width, int height) {
    int count = 0;
    for (int y = 0; y < height; y += 16) {
      for (int x = 0; x < width; x += 16) {
        int i = (y * width + x) * 4;
        int d = Math.abs((rgba[i] & 0xff) - (rgba[0] & 0xff)) + Math.abs((rgba[i + 1] & 0xff) - (rgba[1] & 0xff))
            + Math.abs((rgba[i + 2] & 0xff) - (rgba[2] & 0xff));
        if (d > 24) ++count;
      }
    }
    return count;
  }

  /** The haircut line as the player sees it: surface pixels (top-left origin) of its colour, on a 4-pixel grid. */
  List<float[]> linePixels(byte[] rgba) {
    List<float[]> points = new ArrayList<>();
    for (int row = 0; row < height; row += 4) {
      for (int x = 0; x < width; x += 4) {
        int i = (row * width + x) * 4;
        int r = rgba[i] & 0xff, g = rgba[i + 1] & 0xff, b = rgba[i + 2] & 0xff;
        if (Math.abs(r - LINE_RED) < 40 && g < LINE_GREEN + 40 && Math.abs(b - LINE_BLUE) < 40) {
          points.add(new float[] {x, height - 1 - row});
        }
      }
    }
    return points;
  }

  /** A finger path over every point: from the leftmost, always on to the nearest point not yet passed. */
  static List<float[]> path(List<float[]> points) {
    List<float[]> left = new ArrayList<>(points);
    List<float[]> path = new ArrayList<>();
    if (left.isEmpty()) return path;
    float[] at = left.get(0);
    for (float[] p : left) {
      if (p[0] < at[0]) at = p;
    }
    while (!left.isEmpty()) {
      left.remove(at);
      path.add(at);
      float[] next = null;
      double best = Double.MAX_VALUE;
      for (float[] p : left) {
        double d = Math.hypot(p[0] - at[0], p[1] - at[1]);
        if (d < best) {
          best = d;
          next = p;
        }
      }
      if (next == null) break;
      at = next;
    }
    return path;
  }

  /** The point around the line's bounding box (on the hair) that lies farthest from every line pixel. */
  static float[] farthestFromLine(List<float[]> line) {
    float minX = Float.MAX_VALUE, minY = Float.MAX_VALUE, maxX = -Float.MAX_VALUE, maxY = -Float.MAX_VALUE;
    for (float[] p : line) {
      minX = Math.min(minX, p[0]);
      maxX = Math.max(maxX, p[0]);
      minY = Math.min(minY, p[1]);
      maxY = Math.max(maxY, p[1]);
    }
    float[] best = line.get(0);
    double bestDistance = -1;
    for (float y = minY - 20; y <= maxY + 20; y += 4) {
      for (float x = minX - 20; x <= maxX + 20; x += 4) {
        double nearest = Double.MAX_VALUE;
        for (float[] p : line) nearest = Math.min(nearest, Math.hypot(p[0] - x, p[1] - y));
        if (nearest > bestDistance) {
          bestDistance = nearest;
          best = new float[] {x, y};
        }
      }
    }
    return best;
  }

  /** Drags one finger along the path from the UI thread, a few pixels a frame. */
  private void trace(List<float[]> path, float pixelsPerFrame) {
    float[] at = path.get(0);
    touch("began", 0, at[0], at[1]);
    frames(1);
    for (float[] p : path) {
      double d = Math.hypot(p[0] - at[0], p[1] - at[1]);
      int steps = (int) Math.ceil(d / pixelsPerFrame);
      for (int s = 1; s <= steps; ++s) {
        float t = s / (float) steps;
        touch("moved", 0, at[0] + (p[0] - at[0]) * t, at[1] + (p[1] - at[1]) * t);
        frames(1);
      }
      at = p;
    }
    touch("ended", 0, at[0], at[1]);
    frames(1);
  }

  /**
   * Step `step` of a flood of ten-finger touches across the middle of the screen: a press every 50th step, a lift
   * the step before the next press, moves between.
   */
  static void floodTouch(int step, int[] ids, float[] xs, float[] ys, int width) {
    for (int f = 0; f < ids.length; ++f) xs[f] = (step + f) % width;
    if (step % 50 == 0) {
      TressmoorNative.onTouchesBegan(ids, xs, ys);
    } else if (step % 50 == 49) {
      TressmoorNative.onTouchesEnded(ids, xs, ys);
    } else {
      TressmoorNative.onTouchesMoved(ids, xs, ys);
    }
  }

  /** For the command-line programs: starts the game, answers the consent form and waits for the title; exits 1. */
  void startToTitle() {
    String started = start();
    if (!started.isEmpty()) {
      System.err.println(started);
      System.exit(1);
    }
    runUntil(ConsentFormHelper::isShowing, 10);
    ConsentFormHelper.clickOk();
    runUntil(() -> screenShown("main"), 15);
  }

  // --- The play ---

  /** From launch to a cleared stage, with pause and resume, the back key, low memory, shutdown and a second start. */
  public static String playFromLaunch(String assets, String dataDir, String width, String height) {
    ActivityDriver driver = new ActivityDriver(assets, dataDir, Integer.parseInt(width), Integer.parseInt(height));
    String fault;
    try {
      fault = driver.play();
    } catch (RuntimeException e) {
      fault = "threw " + e;
    }
    if (!fault.isEmpty()) fault += "\n" + driver.log + "last audio calls: " + driver.audio.lastCalls(12);
    return fault;
  }

  /**
   * Hostile callers of TressmoorNative: an asset folder that is missing, a surface larger than GL draws,
   * timestamps at the ends of a long's range, and eight threads posting touches without pause. The game refuses
   * what it cannot use and goes on: frames are drawn while the threads post, and it plays on afterwards.
   */
  public static String hostileCallers(String assets, String dataDir, String width, String height) {
    ActivityDriver driver = new ActivityDriver(assets, dataDir, Integer.parseInt(width), Integer.parseInt(height));
    String fault;
    try {
      fault = driver.underHostileCallers();
    } catch (RuntimeException e) {
      fault = "threw " + e;
    }
    if (!fault.isEmpty()) fault += "\n" + driver.log;
    return fault;
  }

  private String underHostileCallers() {
    Analytics.clear();
    if (TressmoorNative.create(dataDir, "en", TressmoorNative.SHAPE_PHONE,
                               new FolderAssetSource(assets + "/no-such-folder"), audio, device)) {
      gl.call(() -> {
        TressmoorNative.destroy();
        return null;
      });
      return "create() took an asset folder that does not exist";
    }
    String started = start();
    if (!started.isEmpty()) return started;
    frames(30);

    // Larger than any GL surface, then the real size again.
    gl.call(() -> {
      TressmoorNative.onSurfaceChanged(Integer.MAX_VALUE, Integer.MAX_VALUE);
      TressmoorNative.onDrawFrame(frameTime += FRAME_NANOS);
      TressmoorNative.onSurfaceChanged(width, height);
      return null;
    });
    frames(2);
    if (varied(pixels(), width, height) < 10) return "the splash is blank after a surface larger than GL draws";
    note("a surface of Integer.MAX_VALUE squared was held to what GL draws");

    // Timestamps at both ends of a long, and back to the driver's clock.
    gl.call(() -> {
      for (long time : new long[] {Long.MAX_VALUE, Long.MIN_VALUE, Long.MIN_VALUE + FRAME_NANOS, Long.MAX_VALUE}) {
        TressmoorNative.onDrawFrame(time);
      }
      return null;
    });
    frames(2);
    note("frames at the ends of a long's range");

    // Eight threads post touches without pause while the GL thread draws; each stops after a number of calls
    // (or a time), so a queue that held the frames back would still end.
    final int posters = 8;
    final int callsPerPoster = 100_000;
    java.util.concurrent.atomic.AtomicInteger left = new java.util.concurrent.atomic.AtomicInteger(posters);
    java.util.concurrent.atomic.AtomicLong posted = new java.util.concurrent.atomic.AtomicLong();
    List<Thread> threads = new ArrayList<>();
    for (int t = 0; t < posters; ++t) {
      final int id = t;
      Thread poster = new Thread(() -> {
        // Ten fingers each, as a hand on the screen gives them.
        int[] ids = new int[10];
        float[] xs = new float[10];
        float[] ys = new float[10];
        for (int f = 0; f < 10; ++f) {
          ids[f] = id * 10 + f;
          ys[f] = height / 2f;
        }
        long until = System.nanoTime() + 2_000_000_000L;
        for (int i = 0; i < callsPerPoster && System.nanoTime() < until; ++i) {
          floodTouch(i, ids, xs, ys, width);
          posted.incrementAndGet();
        }
        left.decrementAndGet();
      }, "poster-" + t);
      threads.add(poster);
    }
    int drawnWhilePosting = gl.call(() -> {
      for (Thread poster : threads) poster.start();
      int drawn = 0;
      while (left.get() > 0) {
        TressmoorNative.onDrawFrame(frameTime += FRAME_NANOS);
        OffscreenEgl.swap(surface);
        if (left.get() > 0) ++drawn;
      }
      return drawn;
    });
    for (Thread poster : threads) {
      try {
        poster.join();
      } catch (InterruptedException e) {
        Thread.currentThread().interrupt();
      }
    }
    note(drawnWhilePosting + " frames drawn while " + posters + " threads posted " + posted.get() + " touches");
    if (drawnWhilePosting < 5) return "only " + drawnWhilePosting + " frames were drawn while other threads posted";

    // The game plays on: the consent form, the title.
    frames(2);
    if (!runUntil(ConsentFormHelper::isShowing, 10)) return "the consent form never showed after the flood";
    ConsentFormHelper.clickOk();
    if (!runUntil(() -> screenShown("main"), 15)) return "the title never showed after the flood: " + events();
    note("title shown after the flood");

    gl.call(() -> {
      TressmoorNative.destroy();
      OffscreenEgl.release(surface);
      return null;
    });
    long alive = TressmoorNative.liveEngineObjects();
    if (alive != 0) return alive + " engine objects alive after destroy()";
    System.out.print(log);
    return "";
  }

  /**
   * The benchmark (bench/activity-frames.sh): launches, answers the consent form, waits on the title, then draws
   * `count` frames on the GL thread, each followed by the swap, and prints the mean and median frame time.
   */
  public static void main(String[] args) {
    if (args.length != 7) {
      System.err.println("usage: ActivityDriver LIBTRESSMOOR EGL_HELPER ASSETS DATA_DIR WIDTH HEIGHT FRAMES");
      System.exit(2);
    }
    load(args[0], args[1]);
    ActivityDriver driver = new ActivityDriver(args[2], args[3], Integer.parseInt(args[4]), Integer.parseInt(args[5]));
    driver.startToTitle();
    driver.frames(120);
    int count = Integer.parseInt(args[6]);
    long[] times = driver.gl.call(() -> {
      long[] spent = new long[count];
      for (int i = 0; i < count; ++i) {
        long begin = System.nanoTime();
        driver.frameTime += FRAME_NANOS;
        TressmoorNative.onDrawFrame(driver.frameTime);
        OffscreenEgl.swap(driver.surface);
        spent[i] = System.nanoTime() - begin;
      }
      return spent;
    });
    long sum = 0;
    for (long t : times) sum += t;
    java.util.Arrays.sort(times);
    System.out.printf("jvm-driven: %d frames at %s x %s on the title: mean %.3f ms, median %.3f ms%n", count,
                      args[4], args[5], sum / 1e6 / count, times[count / 2] / 1e6);
    driver.gl.call(() -> {
      TressmoorNative.destroy();
      return null;
    });
    System.exit(0);
  }

  private String play() {
    Analytics.clear();
    String started = start();
    if (!started.isEmpty()) return started;

    // The splash: its screen is reported and the logo drawn.
    frames(60);
    if (!screenShown("splash")) return "no splash screen after 1 s: " + events();
    if (varied(pixels(), width, height) < 10) return "the splash frame is blank";
    note("splash shown");

    // The consent form, answered from the UI thread.
    if (!runUntil(ConsentFormHelper::isShowing, 10)) return "the consent form never showed";
    note("consent form showing");
    ConsentFormHelper.clickOk();

    // The title, with its music.
    if (!runUntil(() -> screenShown("main"), 15)) return "the title never showed: " + events();
    frames(60);
    if (!audio.isPlaying("sounds/bgm_01.mp3")) return "the title music is not playing";
    byte[] title = pixels();
    if (varied(title, width, height) < 10) return "the title frame is blank";
    note("title shown, music playing");

    // The back key opens the exit alert over a dimmed title; the back key again closes it.
    int effects = audio.countCalls("play");
    TressmoorNative.onBackPressed();
    frames(30);
    double lit = meanBrightness(title), dimmed = meanBrightness(pixels());
    if (!(dimmed < lit * 0.7)) return "the back key dimmed nothing: brightness " + lit + " then " + dimmed;
    if (audio.countCalls("play") <= effects) return "the back key played no sound";
    TressmoorNative.onBackPressed();
    frames(45);
    double back = meanBrightness(pixels());
    if (Math.abs(back - lit) > lit * 0.1) return "the exit alert did not close: brightness " + lit + " then " + back;
    note("exit alert opened and closed by the back key");

    // Low memory between screens drops cached textures no scene uses; the title keeps drawing.
    TressmoorNative.onLowMemory();
    frames(2);
    if (varied(pixels(), width, height) < 10) return "the title is blank after low memory";

    // Two fingers down and cancelled (the system took the gesture): no tap, the title stays.
    TressmoorNative.onTouchesBegan(new int[] {3, 7}, new float[] {width / 2f, width / 3f},
                                   new float[] {height / 2f, height / 3f});
    frames(2);
    TressmoorNative.onTouchesCancelled(new int[] {3, 7}, new float[] {width / 2f, width / 3f},
                                       new float[] {height / 2f, height / 3f});
    frames(60);
    if (screenShown("game")) return "cancelled touches started the game";

    // A tap starts the game.
    tap(width / 2f, height / 2f);
    if (!runUntil(() -> screenShown("game"), 5)) return "the tap did not start the game: " + events();
    if (!runUntil(() -> eventLogged("stage_play"), 3)) return "no stage_play event: " + events();
    note("game started");
    // The tutorial holds touches back at first.
    frames(120);
    if (!audio.isPlaying("sounds/bgm_02.mp3")) return "the game music is not playing";

    // Background for longer than the stage's clock, then foreground: the clock held, the music paused meanwhile.
    TressmoorNative.onPause();
    frames(2);
    if (!audio.isPaused("sounds/bgm_02.mp3")) return "the music went on in the background";
    frames(40 * FRAMES_PER_SECOND);
    TressmoorNative.onResume();
    frames(30);
    if (eventLogged("game_over")) return "the stage ended while in the background: " + events();
    if (!audio.isPlaying("sounds/bgm_02.mp3")) return "the music did not resume";
    note("paused for 40 s and resumed");

    // The line as drawn, traced by one finger until the stage clears.
    for (int pass = 1; pass <= 3 && !eventLogged("stage_clear"); ++pass) {
      List<float[]> line = linePixels(pixels());
      note("pass " + pass + ": " + line.size() + " line pixels");
      if (line.isEmpty()) break;
      trace(path(line), 5f);
      runUntil(() -> eventLogged("stage_clear") || eventLogged("game_over"), 1);
      if (eventLogged("game_over")) return "the trace left the line: " + events();
    }
    if (!runUntil(() -> eventLogged("stage_clear"), 3)) return "the stage did not clear: " + events();
    note("stage cleared");

    // The result popup's next-stage button (design point 360, 205) brings the next customer; a finger that leaves
    // its line ends the game, and the device vibrates.
    frames(120);
    Analytics.clear();
    tap(designX(360), designY(205));
    if (!runUntil(() -> eventLogged("stage_play"), 2)) return "the next-stage button started no stage: " + events();
    frames(90);
    List<float[]> next = linePixels(pixels());
    if (next.isEmpty()) return "stage 2 shows no line";
    float[] on = next.get(next.size() / 2);
    float[] away = farthestFromLine(next);
    List<float[]> astray = new ArrayList<>();
    astray.add(on);
    astray.add(away);
    trace(astray, 6f);
    if (!runUntil(() -> eventLogged("game_over"), 2)) return "leaving the line did not end the game: " + events();
    if (device.vibrationCount() == 0) return "the miss did not vibrate the device";
    note("a miss on stage 2 ended the game and vibrated");
    frames(60);

    // The end: nothing of the engine stays alive, and the game starts again.
    gl.call(() -> {
      TressmoorNative.destroy();
      return null;
    });
    long alive = TressmoorNative.liveEngineObjects();
    if (alive != 0) return alive + " engine objects alive after destroy()";
    note("destroyed, no engine object alive");

    Analytics.clear();
    String again = start();
    if (!again.isEmpty()) return "again: " + again;
    frames(60);
    if (!screenShown("splash")) return "no splash screen after create() again: " + events();
    if (varied(pixels(), width, height) < 10) return "the splash frame is blank after create() again";
    gl.call(() -> {
      TressmoorNative.destroy();
      return null;
    });
    alive = TressmoorNative.liveEngineObjects();
    if (alive != 0) return alive + " engine objects alive after the second destroy()";
    gl.call(() -> {
      OffscreenEgl.release(surface);
      return null;
    });
    note("created again, destroyed again");
    System.out.print(log);
    return "";
  }
}
