#pragma once
// The cross-promotion install control: opens the promoted game's link.
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class InstallAdApp : public engine::Component {
  FIZZ_COMPONENT(InstallAdApp)
  static void reflect(engine::Reflect<InstallAdApp>& r);

  std::string gameURL;  // written by LocalAdConfig

  // Hands the link to the system when it is an http(s) or store link;
  // anything else is refused with a log line.
  void OpenURL();

  void onFirstFrame() override;
};

}  // namespace game
