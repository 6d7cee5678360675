/*
 * Plays a scenario script against the Director without a window. HeadlessPlatform::run reads the
 * script, launches the application and gives the text to a HeadlessDriver, which parses all of it
 * and then runs it line by line. Input commands only queue events on the Director; frames pass
 * where a command calls advanceFrames. The state is dumped as JSON afresh whenever a line needs
 * it, for "dump", for "expect" and for arguments starting with '@'. Added commands, dump providers
 * and the frame observer live in static registries shared by all drivers, so they are registered
 * before a run.
 */
#include "engine/platform/headless/HeadlessDriver.h"

#include "engine/platform/LaunchOptions.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

struct AddedCommand {
  std::string usage;
  HeadlessDriver::CommandHandler handler;
};

// The registries are statics inside functions, so they exist from their first use and outlive any
// one driver.
std::vector<HeadlessDriver::DumpProvider>& providers() {
  static std::vector<HeadlessDriver::DumpProvider> list;
  return list;
}

std::function<void()>& frameObserver() {
  static std::function<void()> observer;
  return observer;
}

std::map<std::string, AddedCommand>& addedCommands() {
  static std::map<std::string, AddedCommand> map;
  return map;
}

// Length of the well-formed character at the start of s (n bytes left), or 0 for a bad byte.
size_t utf8CharacterLength(const unsigned char* s, size_t n) {
  const Utf8Sequence sequence = readUtf8Sequence(s, n);
  return sequence.character ? sequence.length : 0;
}

// The dump must always be valid JSON: a number that is not finite (which the writer cannot write, and would cut
// the line short at) becomes null, and a byte that is not UTF-8 in a string becomes U+FFFD.
void makeWritable(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
  if (value.IsDouble()) {
    if (!std::isfinite(value.GetDouble())) value.SetNull();
  } else if (value.IsString()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.GetString());
    const size_t size = value.GetStringLength();
    // Measures the well-formed beginning of the string; a string that is good to its end is left
    // as it is, without a copy.
    size_t good = 0;
    size_t step = 0;
    while (good < size && (step = utf8CharacterLength(bytes + good, size - good)) > 0) good += step;
    if (good == size) return;
    std::string repaired(reinterpret_cast<const char*>(bytes), good);
    // Each bad byte is replaced on its own and reading resumes at the next one, so 'a', 0xFF, 'b'
    // becomes 'a', U+FFFD, 'b' and two bad bytes give two replacements.
    for (size_t i = good; i < size;) {
      step = utf8CharacterLength(bytes + i, size - i);
      if (step == 0) {
        repaired += "\xEF\xBF\xBD";
        ++i;
      } else {
        repaired.append(reinterpret_cast<const char*>(bytes + i), step);
        i += step;
      }
    }
    // SetString with an allocator copies the text, so the value does not point into the local
    // string once this function returns.
    value.SetString(repaired.c_str(), static_cast<rapidjson::SizeType>(repaired.size()), allocator);
  } else if (value.IsArray()) {
    for (auto& element : value.GetArray()) makeWritable(element, allocator);
  } else if (value.IsObject()) {
    for (auto& member : value.GetObject()) makeWritable(member.value, allocator);
  }
}

}  // namespace

void HeadlessDriver::addDumpProvider(DumpProvider provider) {
  // An empty function is dropped here, since calling it in buildDump would throw. Providers run in
  // the order they were added.
  if (provider) providers().push_back(std::move(provider));
}

void HeadlessDriver::addCommand(const std::string& name, const std::string& usage, CommandHandler handler) {
  // runLine looks among the added commands before the built-in ones, so a shared name would hide
  // the built-in command. An added name given twice keeps the later handler.
  if (ScenarioScript::builtinCommands().count(name)) {
    log::error("HeadlessDriver: '%s' is a built-in command and cannot be replaced", name.c_str());
    return;
  }
  if (!handler) return;
  addedCommands()[name] = AddedCommand{usage, std::move(handler)};
}

void HeadlessDriver::setFrameObserver(std::function<void()> observer) { frameObserver() = std::move(observer); }

// Leaves the frame observer in place; that one is removed by setting an empty function.
void HeadlessDriver::clearExtensions() {
  providers().clear();
  addedCommands().clear();
}

