// Process start to first frame, ours against the bare floor of the same kind, side by side in one run.
//   bench_startup --mode headless|render|window [--game PATH] [--bare PATH] [--runs N] [--data-root DIR]
//                 [--cold-cache]
// Each run starts the program, waits for its first-frame line on stdout or stderr, stops it (SIGKILL) and takes
// the time from just before the start to that line. Runs alternate between ours and the floor; medians are
// reported, with ours / floor. Modes:
//   headless  tressmoor --headless, script "frames 1, dump" (the dump line comes after the first frame); no floor
//   render    tressmoor --headless --render with the same script, against startup_bare offscreen
//   window    tressmoor in a window (its "first frame shown" log line), against startup_bare window (needs DISPLAY)
// Besides the wall time, each run reports the CPU time the program had used by then (all its threads, those that
// ended included: it is stopped at the marker, then killed and its usage reaped), which a loaded machine disturbs
// far less.
// Every run of ours uses a fresh data folder under DIR (default: the temporary folder), so each is a first launch;
// a DIR on tmpfs (/dev/shm) leaves out the save store's disk syncs. LP_NUM_THREADS defaults to 2.
// Compiled shader programs: by default every run shares one cache folder under DIR, filled by an untimed launch
// first (a player's every launch after the first); with --cold-cache each run gets a fresh empty one, so it
// compiles from source (the first launch after an install or a driver update). The user's cache is never used.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::vector<std::string> args;
  std::string stdinText;  // written to the program's standard input, which is then closed
  std::string marker;     // the line (prefix) that says the first frame is done
};

struct Timing {
  double wall = -1;  // milliseconds from the start to the marker line; negative when the program ended or stalled
  double cpu = -1;   // CPU milliseconds of the program at that moment
};

Timing timeToMarker(const Command& command) {
  int out[2], in[2];
  if (pipe(out) != 0 || pipe(in) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (const auto& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    std::fprintf(stderr, "bench_startup: cannot start %s\n", argv[0]);
    close(in[1]);
    close(out[0]);
    return {};
  }
  if (!command.stdinText.empty()) {
    ssize_t written = write(in[1], command.stdinText.data(), command.stdinText.size());
    (void)written;
  }
  close(in[1]);
  Timing result;
  std::string pending;
  char buffer[4096];
  for (;;) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, 20000) <= 0) break;  // stalled for 20 s
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, size_t(n));
    size_t end;
    bool found = false;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.find(command.marker) != std::string::npos) {
        found = true;
        break;
      }
    }
    if (found) {
      result.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // Stopped at once, so the CPU time reaped below is the time to the marker.
      kill(pid, SIGSTOP);
      break;
    }
  }
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  // Every thread's time, those that already ended included (a thread that opened the GL surface and quit).
  if (result.wall >= 0) {
    result.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  }
  close(out[0]);
  return result;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "headless";
  std::string game = "build/tressmoor";
  std::string bare = "build/bench/startup_bare";
  int runs = 15;
  std::string dataRoot = std::filesystem::temp_directory_path().string();
  bool coldCache = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 < argc && arg == "--mode") mode = argv[++i];
    else if (i + 1 < argc && arg == "--game") game = argv[++i];
    else if (i + 1 < argc && arg == "--bare") bare = argv[++i];
    else if (i + 1 < argc && arg == "--runs") runs = std::max(1, std::atoi(argv[++i]));
    else if (i + 1 < argc && arg == "--data-root") dataRoot = argv[++i];
    else if (arg == "--cold-cache") coldCache = true;
    else {
      std::fprintf(stderr,
                   "usage: bench_startup --mode headless|render|window [--game PATH] [--bare PATH] [--runs N] "
                   "[--data-root DIR] [--cold-cache]\n");
      return 2;
    }
  }
  setenv("LP_NUM_THREADS", "2", 0);
  if (mode == "window" && !getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_startup: window mode needs DISPLAY (bench/startup.sh starts Xvfb)\n");
    return 2;
  }
  const std::string data = dataRoot + "/bench_startup." + std::to_string(getpid());
  // Our command for a run (its data folder; its cache folder unless the cache is shared).
  auto gameCommand = [&](const std::string& folder) {
    std::filesystem::create_directories(folder);
    Command command;
    command.args = {game,     "--data-dir", folder, "--cache-dir", coldCache ? folder + "/cache" : data + "/cache",
                    "--seed", "1"};
    if (mode == "window") {
      command.marker = "first frame shown";
    } else {
      command.args.insert(command.args.begin() + 1, "--headless");
      if (mode == "render") command.args.insert(command.args.begin() + 2, "--render");
      command.stdinText = "frames 1\ndump\n";
      command.marker = "\"frame\":";
    }
    return command;
  };
  if (!coldCache && mode != "headless") timeToMarker(gameCommand(data + "/warm-up"));
  std::vector<double> ours, floor, oursCpu, floorCpu;
  for (int run = 0; run < runs; ++run) {
    const Command game_command = gameCommand(data + "/" + std::to_string(run));
    Command bare_command{{bare, mode == "window" ? "window" : "offscreen"}, "", "first frame"};
    if (mode != "headless") {
      const Timing f = timeToMarker(bare_command);
      if (f.wall >= 0) floor.push_back(f.wall), floorCpu.push_back(f.cpu);
    }
    const Timing o = timeToMarker(game_command);
    if (o.wall >= 0) ours.push_back(o.wall), oursCpu.push_back(o.cpu);
  }
  std::filesystem::remove_all(data);
  if (ours.empty()) {
    std::fprintf(stderr, "bench_startup: the game never showed its first frame\n");
    return 1;
  }
  const double o = median(ours), oc = median(oursCpu);
  const std::string label = mode + (coldCache ? " cold" : "");
  std::printf("%-11s wall: ours %6.1f ms", label.c_str(), o);
  if (!floor.empty()) {
    std::printf(", floor %6.1f ms (%s), ours / floor %.2f", median(floor),
                std::filesystem::path(bare).filename().c_str(), o / median(floor));
  }
  std::printf("   cpu: ours %6.1f ms", oc);
  if (!floorCpu.empty()) std::printf(", floor %6.1f ms, ours / floor %.2f", median(floorCpu), oc / median(floorCpu));
  const char* audio = std::getenv("SDL_AUDIODRIVER");
  std::printf("   (medians of %zu runs%s%s)\n", ours.size(), audio ? ", SDL_AUDIODRIVER=" : "", audio ? audio : "");
  return 0;
}
