/*
 * Connects the page to the engine: the language and query parameters are fetched as C strings and
 * copied, while URL opening and asset arrival are handed to Application and FileUtils as
 * callbacks.
 */
#include "engine/platform/web/WebPage.h"

#include <cstdlib>

#include "engine/platform/Application.h"
#include "engine/storage/FileUtils.h"

// The browser's half: engine/platform/web/WebPlatform.js. The strings it returns are the caller's to free.
extern "C" {
char* tressmoor_web_page_language();
char* tressmoor_web_query_parameter(const char* name);
int tressmoor_web_open_url(const char* url);
int tressmoor_web_assets_complete();
void tressmoor_web_assets_awaited(int waiting);
}

namespace engine::web {

namespace {
// Copies the text before freeing it; null becomes an empty string, so callers of queryParameter()
// cannot tell a null result from an empty value.
std::string take(char* text) {
  std::string value = text ? text : "";
  std::free(text);
  return value;
}
}  // namespace

std::string pageLanguage() {
  const std::string code = take(tressmoor_web_page_language());
  // An empty code skips the locale conversion and gives English.
  return code.empty() ? "en" : Application::languageCodeFromLocale(code);
}

std::string queryParameter(const std::string& name) { return take(tressmoor_web_query_parameter(name.c_str())); }

void openURLsInNewTab() {
  Application::setURLOpener([](const std::string& url) { return tressmoor_web_open_url(url.c_str()) != 0; });
}

void followPageAssets() {
  FileUtils::getInstance()->setAssetArrival({[] { return tressmoor_web_assets_complete() != 0; },
                                             [](bool waiting) { tressmoor_web_assets_awaited(waiting ? 1 : 0); }});
}

}  // namespace engine::web