// A node's state as it appears on the screen, for dump providers; a null node gives JSON null.
rapidjson::Value HeadlessDriver::nodeFields(const Node* node, rapidjson::Document::AllocatorType& allocator) {
  if (!node) return rapidjson::Value();
  const Node* parent = node->getParent();
  // A node's position is in its parent's space, so the parent converts it; a node without a parent
  // already has its world position.
  const Vec2 at = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
  float rotation = 0;
  bool visible = true;
  // Rotation adds up and visibility must hold along the whole chain of parents: 30 degrees inside
  // a parent at 15 gives 45, and one hidden ancestor makes the node invisible.
  for (const Node* n = node; n; n = n->getParent()) {
    rotation += n->getRotation();
    visible = visible && n->isVisible();
  }
  rapidjson::Value fields(rapidjson::kObjectType);
  fields.AddMember("x", static_cast<double>(at.x), allocator);
  fields.AddMember("y", static_cast<double>(at.y), allocator);
  fields.AddMember("rotation", static_cast<double>(rotation), allocator);
  fields.AddMember("visible", visible, allocator);
  return fields;
}

// The streams are kept by reference and must outlive the driver. The application may be null; the
// background and foreground commands then do nothing.
HeadlessDriver::HeadlessDriver(Application* app, std::ostream& out, std::ostream& err)
    : _app(app), _out(out), _err(err) {}

int HeadlessDriver::run(const std::string& scriptText, const std::string& scriptName) {
  _scriptName = scriptName;
  std::map<std::string, ScriptCommandSpec> commands = ScenarioScript::builtinCommands();
  // Added commands join the built-in ones before parsing, so the parser knows them too.
  for (const auto& [name, added] : addedCommands()) commands[name] = ScriptCommandSpec{0, -1, added.usage, {}};
  std::vector<ScriptLine> lines;
  std::string error;
  // The whole script is parsed before its first line runs, so a parse error in the last line ends
  // the run with no frame played.
  if (!ScenarioScript::parse(scriptText, scriptName, commands, &lines, &error)) {
    _err << error << std::endl;
    return EXIT_MALFORMED;
  }
  for (const auto& line : lines) {
    int status = runLine(line);
    // runLine returns -1 to go on, so exit statuses must not be negative. A quit or an ended
    // Director skips the remaining lines and still counts as success.
    if (status >= 0) return status;
    if (_quit || Director::getInstance()->isEnded()) break;
  }
  return EXIT_OK;
}

// Writes the message as "name:12: text" and returns the status it was given, so a caller can
// report and leave in one statement.
int HeadlessDriver::fail(int status, const ScriptLine& line, const std::string& message) {
  _err << _scriptName << ":" << line.number << ": " << message << std::endl;
  return status;
}

// Does not check the index; the caller makes sure that the argument exists.
bool HeadlessDriver::numberArg(const std::vector<std::string>& args, size_t index, double* out,
                               std::string* error) const {
  if (ScenarioScript::parseNumber(args[index], out)) return true;
  *error = "'" + args[index] + "' is not a number";
  return false;
}

