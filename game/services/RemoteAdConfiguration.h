#pragma once
// Reads the cross-promotion image address and the promoted game's link from
// remote configuration, once, when it is created.
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class RemoteAdConfiguration : public engine::Component {
  FIZZ_COMPONENT(RemoteAdConfiguration)
  static void reflect(engine::Reflect<RemoteAdConfiguration>& r);

  std::string ID;  // the text of the last value read
  std::string ID_IMAGE = "MORVANE_ADS_IMAGE";
  std::string ID_ANDROID_GAMEURL = "MORVANE_ADS_GAME_ANDROID";
  std::string ID_IOS_GAMEURL = "MORVANE_ADS_GAME_IOS";  // not read by this build
  std::string VALUE_ID_IMAGE;                           // the image address; empty until fetched
  std::string VALUE_ID_GAMEURL;                         // the link; empty until fetched

  void RecoverRemoteValues();
  void FetchComplete();
  std::string ConnectStringValue(const std::string& id);

  void onCreated() override;
};

}  // namespace game
