/*
 * Reads two tuning numbers from remote configuration and passes the speed on to Player::runSpeed.
 * Creation starts the shared fetch, its completion runs FetchComplete on the frame thread, and the
 * two Connect methods fetch and parse one key each. The keys are read in a fixed order, and values
 * not reached keep what they had.
 */
#include "game/services/RemoteConfig.h"

#include "engine/core/world.h"
#include "engine/services/remote_config.h"
#include "game/runner/Player.h"
#include "game/services/remote_fetch.h"

namespace game {

void RemoteConfig::reflect(engine::Reflect<RemoteConfig>& r) {
  r.FIZZ_FIELD(RemoteConfig::ID)
      .FIZZ_FIELD(RemoteConfig::ID_Show_Interstitial_On_FirstLevels)
      .FIZZ_FIELD(RemoteConfig::ID_Game_Speed)
      .FIZZ_FIELD(RemoteConfig::VALUE_Show_Interstitial_On_FirstLevels)
      .FIZZ_FIELD(RemoteConfig::VALUE_Game_Speed);
  r.op("RecoverRemoteValues", &RemoteConfig::RecoverRemoteValues).op("FetchComplete", &RemoteConfig::FetchComplete);
}

void RemoteConfig::onCreated() { RecoverRemoteValues(); }

void RemoteConfig::RecoverRemoteValues() {
  startRemoteFetch(*this, [this](engine::RemoteConfigService&) { FetchComplete(); });
}

void RemoteConfig::FetchComplete() {
  engine::RemoteConfigService* remote = world().services().get<engine::RemoteConfigService>();
  if (!remote || !remote->lastFetchSucceeded()) return;
  const auto firstLevels = ConnectIntValue(ID_Show_Interstitial_On_FirstLevels);
  // The order matters: if this text does not parse, the speed is not read either and stays at its
  // default of 4.5 or its last value.
  if (!firstLevels) return;
  VALUE_Show_Interstitial_On_FirstLevels = *firstLevels;
  const auto speed = ConnectFloatValue(ID_Game_Speed);
  // The switch has been stored by now, so a malformed speed leaves the new switch beside the old
  // speed.
  if (!speed) return;
  VALUE_Game_Speed = *speed;
  // A static member, so the speed is shared and needs no Player to exist yet.
  Player::runSpeed = *speed;
  world().log().write("RemoteConfig FINISH");
}

std::optional<int> RemoteConfig::ConnectIntValue(const std::string& id) {
  engine::RemoteConfigService* remote = world().services().get<engine::RemoteConfigService>();
  ID = remote ? remote->value(id) : std::string();
  // ID keeps the raw text even when parsing fails, while the log line appears only for a number:
  // "1" gives 1, "1.5" gives nothing.
  const auto value = parseWhole(ID);
  if (value) world().log().write(id + " =====> " + std::to_string(*value));
  return value;
}

std::optional<float> RemoteConfig::ConnectFloatValue(const std::string& id) {
  engine::RemoteConfigService* remote = world().services().get<engine::RemoteConfigService>();
  ID = remote ? remote->value(id) : std::string();
  const auto value = parseDecimal(ID);
  if (value) world().log().write(id + " =====> " + floatText(*value));
  return value;
}

}  // namespace game