// Runs one line in a fixed order: "expect" first, as it resolves its value itself and needs the
// written form for its message, then '@' arguments, then added commands, and last the built-in
// ones, which are checked before they act. Returns -1 to continue, else the exit status.
int HeadlessDriver::runLine(const ScriptLine& line) {
  const std::string& cmd = line.command;
  if (cmd == "expect") {
    rapidjson::Document state;
    buildDump(state);
    const std::string& field = line.args[0];
    const std::string& op = line.args[1];
    const std::string& written = line.args[2];
    std::string value, message;
    // A value that cannot be resolved counts as a failed run, not a malformed script, because it
    // depends on the state at this moment.
    if (!ScenarioScript::resolveExpectValue(written, state, &value, &message)) return fail(EXIT_FAILED, line, message);
    if (!ScenarioScript::evaluateExpect(state, field, op, value, &message)) {
      // The message names the value as the line wrote it ("@title.stage"), the resolved one follows in it.
      const std::string resolvedHead = "expect " + field + " " + op + " " + value;
      // Puts the written form back only when the message starts with the resolved expectation:
      // "expect coins == 5" followed by details becomes "expect coins == @start" with the same
      // details.
      if (value != written && message.rfind(resolvedHead, 0) == 0) {
        message = "expect " + field + " " + op + " " + written + message.substr(resolvedHead.size());
      }
      return fail(EXIT_FAILED, line, message);
    }
    return -1;
  }

  // Arguments naming fields are read from the state as it is now.
  std::vector<std::string> args = line.args;
  bool needsState = false;
  // The dump runs every provider, so it is built only when an argument starts with '@', and once
  // per line, so that all arguments see the same state.
  for (const auto& a : args) needsState = needsState || (!a.empty() && a[0] == '@');
  if (needsState) {
    rapidjson::Document state;
    buildDump(state);
    for (auto& a : args) {
      std::string error;
      if (!ScenarioScript::resolveArgument(a, state, &a, &error)) return fail(EXIT_FAILED, line, error);
    }
  }

  auto added = addedCommands().find(cmd);
  if (added != addedCommands().end()) {
    std::string error;
    // A copy: the handler may register further commands.
    CommandHandler handler = added->second.handler;
    // Added commands get their arguments as text, after '@' was resolved; the number checks below
    // are for built-in commands only.
    if (!handler(*this, args, &error)) return fail(EXIT_FAILED, line, cmd + " failed: " + error);
    return -1;
  }

  // Runs parallel to args: n[i] is the number in args[i], or 0 where the command expects no
  // number.
  std::vector<double> n(args.size());
  const ScriptCommandSpec& spec = ScenarioScript::builtinCommands().at(cmd);
  for (int index : spec.numeric) {
    // An optional number may be left out; its slot is then not parsed.
    if (static_cast<size_t>(index) >= args.size()) continue;
    std::string error;
    if (!numberArg(args, static_cast<size_t>(index), &n[static_cast<size_t>(index)], &error)) {
      return fail(EXIT_MALFORMED, line, error + " (" + spec.usage + ")");
    }
  }
  // Gives finger 0 when the argument is left out. It reads n, so it can be used only after the
  // loop above has filled it, and it refuses fractions such as 1.5, since n holds doubles.
  auto fingerArg = [&](size_t index, int* finger) {
    *finger = 0;
    if (index >= args.size()) return true;
    if (n[index] < 0 || n[index] > 9 || n[index] != std::floor(n[index])) return false;
    *finger = static_cast<int>(n[index]);
    return true;
  };
  // Frame counts are ints; a longer wait is refused rather than converted out of range (which ran no frame).
  constexpr double MOST_FRAMES = std::numeric_limits<int>::max();
  // Rounds to the nearest frame: at 1/60 s, 0.5 s is 30 frames, 0.01 s is 1 and 0.005 s is none.
  // Callers compare with MOST_FRAMES first, because the result must fit an int.
  auto frameCount = [](double seconds) { return static_cast<int>(std::lround(seconds / FRAME_SECONDS)); };
  auto tooLong = [&](double seconds) {
    return fail(EXIT_MALFORMED, line,
                cmd + ": " + ScenarioScript::toText(rapidjson::Value(seconds)) + " s is too long (at most " +
                    std::to_string(static_cast<long>(MOST_FRAMES * FRAME_SECONDS)) + " s)");
  };
  // Coordinates become floats; one beyond the float range would become infinite (an undefined conversion).
  for (int index : spec.numeric) {
    // The index limits leave out the arguments that are not coordinates: the finger of press and
    // move, and the time of drag.
    const bool coordinate = cmd == "tap" || ((cmd == "press" || cmd == "move") && index < 2) ||
                            (cmd == "drag" && index < 4);
    if (coordinate && static_cast<size_t>(index) < n.size() &&
        std::fabs(n[static_cast<size_t>(index)]) > std::numeric_limits<float>::max()) {
      return fail(EXIT_MALFORMED, line, "'" + args[static_cast<size_t>(index)] + "' is out of range for a coordinate");
    }
  }

  if (cmd == "wait") {
    if (n[0] < 0) return fail(EXIT_MALFORMED, line, "wait needs a time of 0 or more seconds");
    if (std::round(n[0] / FRAME_SECONDS) > MOST_FRAMES) return tooLong(n[0]);
    advanceFrames(frameCount(n[0]));
  } else if (cmd == "frames") {
    if (n[0] < 0 || n[0] != std::floor(n[0])) return fail(EXIT_MALFORMED, line, "frames needs a whole number >= 0");
    if (n[0] > MOST_FRAMES) {
      return fail(
          EXIT_MALFORMED, line,
          "frames: " + args[0] + " is too many (at most " + std::to_string(std::numeric_limits<int>::max()) + ")");
    }
    advanceFrames(static_cast<int>(n[0]));
  } else if (cmd == "tap") {
    if (isFingerDown(0)) return fail(EXIT_MALFORMED, line, "tap: finger 0 is already down (release it first)");
    // Press and release are each followed by a frame, so they are not handled together in one, and
    // a dump on the next line already sees the result of the release.
    press(static_cast<float>(n[0]), static_cast<float>(n[1]), 0);
    advanceFrames(1);
    release(0);
    advanceFrames(1);
  } else if (cmd == "press" || cmd == "move") {
    int finger = 0;
    if (!fingerArg(2, &finger)) return fail(EXIT_MALFORMED, line, "a finger is a whole number from 0 to 9");
    // Press, move and release run no frame themselves, so a script can put several fingers into
    // the same frame and then advance with "frames" or "wait".
    bool down = isFingerDown(finger);
    if (cmd == "press" && down) {
      return fail(EXIT_MALFORMED, line, "finger " + std::to_string(finger) + " is already down");
    }
    if (cmd == "move" && !down) {
      return fail(EXIT_MALFORMED, line, "finger " + std::to_string(finger) + " is not down (press it first)");
    }
    if (cmd == "press") press(static_cast<float>(n[0]), static_cast<float>(n[1]), finger);
    else move(static_cast<float>(n[0]), static_cast<float>(n[1]), finger);
  } else if (cmd == "release") {
    int finger = 0;
    if (!fingerArg(0, &finger)) return fail(EXIT_MALFORMED, line, "a finger is a whole number from 0 to 9");
    if (!isFingerDown(finger)) {
      return fail(EXIT_MALFORMED, line, "finger " + std::to_string(finger) + " is not down");
    }
    release(finger);
  } else if (cmd == "drag") {
    if (n[4] < 0) return fail(EXIT_MALFORMED, line, "drag needs a time of 0 or more seconds");
    if (std::round(n[4] / FRAME_SECONDS) > MOST_FRAMES) return tooLong(n[4]);
    if (isFingerDown(0)) return fail(EXIT_MALFORMED, line, "drag: finger 0 is already down (release it first)");
    Vec2 from{static_cast<float>(n[0]), static_cast<float>(n[1])};
    Vec2 to{static_cast<float>(n[2]), static_cast<float>(n[3])};
    // At least one step, so a drag of 0 s still moves to its end. With the press and release
    // frames, 0.5 s takes 32 frames and 0 s takes 3.
    int steps = std::max(1, frameCount(n[4]));
    press(from.x, from.y, 0);
    advanceFrames(1);
    for (int i = 1; i <= steps; ++i) {
      // Counting from 1 to steps makes t exactly 1 on the last move; the start needs no move, as
      // the press was there.
      float t = static_cast<float>(i) / static_cast<float>(steps);
      move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0);
      advanceFrames(1);
    }
    release(0);
    advanceFrames(1);
  } else if (cmd == "key") {
    keyBack();
  } else if (cmd == "background") {
    enterBackground();
  } else if (cmd == "foreground") {
    enterForeground();
  } else if (cmd == "dump") {
    _out << dumpLine() << std::endl;
  } else if (cmd == "quit") {
    // Only sets the mark; run() looks at it after this line and leaves its loop.
    _quit = true;
  }
  return -1;
}

