#pragma once
// Reads the run speed and the first-levels interstitial switch from remote
// configuration, once, when it is created.
#include <optional>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class RemoteConfig : public engine::Component {
  FIZZ_COMPONENT(RemoteConfig)
  static void reflect(engine::Reflect<RemoteConfig>& r);

  std::string ID;  // the text of the last value read
  std::string ID_Show_Interstitial_On_FirstLevels = "Show_Interstitial_On_FirstLevel";
  std::string ID_Game_Speed = "Game_Speed_Brimwick3D";
  int VALUE_Show_Interstitial_On_FirstLevels = 0;  // not 0: interstitials also on the first two levels
  float VALUE_Game_Speed = 4.5f;                   // also written into Player::runSpeed

  void RecoverRemoteValues();
  void FetchComplete();
  // The value of a key, logged as key =====> number; nothing when it does
  // not parse, which ends the reading.
  std::optional<int> ConnectIntValue(const std::string& id);
  std::optional<float> ConnectFloatValue(const std::string& id);

  void onCreated() override;
};

}  // namespace game
