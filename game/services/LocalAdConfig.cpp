/*
 * Polls the RemoteAdConfiguration on the same object every frame until both of its texts are
 * filled, then opens the panel once and starts a coroutine that downloads the picture, decodes it
 * and puts it into a texture. The panel and its link do not wait for the picture: a download or
 * decoding failure is logged and leaves the panel open.
 */
#include "game/services/LocalAdConfig.h"

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "engine/media/texture.h"
#include "engine/services/frame_queue.h"
#include "engine/services/http.h"
#include "engine/services/image_decoder.h"
#include "engine/ui/raw_image.h"
#include "game/services/InstallAdApp.h"
#include "game/services/RemoteAdConfiguration.h"

namespace game {

void LocalAdConfig::reflect(engine::Reflect<LocalAdConfig>& r) {
  r.FIZZ_FIELD(LocalAdConfig::remoteConfig)
      .FIZZ_FIELD(LocalAdConfig::content)
      .FIZZ_FIELD(LocalAdConfig::ad_video)
      .FIZZ_FIELD(LocalAdConfig::ad_button)
      .FIZZ_FIELD(LocalAdConfig::initialized);
}

void LocalAdConfig::onCreated() {
  if (content) content->setActive(false);
  // This lookup replaces whatever the reflected field held. While the result is null, onFrame
  // returns early and the panel stays hidden.
  remoteConfig = object().get<RemoteAdConfiguration>();
  if (!remoteConfig)
    world().log().write("LocalAdConfig on " + object().path() + ": no RemoteAdConfiguration beside it");
}

void LocalAdConfig::onFrame() {
  if (initialized || !remoteConfig || remoteConfig->VALUE_ID_IMAGE.empty() || remoteConfig->VALUE_ID_GAMEURL.empty())
    return;
  world().log().write("Loading Image...");
  // Set before the download starts, so later frames cannot start a second one. Nothing here clears
  // it, so a failed download is not tried again.
  initialized = true;
  startSequence("DownloadImage", DownloadImage(remoteConfig->VALUE_ID_IMAGE));
  if (ad_button) ad_button->gameURL = remoteConfig->VALUE_ID_GAMEURL;
  if (content) content->setActive(true);
}

// The address is taken by value, so the coroutine keeps its own copy across the waits, whatever
// happens to the caller's string.
engine::Sequence LocalAdConfig::DownloadImage(std::string MediaUrl) {
  engine::Http* http = world().services().get<engine::Http>();
  if (!http) {
    world().log().write(MediaUrl + ": no HTTP in this build");
    co_return;
  }
  engine::HttpRequest request;
  request.url = MediaUrl;  // at most 2 MiB, 5 s
  // The answer may come on another thread; it is handed over to this one.
  auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
  // Looked up before the request and captured as a pointer, so the HTTP callback needs neither
  // this component nor the world on its thread. The shared answer also outlives the coroutine if
  // that ends first.
  engine::FrameQueue* queue = &world().system<engine::FrameQueue>();
  http->get(request, [queue, answer](engine::HttpResponse response) {
    // The slot is filled on the frame thread, so the waiting test does not read it while another
    // thread writes.
    queue->post([answer, response = std::move(response)]() mutable { *answer = std::move(response); });
  });
  // Kept in a named local: GCC 12 mishandles a capturing lambda temporary in a
  // co_await expression (AddressSanitizer sees a use after free).
  const std::function<bool()> arrived = [answer] { return answer->has_value(); };
  co_await engine::waitUntil(arrived);
  const engine::HttpResponse& response = **answer;
  if (!response.ok()) {
    world().log().write(engine::describeFailure(request, response));
    co_return;
  }
  engine::ImageDecoder* decoder = world().services().get<engine::ImageDecoder>();
  if (!decoder) {
    world().log().write(MediaUrl + ": no image decoder in this build");
    co_return;
  }
  // A shared slot and a wait serve whether the decoder calls back at once or later.
  auto image = std::make_shared<std::optional<engine::DecodedImage>>();
  decoder->decode(response.body, [image](engine::DecodedImage decoded) { *image = std::move(decoded); });
  const std::function<bool()> decoded = [image] { return image->has_value(); };
  co_await engine::waitUntil(decoded);
  engine::DecodedImage& picture = **image;
  if (!picture.error.empty()) {
    world().log().write(MediaUrl + ": " + picture.error);
    co_return;
  }
  // Created for the first decoded picture and refilled in place afterwards, so holders of the
  // pointer keep a valid one.
  if (!downloaded_) downloaded_ = world().assets().add<engine::Texture>("CrossPromotion:" + object().path());
  downloaded_->width = picture.width;
  downloaded_->height = picture.height;
  downloaded_->pixels = std::move(picture.pixels);
  ++downloaded_->version;
  if (ad_video) ad_video->texture = downloaded_;
}

}  // namespace game
