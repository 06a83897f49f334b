// The page's HTTP, pictures and links: the browser's fetch and image decoder,
// and window.open.
#include "app/services_setup.h"
#include "platform/web/web_http.h"
#include "platform/web/web_image_decoder.h"
#include "platform/web/web_url_opener.h"

namespace app {

std::unique_ptr<engine::Http> makeHttp() { return std::make_unique<platform::WebHttp>(); }

std::unique_ptr<engine::ImageDecoder> makeImageDecoder() { return std::make_unique<platform::WebImageDecoder>(); }

std::unique_ptr<engine::UrlOpener> makeUrlOpener(engine::World&) { return std::make_unique<platform::WebUrlOpener>(); }

}  // namespace app
