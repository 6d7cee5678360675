package com.quelmar.test;

/** Called from a thread that native code started: only the application's class loader can find it. */
public final class ThreadProbe {
  private ThreadProbe() {}

  public static String answer() { return "probe"; }
}
