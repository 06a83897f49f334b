/*
 * Hands a link to the browser's window.open only if engine::isOpenableLink accepts it; any other
 * string is dropped silently.
 */
#include "platform/web/web_url_opener.h"

#include <emscripten/emscripten.h>

namespace platform {

namespace {

EM_JS(void, openTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

}  // namespace

void WebUrlOpener::open(const std::string& url) {
  if (engine::isOpenableLink(url)) openTab(url.c_str());
}

}  // namespace platform
