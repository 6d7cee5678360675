package com.quelmar.app;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/** Packaged files from a folder, for a desktop JVM (the assets folder of the source tree or of an install). */
public final class FolderAssetSource implements AssetSource {
  private final Path root;

  public FolderAssetSource(String folder) {
    root = Path.of(folder).toAbsolutePath().normalize();
  }

  @Override public boolean exists(String name) {
    Path path = resolve(name);
    return path != null && Files.isRegularFile(path);
  }

  @Override public byte[] read(String name) {
    Path path = resolve(name);
    if (path == null) return null;
    try {
      return Files.readAllBytes(path);
    } catch (IOException e) {
      System.err.println("FolderAssetSource: cannot read " + name + ": " + e.getMessage());
      return null;
    }
  }

  // Null for a name that leaves the folder.
  private Path resolve(String name) {
    Path path = root.resolve(name).normalize();
    return path.startsWith(root) ? path : null;
  }
}
