#include "engine/platform/java/host/AnalyticsHost.h"

#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine::java::host {

namespace {

AnalyticsHost* s_instance = nullptr;

std::string toLine(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

double runningTime() {
  // Rounded to the millisecond so the file stays readable.
  return double(int64_t(Director::getInstance()->getTotalTime() * 1000.0 + 0.5)) / 1000.0;
}

}  // namespace

AnalyticsHost* AnalyticsHost::getInstance() {
  if (!s_instance) s_instance = new AnalyticsHost();
  return s_instance;
}

void AnalyticsHost::destroyInstance() {
  delete s_instance;
  s_instance = nullptr;
}

std::string AnalyticsHost::getFilePath() const { return FileUtils::getInstance()->getWritablePath() + "analytics.jsonl"; }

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
    if (parameters.size() <= kMaxParametersSize) json::parse(parsed, parameters);
    if (parameters.size() > kMaxParametersSize || parsed.HasParseError() || !parsed.IsObject()) {
      log::warn("host analytics: parameters of '%s' are not a JSON object; logged without them", name.c_str());
    } else {
      params.CopyFrom(parsed, a);
    }
  }
  line.AddMember("params", params, a);
  append(toLine(line));
}

void AnalyticsHost::append(const std::string& line) {
  _recent.push_back(line);
  if (_recent.size() > kKeptLines) _recent.pop_front();
  std::string path = getFilePath();
  FILE* file = std::fopen(path.c_str(), "a");
  if (!file) {
    log::warnOnce(path, "host analytics: cannot append to %s", path.c_str());
    return;
  }
  std::fputs(line.c_str(), file);
  std::fputc('\n', file);
  std::fflush(file);
  std::fclose(file);
}

}  // namespace engine::java::host
