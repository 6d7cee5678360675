package com.quelmar.test;

/** The test activity's GL surface (libtressmoor_test_egl.so): an EGL pbuffer with an OpenGL ES 2 context. */
final class OffscreenEgl {
  private OffscreenEgl() {}

  /** 0 when no context can be made (the reason is printed). */
  static native long create(int width, int height);
  static native boolean makeCurrent(long surface);
  /** RGBA, bottom row first. */
  static native byte[] readPixels(long surface);
  /** After a frame, as GLSurfaceView swaps: keeps the driver at most one frame behind. */
  static native void swap(long surface);
  static native void release(long surface);
}
