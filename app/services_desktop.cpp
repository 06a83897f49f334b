// The desktop's HTTP, pictures and links: libcurl, stb_image, and xdg-open.
#include "app/services_setup.h"
#include "engine/core/world.h"
#include "engine/services/stb_image_decoder.h"
#include "platform/curl/curl_http.h"
#include "platform/glfw/xdg_url_opener.h"

namespace app {

std::unique_ptr<engine::Http> makeHttp() { return std::make_unique<platform::CurlHttp>(); }

std::unique_ptr<engine::ImageDecoder> makeImageDecoder() { return std::make_unique<engine::StbImageDecoder>(); }

std::unique_ptr<engine::UrlOpener> makeUrlOpener(engine::World& world) {
  return std::make_unique<platform::XdgUrlOpener>(world.log());
}

}  // namespace app