// Runs up to n frames and drops the rest once the Director has ended. Each gets the same time step
// however long it really took, so a script does not depend on the speed of the machine. The
// counter goes up before the frame, so the observer sees the number of the frame that just ran.
void HeadlessDriver::advanceFrames(int n) {
  Director* director = Director::getInstance();
  for (int i = 0; i < n && !director->isEnded(); ++i) {
    ++_frame;
    // While the animation is stopped the Director processes nothing; the script clock still runs.
    director->mainLoop(static_cast<float>(FRAME_SECONDS));
    if (frameObserver()) frameObserver()();
  }
}

// A released finger stays in the map with down false, so finding an entry is not enough.
bool HeadlessDriver::isFingerDown(int finger) const {
  auto it = _fingers.find(finger);
  return it != _fingers.end() && it->second.down;
}

// The driver keeps its own record of each finger beside the queued event: the record serves the
// down checks, the dump and the position of a later release.
void HeadlessDriver::press(float x, float y, int finger) {
  _fingers[finger] = Finger{true, Vec2{x, y}};
  Director::getInstance()->queueTouch(Director::TouchPhase::Began, finger, Vec2{x, y});
}

void HeadlessDriver::move(float x, float y, int finger) {
  _fingers[finger].position = Vec2{x, y};
  Director::getInstance()->queueTouch(Director::TouchPhase::Moved, finger, Vec2{x, y});
}

void HeadlessDriver::release(int finger) {
  Finger& f = _fingers[finger];
  f.down = false;
  // The release command has no coordinates, so the finger ends where it last was.
  Director::getInstance()->queueTouch(Director::TouchPhase::Ended, finger, f.position);
}

// Key down and key up get a frame each, like the two halves of a tap.
void HeadlessDriver::keyBack() {
  Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
  advanceFrames(1);
  Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
  advanceFrames(1);
}

void HeadlessDriver::enterBackground() {
  if (_app) _app->notifyDidEnterBackground();
}

void HeadlessDriver::enterForeground() {
  if (_app) _app->notifyWillEnterForeground();
}

