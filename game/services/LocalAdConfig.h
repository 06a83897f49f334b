#pragma once
// The cross-promotion panel: hidden until remote configuration has given both
// the image address and the link, then shown once, with the image downloaded
// into it and the link handed to its install control.
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class RawImage;
class Texture;
}  // namespace engine

namespace game {

class RemoteAdConfiguration;
class InstallAdApp;

class LocalAdConfig : public engine::Component {
  FIZZ_COMPONENT(LocalAdConfig)
  static void reflect(engine::Reflect<LocalAdConfig>& r);

  engine::Ref<game::RemoteAdConfiguration> remoteConfig;  // on the same object, found at creation
  engine::Ref<engine::SceneObject> content;               // the panel
  engine::Ref<engine::RawImage> ad_video;                 // receives the downloaded image
  engine::Ref<game::InstallAdApp> ad_button;              // receives the link
  bool initialized = false;                               // the panel has opened

  void onCreated() override;
  void onFrame() override;

 private:
  engine::Sequence DownloadImage(std::string MediaUrl);
  engine::Texture* downloaded_ = nullptr;  // the texture the image goes into, made on first use
};

}  // namespace game
