/*
 * Fills the image address and the link from remote configuration. RecoverRemoteValues starts the
 * shared fetch, whose completion runs FetchComplete on the frame thread, and that reads each key
 * through ConnectStringValue. LocalAdConfig polls the two results, so they are its signal to open.
 */
#include "game/services/RemoteAdConfiguration.h"

#include "engine/core/world.h"
#include "engine/services/remote_config.h"
#include "game/services/remote_fetch.h"

namespace game {

void RemoteAdConfiguration::reflect(engine::Reflect<RemoteAdConfiguration>& r) {
  r.FIZZ_FIELD(RemoteAdConfiguration::ID)
      .FIZZ_FIELD(RemoteAdConfiguration::ID_IMAGE)
      .FIZZ_FIELD(RemoteAdConfiguration::ID_ANDROID_GAMEURL)
      .FIZZ_FIELD(RemoteAdConfiguration::ID_IOS_GAMEURL)
      .FIZZ_FIELD(RemoteAdConfiguration::VALUE_ID_IMAGE)
      .FIZZ_FIELD(RemoteAdConfiguration::VALUE_ID_GAMEURL);
  r.op("RecoverRemoteValues", &RemoteAdConfiguration::RecoverRemoteValues)
      .op("FetchComplete", &RemoteAdConfiguration::FetchComplete);
}

void RemoteAdConfiguration::onCreated() { RecoverRemoteValues(); }

void RemoteAdConfiguration::RecoverRemoteValues() {
  // A bare this is enough, because startRemoteFetch runs the callback only while its owner still
  // exists.
  startRemoteFetch(*this, [this](engine::RemoteConfigService&) { FetchComplete(); });
}

void RemoteAdConfiguration::FetchComplete() {
  engine::RemoteConfigService* remote = world().services().get<engine::RemoteConfigService>();
  // FetchComplete is also a reflected operation, so it checks the fetch itself; without a
  // successful one the earlier values stay.
  if (!remote || !remote->lastFetchSucceeded()) return;
  VALUE_ID_IMAGE = ConnectStringValue(ID_IMAGE);
  VALUE_ID_GAMEURL = ConnectStringValue(ID_ANDROID_GAMEURL);
  world().log().write("MORVANE_ADS CONNECTED");
}

// The text is left in ID as well, so after FetchComplete ID holds the link, the second value read.
std::string RemoteAdConfiguration::ConnectStringValue(const std::string& id) {
  engine::RemoteConfigService* remote = world().services().get<engine::RemoteConfigService>();
  ID = remote ? remote->value(id) : std::string();
  world().log().write(id + "MORVANE_ADS =====> " + ID);
  return ID;
}

}  // namespace game
