// The headless build's HTTP, pictures and links: libcurl, stb_image, and links
// noted, never opened.
#include "app/services_setup.h"
#include "engine/services/stb_image_decoder.h"
#include "engine/services/url_opener.h"
#include "platform/curl/curl_http.h"

namespace app {

std::unique_ptr<engine::Http> makeHttp() { return std::make_unique<platform::CurlHttp>(); }

std::unique_ptr<engine::ImageDecoder> makeImageDecoder() { return std::make_unique<engine::StbImageDecoder>(); }

std::unique_ptr<engine::UrlOpener> makeUrlOpener(engine::World&) {
  return std::make_unique<engine::RecordingUrlOpener>();
}

}  // namespace app
