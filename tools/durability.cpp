// durability: plays the game headless on one data folder and kills it with SIGKILL at random moments, relaunching
// each time, and checks what a player would lose. After every kill:
//   - the store opens as the next launch would open it (on a copy, so the files stay as the kill left them) and is
//     not found damaged, and no launch has moved a damaged store aside ("settings.sqlite.corrupt-*");
//   - the cleared stage never goes backwards;
//   - the installed configuration copy, when present, is byte for byte the packaged one;
//   - no temporary file is left in the folder.
// When the content's last stage is reached the cleared stage is set back to 0 through the store (a new round on
// the same folder), so kills keep landing in stage clears.
//
// --mode full-disk and --mode read-only play on a folder that refuses writes (a small tmpfs filled up, or a
// read-only bind mount; where mounting is not allowed, a file-size limit on the game, or permissions with the game
// run as an unprivileged user): the saved stage is still shown, one line says that progress cannot be saved,
// kills lose nothing, and once the folder is writable again in the middle of a run every stage played is saved.
//
// Exit status 0 when every check held, 1 when one failed (the first failure is printed), 2 for bad arguments.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

const char* const kStageKey = "USER_CLEAR_STAGE";
const char* const kUnsaved = "progress cannot be saved";
const char* const kSavedAgain = "can be written again";
constexpr uid_t kNobody = 65534;

struct Options {
  std::string game;
  std::string reference;  // the packaged game configuration
  std::string work;       // a scratch folder; the data folder is work/data
  std::string mode = "kills";
  int kills = 1000;
  int maxDelayMs = 150;
  unsigned seed = 1;
  bool noMount = false;  // use the fallback of a refusing folder even where mounting works
};

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "durability: " << why << "\n"
            << "usage: durability --game PATH --reference FILE --work DIR [--mode kills|full-disk|read-only]\n"
            << "                  [--kills N] [--max-delay-ms N] [--seed N] [--no-mount]\n";
  std::exit(2);
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::error_code error;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

// How a launch of the game is run on a folder that refuses writes.
struct Restriction {
  bool sizeLimit = false;     // RLIMIT_FSIZE of 0 bytes on the game (soft limit, raised later with prlimit)
  bool unprivileged = false;  // the game runs as "nobody", so folder permissions apply
};

// One run of the game. Its standard error goes through a pipe (a file would fall under the file-size limit).
struct Launch {
  pid_t pid = -1;
  int out = -1;  // the game's standard output (its stage lines)
  int err = -1;
  std::shared_ptr<std::string> errText = std::make_shared<std::string>();
  std::thread errReader;

  // The game's standard error, once it has ended (the game exited or was killed).
  std::string log() {
    if (errReader.joinable()) errReader.join();
    if (err >= 0) ::close(err);
    err = -1;
    return *errText;
  }
};

