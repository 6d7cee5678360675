#pragma once
// What the web build reads from its page, and the page's services: the language (as --lang on the desktop), the
// query string's parameters, opening an address in a new tab, and the data packages it mounts after the start.

#include <string>

namespace engine::web {

// The language code of the page: "?lang=CODE" in its address, else the browser's language (navigator.language),
// reduced as a locale is ("ko-KR" → "ko"); "en" when neither says.
std::string pageLanguage();
// The value of parameter `name` of the page's query string; "" when absent.
std::string queryParameter(const std::string& name);
// Makes Application::openURL open addresses in a new tab of the browser.
void openURLsInNewTab();
// The packaged assets arrive in parts: the page starts the game once the first screens' packages are mounted and
// mounts the others behind it. FileUtils asks the page whether they are all in (Module.tressmoorAssetsComplete,
// false until the page says so) and tells it when the game waits for them (Module.onWaitingForAssets(waiting)).
void followPageAssets();

}  // namespace engine::web
