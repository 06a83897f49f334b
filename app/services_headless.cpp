// The headless build's HTTP and links: libcurl, and links noted, never opened.
#include "app/services_setup.h"
#include "engine/services/url_opener.h"
#include "platform/curl/curl_http.h"

namespace app {

std::unique_ptr<engine::Http> makeHttp() { return std::make_unique<platform::CurlHttp>(); }

std::unique_ptr<engine::UrlOpener> makeUrlOpener(engine::World&) {
  return std::make_unique<engine::RecordingUrlOpener>();
}

}  // namespace app