Launch launch(const Options& o, const std::string& data, int stages, const Restriction& r) {
  Launch l;
  int fds[2], errFds[2];
  if (::pipe(fds) != 0) return l;
  if (::pipe(errFds) != 0) return l;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::close(errFds[0]);
    ::dup2(fds[1], 1);
    ::dup2(errFds[1], 2);
    int nullFd = ::open("/dev/null", O_RDONLY);
    if (nullFd >= 0) ::dup2(nullFd, 0);
    if (r.sizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing the game
      rlimit limit{0, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (r.unprivileged && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    std::string count = std::to_string(stages);
    ::execl(o.game.c_str(), o.game.c_str(), "--headless", "--autoplay", count.c_str(), "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  ::close(errFds[1]);
  l.pid = pid;
  l.out = fds[0];
  l.err = errFds[0];
  l.errReader = std::thread([fd = l.err, text = l.errText] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
  });
  return l;
}

// The stage numbers of the lines `{"stage": n, ...}` in `text`.
std::vector<int> stageLines(const std::string& text) {
  std::vector<int> stages;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find("\"stage\":");
    if (at != std::string::npos) stages.push_back(std::atoi(line.c_str() + at + 8));
  }
  return stages;
}

// Reads the game's output until it ends (or, with `untilLines`, until that many stage lines arrived).
std::string readOutput(Launch& l, size_t untilLines = 0) {
  std::string text;
  char buffer[4096];
  for (;;) {
    if (untilLines > 0 && stageLines(text).size() >= untilLines) break;
    ssize_t n = ::read(l.out, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

int finish(Launch& l, std::string* output) {
  std::string rest = readOutput(l);
  if (output) *output += rest;
  ::close(l.out);
  int status = 0;
  ::waitpid(l.pid, &status, 0);
  return status;
}

int countIn(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Checker {
public:
  Checker(const Options& o, std::string data) : _data(std::move(data)), _reference(readWhole(o.reference)) {
    _copy = o.work + "/copy/";
    ::mkdir(_copy.c_str(), 0755);
  }

  // Checks the folder as a kill or an exit left it; false (with `failure` set) when something was lost or left.
  // A kill in the middle of a file write leaves its temporary file, which the next launch must remove (checked
  // by `tidy`, after a launch that ends by itself); `killed` says that one may be there now.
  bool check(int* stage, bool killed = true) {
    for (const std::string& name : listFolder(_data)) {
      if (name.rfind("settings.sqlite.", 0) == 0) return fail("a damaged store was moved aside: " + name);
      if (name.find(".tmp") != std::string::npos) {
        if (!killed) return fail("a temporary file was left: " + name);
        ++temporaries;
      }
    }
    if (exists(_data + "game_config.json") && readWhole(_data + "game_config.json") != _reference) {
      return fail("the installed game_config.json differs from the packaged one");
    }
    // The next launch's open, on a copy of the files as they are.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::string from = _data + "settings.sqlite" + suffix, to = _copy + "settings.sqlite" + suffix;
      ::unlink(to.c_str());
      if (exists(from) && !copyFile(from, to)) return fail("cannot copy " + from);
    }
    engine::KeyValueStore::setPath(_copy + "settings.sqlite");
    auto* store = engine::KeyValueStore::getInstance();
    const bool damaged = !store->getMovedAsidePath().empty();
    *stage = store->getInt(kStageKey, 0);
    engine::KeyValueStore::destroyInstance();
    for (const std::string& name : listFolder(_copy)) ::unlink((_copy + name).c_str());
    if (damaged) return fail("the store left by the kill opens as damaged");
    if (*stage < _last) {
      return fail("the cleared stage went back from " + std::to_string(_last) + " to " + std::to_string(*stage));
    }
    _last = *stage;
    return true;
  }

  // Written through the store between launches: a new round (the cleared stage back to 0), and an installed
  // configuration copy marked as older than the packaged one, so the next launch replaces it (as after an update)
  // and kills land in that write too.
  void rewrite(bool newRound, bool outdateConfig) {
    if (!newRound && !outdateConfig) return;
    engine::KeyValueStore::setPath(_data + "settings.sqlite");
    auto* store = engine::KeyValueStore::getInstance();
    if (newRound) store->setInt(kStageKey, 0);
    if (outdateConfig) store->setString("EXTERNAL_GAME_CONFIG_FILE_VERSION", "0");
    store->flush();
    engine::KeyValueStore::destroyInstance();
    if (newRound) _last = 0;
  }

  bool fail(const std::string& why) {
    if (failure.empty()) failure = why;
    return false;
  }

  std::string failure;
  int temporaries = 0;  // temporary files seen right after a kill

private:
  std::string _data;
  std::string _copy;
  std::string _reference;
  int _last = 0;
};

int failed(Checker& checker, const std::string& why) {
  checker.fail(why);
  return 1;
}

int killLoop(const Options& o, const std::string& data, int kills, const Restriction& r, Checker& checker,
             int lastStage, int* finished, int* rounds, int* maxStage, int* cleared) {
  std::mt19937 random(o.seed);
  std::uniform_int_distribution<int> delay(0, o.maxDelayMs * 1000);
  int previous = 0;
  if (!checker.check(&previous, false)) return 1;
  for (int kill = 0; kill < kills; ++kill) {
    Launch l = launch(o, data, lastStage, r);
    if (l.pid < 0) return failed(checker, "cannot start the game");
    // Drain the output meanwhile, so the game never blocks on a full pipe.
    std::thread drain([&l] { readOutput(l); });
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(l.pid, SIGKILL);
    int status = 0;
    ::waitpid(l.pid, &status, 0);
    drain.join();
    ::close(l.out);
    if (WIFEXITED(status) && WEXITSTATUS(status) >= 126) {
      return failed(checker, "launch " + std::to_string(kill) + " could not start the game: " + l.log());
    }
    if (!WIFSIGNALED(status)) ++*finished;
    std::string log = l.log();
    if (countIn(log, "damaged") > 0) return failed(checker, "launch " + std::to_string(kill) + ": " + log);
    int stage = 0;
    if (!checker.check(&stage)) {
      checker.failure = "after kill " + std::to_string(kill) + ": " + checker.failure;
      return 1;
    }
    *maxStage = std::max(*maxStage, stage);
    *cleared += stage - previous;
    previous = stage;
    if (o.mode == "kills") {
      const bool newRound = stage >= lastStage;
      if (newRound) previous = 0;
      checker.rewrite(newRound, kill % 3 == 0);
      *rounds += newRound ? 1 : 0;
    }
  }
  // A launch that ends by itself leaves no temporary file behind, whatever the kills left.
  Launch l = launch(o, data, 1, r);
  int status = finish(l, nullptr);
  std::string log = l.log();
  int stage = 0;
  if (!WIFEXITED(status) || !checker.check(&stage, false)) {
    checker.failure = "after the last launch: " + checker.failure + "\n" + log;
    return 1;
  }
  return 0;
}

int contentStages(const std::string& reference) {
  // reference = <assets>/config/game_config.json; the stages are <assets>/content/data/stage_NNN.json.
  std::string assets = reference.substr(0, reference.rfind("/config/"));
  int n = 0;
  for (const std::string& name : listFolder(assets + "/content/data")) n += name.rfind("stage_", 0) == 0 ? 1 : 0;
  return n;
}

// ---- Folders that refuse writes. ----

// A folder that refuses writes while `lock()` holds and accepts them again after `unlock()`, by the strongest
// means this machine allows.
class Refusal {
public:
  Refusal(const Options& o, std::string data) : _o(o), _data(std::move(data)) {}
  virtual ~Refusal() = default;
  // Prepares the folder before anything is saved in it.
  virtual bool prepare() = 0;
  virtual bool lock() = 0;
  // For a running game `pid` (or none).
  virtual bool unlock(pid_t pid) = 0;
  virtual void cleanUp() {}
  Restriction restriction;
  std::string how;

protected:
  const Options& _o;
  std::string _data;
};

// Full disk: a 2 MiB tmpfs filled with a filler file, else a 0-byte file-size limit on the game.
class FullDisk : public Refusal {
public:
  using Refusal::Refusal;
  bool prepare() override {
    _mounted = !_o.noMount && ::mount("tmpfs", _data.c_str(), "tmpfs", 0, "size=2m,mode=0755") == 0;
    how = _mounted ? "a full 2 MiB tmpfs" : "a 0-byte file-size limit on the game (no mount)";
    return true;
  }
  bool lock() override {
    _locked = true;
    if (!_mounted) {
      restriction.sizeLimit = true;
      return true;
    }
    int fd = ::open((_data + "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::vector<char> block(64 * 1024, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    for (size_t size = 4096; size > 0; size /= 2) {
      while (::write(fd, block.data(), size) > 0) {
      }
    }
    ::close(fd);
    return true;
  }
  bool unlock(pid_t pid) override {
    _locked = false;
    if (!_mounted) {
      restriction.sizeLimit = false;
      if (pid <= 0) return true;
      rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
      return ::prlimit(pid, RLIMIT_FSIZE, &unlimited, nullptr) == 0;
    }
    return ::unlink((_data + "filler").c_str()) == 0;
  }
  void cleanUp() override {
    if (_mounted) ::umount2(_data.c_str(), MNT_DETACH);
  }

private:
  bool _mounted = false;
  bool _locked = false;
};

// Read-only: a read-only bind mount of the folder, else permissions (with the game as "nobody" when we are root).
class ReadOnly : public Refusal {
public:
  using Refusal::Refusal;
  bool prepare() override {
    _mounted = !_o.noMount && ::mount(_data.c_str(), _data.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (_mounted) {
      how = "a read-only bind mount";
      return true;
    }
    how = "folder permissions";
    if (::geteuid() == 0) {
      how += ", the game run as nobody";
      restriction.unprivileged = true;
      ::chmod(_o.work.c_str(), 0755);
      return ::chown(_data.c_str(), kNobody, kNobody) == 0;
    }
    return true;
  }
  bool lock() override {
    if (_mounted) return ::mount(nullptr, _data.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    return ::chmod(_data.c_str(), 0555) == 0;
  }
  bool unlock(pid_t) override {
    if (_mounted) return ::mount(nullptr, _data.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) == 0;
    return ::chmod(_data.c_str(), 0755) == 0;
  }
  void cleanUp() override {
    if (_mounted) ::umount2(_data.c_str(), MNT_DETACH);
  }

private:
  bool _mounted = false;
};

int refusedWrites(const Options& o, const std::string& data, Refusal& refusal, Checker& checker, int lastStage) {
  const int saved = 5;
  auto run = [&](int stages, std::string* out, std::string* log) {
    Launch l = launch(o, data, stages, refusal.restriction);
    int status = finish(l, out);
    *log = l.log();
    return status;
  };
  std::string out, log;
  if (!refusal.prepare()) return failed(checker, "cannot prepare the folder: " + std::string(std::strerror(errno)));
  std::cout << "durability " << o.mode << ": " << refusal.how << std::endl;
  int status = run(saved, &out, &log);
  int stage = 0;
  if (status != 0 || !checker.check(&stage) || stage != saved) {
    return failed(checker, "the first run did not save stage " + std::to_string(saved) + ": " + log);
  }
  if (!refusal.lock()) {
    return failed(checker, "cannot make the folder refuse writes: " + std::string(std::strerror(errno)));
  }

  // A whole run on the refusing folder: the saved stage is shown (play goes on after it), one line says so.
  out.clear();
  status = run(3, &out, &log);
  std::vector<int> played = stageLines(out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return failed(checker, "the game failed: " + log);
  if (played.empty() || played.front() != saved + 1) {
    return failed(checker, "the saved stage was not shown: play started at " +
                               (played.empty() ? std::string("nothing") : std::to_string(played.front())));
  }
  if (countIn(log, kUnsaved) != 1) return failed(checker, "expected one line saying progress cannot be saved: " + log);
  if (!checker.check(&stage)) return 1;

  // Kills on the refusing folder lose nothing.
  int finished = 0, rounds = 0, maxStage = 0, cleared = 0;
  if (killLoop(o, data, o.kills, refusal.restriction, checker, lastStage, &finished, &rounds, &maxStage, &cleared) !=
      0) {
    return 1;
  }

  // The folder accepts writes again in the middle of a run: everything played is saved.
  Launch l = launch(o, data, 6, refusal.restriction);
  out = readOutput(l, 2);
  if (!refusal.unlock(l.pid)) return failed(checker, "cannot make the folder writable again");
  status = finish(l, &out);
  log = l.log();
  played = stageLines(out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || played.size() != 6) {
    return failed(checker, "the recovering run failed: " + out + log);
  }
  if (!checker.check(&stage)) return 1;
  if (stage != played.back()) {
    return failed(checker, "stages played while the folder refused writes were lost: saved " + std::to_string(stage) +
                               ", played up to " + std::to_string(played.back()) + "\n" + log);
  }
  if (countIn(log, kSavedAgain) != 1) return failed(checker, "expected one line saying the values are saved: " + log);
  std::cout << "durability " << o.mode << ": saved stage " << saved << " shown while writes were refused, " << o.kills
            << " kills lost nothing, stages " << played.front() << "-" << played.back() << " saved once writable"
            << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(arg + " needs a value");
      return argv[++i];
    };
    auto number = [&](int low) {
      std::string v = value();
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < low || n > 1000000000) usage("bad value for " + arg + ": " + v);
      return static_cast<int>(n);
    };
    if (arg == "--game") o.game = value();
    else if (arg == "--reference") o.reference = value();
    else if (arg == "--work") o.work = value();
    else if (arg == "--mode") o.mode = value();
    else if (arg == "--kills") o.kills = number(0);
    else if (arg == "--max-delay-ms") o.maxDelayMs = number(1);
    else if (arg == "--no-mount") o.noMount = true;
    else if (arg == "--seed") o.seed = static_cast<unsigned>(number(0));
    else usage("unknown option " + arg);
  }
  if (o.game.empty() || o.reference.empty() || o.work.empty()) usage("--game, --reference and --work are needed");
  if (o.mode != "kills" && o.mode != "full-disk" && o.mode != "read-only") usage("unknown mode " + o.mode);
  if (readWhole(o.reference).empty()) usage("cannot read " + o.reference);
  engine::log::setSink([](engine::log::Level, const std::string&) {});  // the copies' opens are checked, not shown

  // A run stopped from outside (a ctest time-out) may have left its folder mounted.
  ::umount2((o.work + "/data").c_str(), MNT_DETACH);
  std::string rm = "rm -rf '" + o.work + "'";
  if (std::system(rm.c_str()) != 0 || ::mkdir(o.work.c_str(), 0755) != 0) usage("cannot make " + o.work);
  const std::string data = o.work + "/data/";
  ::mkdir(data.c_str(), 0755);
  const int lastStage = contentStages(o.reference);
  if (lastStage < 2) usage("no stages next to " + o.reference);
  Checker checker(o, data);
  auto started = std::chrono::steady_clock::now();

  int status = 0;
  if (o.mode == "kills") {
    int finished = 0, rounds = 0, maxStage = 0, cleared = 0;
    status = killLoop(o, data, o.kills, Restriction{}, checker, lastStage, &finished, &rounds, &maxStage, &cleared);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (status == 0) {
      std::cout << "durability: " << o.kills << " kills (" << finished << " runs ended on their own), " << rounds
                << " rounds to stage " << lastStage << ", " << cleared << " stages cleared and saved, highest stage "
                << maxStage << ", " << checker.temporaries
                << " temporary files seen right after a kill, none after the last launch, " << seconds << " s"
                << std::endl;
    }
  } else {
    std::unique_ptr<Refusal> refusal;
    if (o.mode == "full-disk") refusal = std::make_unique<FullDisk>(o, data);
    else refusal = std::make_unique<ReadOnly>(o, data);
    status = refusedWrites(o, data, *refusal, checker, lastStage);
    refusal->unlock(0);
    refusal->cleanUp();
  }
  if (status != 0) std::cerr << "durability " << o.mode << ": FAILED: " << checker.failure << std::endl;
  // The verdict is already made; a work folder left behind only costs disk space, so it is reported, not failed.
  if (std::system(rm.c_str()) != 0) std::cerr << "durability: could not remove " << o.work << std::endl;
  return status;
}