// Fills the document with the state as it is now. The driver's own fields come first, then each
// provider adds its own.
void HeadlessDriver::buildDump(rapidjson::Document& document) const {
  document.SetObject();
  auto& a = document.GetAllocator();
  Director* director = Director::getInstance();
  // "frame" counts the frames the script ran and "directorFrames" those the Director counted; the
  // two part while the animation is stopped.
  document.AddMember("frame", static_cast<int64_t>(_frame), a);
  document.AddMember("time", getTime(), a);
  // StringRef stores the pointer without copying, which suits these literals; the scene name and
  // the addresses are copied through the allocator instead.
  document.AddMember("loop", rapidjson::StringRef(director->isAnimating() ? "running" : "stopped"), a);
  rapidjson::Value scene;
  if (Scene* running = director->getRunningScene()) scene.SetString(running->getName().c_str(), a);
  // Without a running scene the value is still null and is written that way. AddMember moves the
  // value out, so the local must not be read afterwards.
  document.AddMember("scene", scene, a);
  document.AddMember("directorFrames", director->getTotalFrames(), a);
  document.AddMember("sceneTime", director->getTotalTime(), a);
  rapidjson::Value fingers(rapidjson::kArrayType);
  for (const auto& [id, finger] : _fingers) {
    if (!finger.down) continue;
    rapidjson::Value f(rapidjson::kObjectType);
    f.AddMember("id", id, a);
    f.AddMember("x", finger.position.x, a);
    f.AddMember("y", finger.position.y, a);
    fingers.PushBack(f, a);
  }
  document.AddMember("fingers", fingers, a);
  rapidjson::Value vibration(rapidjson::kObjectType);
  vibration.AddMember("count", Device::getVibrationCount(), a);
  vibration.AddMember("last", Device::getLastVibrationDuration(), a);
  document.AddMember("vibration", vibration, a);
  rapidjson::Value urls(rapidjson::kArrayType);
  for (const auto& url : Application::getOpenedURLs()) urls.PushBack(rapidjson::Value(url.c_str(), a), a);
  document.AddMember("openedURLs", urls, a);
  for (const auto& provider : providers()) provider(document, a);
  // Comes last so that it also covers what the providers added.
  makeWritable(document, a);
}

// Writer puts no line breaks between the fields, so each dump is a single line of output.
std::string HeadlessDriver::dumpLine() const {
  rapidjson::Document document;
  buildDump(document);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return buffer.GetString();
}

// Reads the script before it launches anything, so an unreadable one ends the run with the
// application untouched. The launch then has to succeed before the driver exists, and the driver's
// status becomes the exit status of the process.
int HeadlessPlatform::run(Application& app) {
  std::string text;
  std::string name = _scriptPath.empty() ? "<stdin>" : _scriptPath;
  // A script given with --script takes precedence, and standard input is not read at all in this
  // case.
  if (_scriptPath.empty() && launchOptions().autoplay > 0) {
    // --autoplay without a script: the game plays by itself; the "autoplay" command runs frames until it ends.
    text = "autoplay\n";
    name = "--autoplay";
  } else {
    std::ifstream file;
    if (!_scriptPath.empty()) file.open(_scriptPath, std::ios::binary);
    std::istream& in = _scriptPath.empty() ? std::cin : file;
    std::string error = "the script cannot be read";
    // A file that could not be opened leaves the stream failed, so the first test catches it and
    // the prepared message is used; read() can put a closer one in its place.
    if (!in || !ScenarioScript::read(in, &text, &error)) {
      std::cerr << "tressmoor: " << name << ": " << error << std::endl;
      return HeadlessDriver::EXIT_MALFORMED;
    }
  }
  // Set before the launch, so that an address opened while launching is only recorded as well.
  Application::setLaunchesURLs(false);
  Director::getInstance()->setAnimationInterval(HeadlessDriver::FRAME_SECONDS);
  app.initGLContextAttrs();
  if (!app.applicationDidFinishLaunching()) {
    std::cerr << "tressmoor: the application did not finish launching" << std::endl;
    return HeadlessDriver::EXIT_FAILED;
  }
  // A GL surface opened in the background during the launch is waited for before the first command; the first
  // frame's text is rasterised meanwhile.
  Director::getInstance()->prepareFirstFrame();
  if (GLView* view = Director::getInstance()->getOpenGLView()) view->waitUntilOpen();
  HeadlessDriver driver(&app, std::cout, std::cerr);
  int status = driver.run(text, name);
  // The Director is ended after the last line whether the script passed or failed; the status was
  // taken before that.
  Director::getInstance()->end();
  return status;
}

}  // namespace engine
