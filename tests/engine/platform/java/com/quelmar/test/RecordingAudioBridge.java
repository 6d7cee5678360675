package com.quelmar.test;

import com.quelmar.app.AudioBridge;
import com.quelmar.app.TressmoorNative;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * An audio bridge that records what the game asked for and plays in no time: a sound that does not loop ends at
 * the next {@link #finishEnded}, which reports it through TressmoorNative.onSoundFinished as a device's player
 * would.
 */
final class RecordingAudioBridge implements AudioBridge {
  static final class Instance {
    final String name;
    boolean loop;
    float volume;
    boolean paused;
    boolean stopped;

    Instance(String name, boolean loop, float volume) {
      this.name = name;
      this.loop = loop;
      this.volume = volume;
    }
  }

  private final Map<Integer, Instance> instances = new HashMap<>();
  private final List<String> calls = new ArrayList<>();

  @Override public synchronized boolean load(String name) {
    calls.add("load " + name);
    return true;
  }

  @Override public synchronized void unload(String name) { calls.add("unload " + name); }

  @Override public synchronized boolean play(int id, String name, boolean loop, float volume) {
    calls.add("play " + id + " " + name + (loop ? " loop" : ""));
    instances.put(id, new Instance(name, loop, volume));
    return true;
  }

  @Override public synchronized void stop(int id) {
    calls.add("stop " + id);
    Instance instance = instances.get(id);
    if (instance != null) instance.stopped = true;
  }

  @Override public synchronized void pause(int id) {
    calls.add("pause " + id);
    Instance instance = instances.get(id);
    if (instance != null) instance.paused = true;
  }

  @Override public synchronized void resume(int id) {
    calls.add("resume " + id);
    Instance instance = instances.get(id);
    if (instance != null) instance.paused = false;
  }

  @Override public synchronized void setVolume(int id, float volume) {
    Instance instance = instances.get(id);
    if (instance != null) instance.volume = volume;
  }

  @Override public synchronized void setLoop(int id, boolean loop) {
    Instance instance = instances.get(id);
    if (instance != null) instance.loop = loop;
  }

  @Override public synchronized float getCurrentTime(int id) { return 0; }

  /** Ends every playing sound that does not loop, as if it had played to its end. */
  void finishEnded() {
    List<Integer> ended = new ArrayList<>();
    synchronized (this) {
      for (Map.Entry<Integer, Instance> entry : instances.entrySet()) {
        Instance instance = entry.getValue();
        if (!instance.loop && !instance.paused && !instance.stopped) {
          instance.stopped = true;
          ended.add(entry.getKey());
        }
      }
    }
    for (int id : ended) TressmoorNative.onSoundFinished(id);
  }

  /** A looping sound of that name is playing, not paused. */
  synchronized boolean isPlaying(String name) {
    for (Instance instance : instances.values()) {
      if (instance.name.equals(name) && !instance.stopped && !instance.paused) return true;
    }
    return false;
  }

  synchronized boolean isPaused(String name) {
    for (Instance instance : instances.values()) {
      if (instance.name.equals(name) && !instance.stopped && instance.paused) return true;
    }
    return false;
  }

  synchronized int countCalls(String prefix) {
    int count = 0;
    for (String call : calls) {
      if (call.startsWith(prefix)) ++count;
    }
    return count;
  }

  synchronized String lastCalls(int count) {
    return String.join(", ", calls.subList(Math.max(0, calls.size() - count), calls.size()));
  }
}
