#include "engine/platform/java/host/AnalyticsHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine::java::host {

namespace {

AnalyticsHost* instance = nullptr;
size_t s_fileLimit = 0;

// The writer adds no line breaks and escapes those inside strings, which is what keeps a record on
// one line.
std::string toLine(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Adding a half before the cut to an integer rounds to the nearest: 12.3456 becomes 12.346.
double runningTime() {
  // Rounded to the millisecond so the file stays readable.
  return double(int64_t(Director::getInstance()->getTotalTime() * 1000.0 + 0.5)) / 1000.0;
}

}  // namespace

AnalyticsHost* AnalyticsHost::getInstance() {
  if (!instance) instance = new AnalyticsHost();
  return instance;
}

void AnalyticsHost::destroyInstance() {
  delete instance;
  instance = nullptr;
}

std::string AnalyticsHost::getFilePath() const {
  const std::string folder = FileUtils::getInstance()->getWritablePath();
  // No writable folder at all (FileUtils has said so): no file, rather than one in the working directory.
  return folder.empty() ? "" : folder + "analytics.jsonl";
}

void AnalyticsHost::setCurrentScreen(const std::string& name, const std::string& screenClass) {
  rapidjson::Document line(rapidjson::kObjectType);
  auto& a = line.GetAllocator();
  line.AddMember("t", runningTime(), a);
  line.AddMember("screen", rapidjson::Value(name.c_str(), rapidjson::SizeType(name.size()), a), a);
  if (!screenClass.empty()) {
    line.AddMember("class", rapidjson::Value(screenClass.c_str(), rapidjson::SizeType(screenClass.size()), a), a);
  }
  append(toLine(line));
}

void AnalyticsHost::logEvent(const std::string& name, const std::string& parameters) {
  rapidjson::Document line(rapidjson::kObjectType);
  auto& a = line.GetAllocator();
  line.AddMember("t", runningTime(), a);
  line.AddMember("event", rapidjson::Value(name.c_str(), rapidjson::SizeType(name.size()), a), a);
  rapidjson::Value params(rapidjson::kObjectType);
  if (!parameters.empty()) {
    rapidjson::Document parsed;
    // Oversized text is not parsed at all, so its length is tested again below to send it down the
    // same path as malformed text.
    if (parameters.size() <= MAX_PARAMETERS_SIZE) json::parse(parsed, parameters);
    if (parameters.size() > MAX_PARAMETERS_SIZE || parsed.HasParseError() || !parsed.IsObject()) {
      log::warn("host analytics: parameters of '%s' are not a JSON object; logged without them", name.c_str());
    } else {
      // A deep copy into the line's own allocator, because parsed and its memory end with this
      // block.
      params.CopyFrom(parsed, a);
    }
  }
  line.AddMember("params", params, a);
  append(toLine(line));
}

void AnalyticsHost::setFileLimit(size_t bytes) { s_fileLimit = bytes; }

void AnalyticsHost::append(const std::string& line) {
  _recent.push_back(line);
  if (_recent.size() > KEPT_LINES) _recent.pop_front();
  const std::string path = getFilePath();
  // No writable folder at all: FileUtils has said that nothing is saved this run.
  if (path.empty()) return;
  const std::string record = line + '\n';
  struct stat st {};
  if (s_fileLimit > 0 && ::stat(path.c_str(), &st) == 0 && size_t(st.st_size) + record.size() > s_fileLimit &&
      std::rename(path.c_str(), (path + ".1").c_str()) != 0) {
    log::warnOnce("analytics-rotate", "host analytics: cannot move %s aside (%s)", path.c_str(), std::strerror(errno));
  }
  std::string failure;
  if (!appendWhole(path, record, &failure)) {
    if (!_failureLogged) {
      log::warn("host analytics: cannot append to %s (%s); events are not recorded until it can be written",
                path.c_str(), failure.c_str());
    }
    _failureLogged = true;
  }
}

bool AnalyticsHost::appendWhole(const std::string& path, const std::string& record, std::string* failure) {
  // Non-blocking: a FIFO at the log's name with nobody reading it fails at once (ENXIO) instead of waiting for a
  // reader for ever; one that is read takes the lines. Writes to a regular file never block anyway.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    *failure = errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno);
    return false;
  }
  // With O_APPEND the record starts at the end of the file as it is at the write; a write cut short (a full disk,
  // a file size limit) is undone back to that point, so the file never ends in part of a line.
  size_t done = 0;
  int error = 0;
  while (done < record.size()) {
    const ssize_t n = ::write(fd, record.data() + done, record.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = n < 0 ? errno : EIO;
      break;
    }
  }
  if (done > 0 && done < record.size()) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < off_t(done) || ::ftruncate(fd, end - off_t(done)) != 0) {
      log::warn("host analytics: could not take a cut line back out of %s (%s)", path.c_str(), std::strerror(errno));
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  *failure = std::strerror(error);
  return false;
}

}  // namespace engine::java::host
