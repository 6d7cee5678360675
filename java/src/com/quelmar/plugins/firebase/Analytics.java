package com.quelmar.plugins.firebase;

import java.util.ArrayList;
import java.util.List;

/**
 * Analytics the native game reports to. This desktop version prints each screen and event on standard output
 * and keeps the last ones readable.
 */
public final class Analytics {
  public static final int KEPT = 64;

  /** One reported screen or event; for a screen, parameters holds the screen class. */
  public static final class Record {
    public final boolean screen;
    public final String name;
    public final String parameters;

    Record(boolean screen, String name, String parameters) {
      this.screen = screen;
      this.name = name;
      this.parameters = parameters;
    }

    @Override public String toString() {
      return (screen ? "screen " : "event ") + name + " " + parameters;
    }
  }

  private static final List<Record> records = new ArrayList<>();
  private static boolean printing = true;

  private Analytics() {}

  public static void setCurrentScreen(String name, String screenClass) {
    add(new Record(true, name, screenClass == null ? "" : screenClass));
  }

  /** parameters: JSON object text, or empty. */
  public static void logEvent(String name, String parameters) {
    add(new Record(false, name, parameters == null || parameters.isEmpty() ? "{}" : parameters));
  }

  public static synchronized List<Record> getRecords() { return new ArrayList<>(records); }

  public static synchronized Record getLastEvent() {
    for (int i = records.size() - 1; i >= 0; --i) {
      if (!records.get(i).screen) return records.get(i);
    }
    return null;
  }

  public static synchronized void clear() { records.clear(); }

  public static synchronized void setPrinting(boolean enabled) { printing = enabled; }

  private static synchronized void add(Record record) {
    records.add(record);
    if (records.size() > KEPT) records.remove(0);
    if (printing) System.out.println("[analytics] " + record);
  }
}
