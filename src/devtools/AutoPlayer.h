#pragma once
// Plays stages by itself as a player would (--autoplay N): waits until the play field takes touches, drags one
// finger along the line, waits for the result, takes the next-stage button (or retry after a failure), and
// prints one JSON line per stage played: {"stage":n,"result":"clear"|"draw_miss"|"timeout","seconds":s}.
// It stops early after the content's last stage, which has no next one, unless it loops (a soak run): then the
// saved progress goes back to a fresh install's, the last-stage notice is tapped away, and play starts again from
// the title.
// Touches go through the Director's input queue like the platform's, one move per frame.

#include <string>

#include "engine/base/Types.h"
#include "game/LineTracer.h"

class GameView;

class AutoPlayer {
public:
  // Points per second along the line.
  static constexpr float DEFAULT_SPEED = 450.0f;

  static AutoPlayer* getInstance();
  static void destroyInstance();

  // Starts playing `stages` stages; the result lines go to stdout.
  void start(int stages, float speed = DEFAULT_SPEED);
  void stop();
  // After the content's last stage, start again from its first instead of stopping.
  void setLooping(bool loop) { looping = loop; }
  bool isRunning() const { return running; }
  bool isDone() const { return done; }
  int getPlayed() const { return played; }
  int getCleared() const { return cleared; }
  int getTarget() const { return target; }
  // True once done with every stage asked for played and cleared (the exit status of an autoplay run).
  bool allCleared() const { return done && played == target && cleared == played; }

  // True when the game view takes a new cut: no lock of the view, the customer, the scene or the screen, no
  // result popup, and no game over pending.
  static bool isReadyToCut();
  static GameView* currentView();

private:
  enum class Phase { WAIT_PLAY, TRACING, WAIT_RESULT, WAIT_POPUP, WAIT_TITLE };

  AutoPlayer() = default;
  void update();
  void report(const char* result);
  void tapResultButton();

  bool running = false;
  bool looping = false;
  bool done = false;
  int target = 0;
  int played = 0;
  int cleared = 0;
  float speed = DEFAULT_SPEED;
  Phase phase = Phase::WAIT_PLAY;
  LineTracer tracer;
  int stage = 0;
  int resultCountAtStart = 0;
  bool lastCleared = false;
  int waitFrames = 0;
};
