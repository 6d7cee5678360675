package com.quelmar.test;

import com.quelmar.app.TressmoorNative;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicLong;

/**
 * The flood measurement (bench/activity-flood.sh): on the title screen, THREADS threads post ten-finger touches
 * (a press, moves, a lift, over and over) through TressmoorNative without pause for SECONDS seconds while the GL
 * thread draws frames as fast as it can. Prints the frames drawn meanwhile, the calls posted, how long after the
 * flood the frame then under way came back (what it still had to run) and how long the next one took, and the
 * process's peak resident memory.
 */
public final class ActivityFlood {
  private ActivityFlood() {}

  public static void main(String[] args) throws InterruptedException {
    if (args.length != 6) {
      System.err.println("usage: ActivityFlood LIBTRESSMOOR EGL_HELPER ASSETS DATA_DIR SECONDS THREADS");
      System.exit(2);
    }
    ActivityDriver.load(args[0], args[1]);
    final int width = 540, height = 960;
    ActivityDriver driver = new ActivityDriver(args[2], args[3], width, height);
    driver.startToTitle();
    driver.frames(60);

    final double seconds = Double.parseDouble(args[4]);
    final int threads = Integer.parseInt(args[5]);
    final long deadline = System.nanoTime() + (long) (seconds * 1e9);
    AtomicLong posted = new AtomicLong();
    List<Thread> posters = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int hand = t;
      posters.add(new Thread(() -> {
        int[] ids = new int[10];
        float[] xs = new float[10];
        float[] ys = new float[10];
        for (int f = 0; f < 10; ++f) {
          ids[f] = hand * 10 + f;
          ys[f] = height / 2f;
        }
        long count = 0;
        for (int i = 0; System.nanoTime() < deadline; ++i) {
          ActivityDriver.floodTouch(i, ids, xs, ys, width);
          ++count;
        }
        posted.addAndGet(count);
      }, "poster-" + t));
    }
    long[] result = driver.gl.call(() -> {
      for (Thread poster : posters) poster.start();
      long drawn = 0;
      while (System.nanoTime() < deadline) {
        driver.frameTime += ActivityDriver.FRAME_NANOS;
        TressmoorNative.onDrawFrame(driver.frameTime);
        OffscreenEgl.swap(driver.surface);
        if (System.nanoTime() < deadline) ++drawn;
      }
      // How long after the flood the last frame begun during it came back.
      return new long[] {drawn, System.nanoTime() - deadline};
    });
    for (Thread poster : posters) poster.join();
    long[] after = driver.gl.call(() -> {
      long begin = System.nanoTime();
      driver.frameTime += ActivityDriver.FRAME_NANOS;
      TressmoorNative.onDrawFrame(driver.frameTime);
      OffscreenEgl.swap(driver.surface);
      long took = System.nanoTime() - begin;
      // One frame more, after which the library says how many calls it dropped in all.
      driver.frameTime += ActivityDriver.FRAME_NANOS;
      TressmoorNative.onDrawFrame(driver.frameTime);
      return new long[] {took};
    });
    System.out.printf("flood: %d threads for %.1f s: %d frames drawn meanwhile, %d calls posted; the frame under way"
                          + " at the end came back %.3f s later, the next one took %.1f ms; peak resident memory %s%n",
                      threads, seconds, result[0], posted.get(), result[1] / 1e9, after[0] / 1e6, peakResident());
    System.exit(0);
  }

  private static String peakResident() {
    try {
      for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
        if (line.startsWith("VmHWM:")) return line.substring(6).trim();
      }
    } catch (IOException e) {
      return "unknown (" + e.getMessage() + ")";
    }
    return "unknown";
  }
}
