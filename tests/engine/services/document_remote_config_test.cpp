#include "engine/services/document_remote_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "game/register.h"
#include "game/runner/Player.h"
#include "game/services/RemoteConfig.h"
#include "platform/curl/curl_http.h"
#include "tests/engine/services/local_http_server.h"

namespace services_test {
namespace {

using engine::DocumentRemoteConfig;

constexpr const char* kDocument =
    R"({"Show_Interstitial_On_FirstLevel": 1, "Game_Speed_Brimwick3D": 6, "MORVANE_ADS_IMAGE": "http://x/a.png", "on": true})";

struct DocumentRemoteConfigTest : ::testing::Test {
  LocalHttpServer server;
  engine::World world;
  platform::CurlHttp http;  // after the world: its requests end before the world goes

  // Fetches from the source and waits for the answer; true when the fetch worked.
  bool fetch(DocumentRemoteConfig& remote) {
    bool ok = false;
    remote.fetch(0, [&] { ok = remote.lastFetchSucceeded(); });
    remote.waitIdle();
    world.frame(0.02);  // takes the log lines the fetch handed over
    if (ok) remote.activate();
    return ok;
  }
};

TEST_F(DocumentRemoteConfigTest, ADocumentServedOverHttpGivesItsValuesAsText) {
  server.answer("/config.json", {200, kDocument});
  DocumentRemoteConfig remote(world, &http, server.url("/config.json"));
  EXPECT_EQ(remote.value("Game_Speed_Brimwick3D"), "");  // nothing before a fetch
  ASSERT_TRUE(fetch(remote)) << (world.log().lines().empty() ? "" : world.log().lines().back());
  EXPECT_EQ(remote.value("Show_Interstitial_On_FirstLevel"), "1");
  EXPECT_EQ(remote.value("Game_Speed_Brimwick3D"), "6");
  EXPECT_EQ(remote.value("MORVANE_ADS_IMAGE"), "http://x/a.png");
  EXPECT_EQ(remote.value("on"), "true");
  EXPECT_EQ(remote.value("missing"), "");
  EXPECT_TRUE(world.log().lines().empty());
}

// Whatever goes wrong, the values stay as they were and the log says why.
TEST_F(DocumentRemoteConfigTest, ABrokenSlowOrMissingDocumentLeavesTheValuesAlone) {
  server.answer("/good", {200, kDocument});
  server.answer("/garbage", {200, "{\"Game_Speed_Brimwick3D\": 9, oops"});
  server.answer("/list", {200, "[1, 2]"});
  server.answer("/nested", {200, R"({"Game_Speed_Brimwick3D": {"value": 9}})"});
  server.answer("/error", {500, R"({"Game_Speed_Brimwick3D": 9})"});
  server.answer("/cut", {200, R"({"Game_Speed_Brimwick3D": 9})", 0, true});
  server.answer("/slow", {200, R"({"Game_Speed_Brimwick3D": 9})", 3});
  struct Case {
    const char* path;
    const char* why;  // in the log line
  };
  for (const Case& c : {Case{"/garbage", "not JSON"}, Case{"/list", "not a JSON object"},
                        Case{"/nested", "neither text, a number nor true/false"}, Case{"/error", "HTTP 500"},
                        Case{"/missing", "HTTP 404"}, Case{"/cut", "ransfer"}, Case{"/slow", "imed out"}}) {
    SCOPED_TRACE(c.path);
    DocumentRemoteConfig remote(world, &http, server.url("/good"), 1);
    ASSERT_TRUE(fetch(remote));
    world.log().clear();
    DocumentRemoteConfig broken(world, &http, server.url(c.path), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetch(broken));
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(2));  // the timeout, not the server, ends it
    broken.activate();
    EXPECT_EQ(broken.value("Game_Speed_Brimwick3D"), "");
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_NE(world.log().lines()[0].find(c.why), std::string::npos) << world.log().lines()[0];
    EXPECT_NE(world.log().lines()[0].find("the defaults stay"), std::string::npos);
  }
}

TEST_F(DocumentRemoteConfigTest, NoServerAtAllIsANetworkFailure) {
  DocumentRemoteConfig remote(world, &http, "http://127.0.0.1:1/config.json", 1);
  EXPECT_FALSE(fetch(remote));
  ASSERT_EQ(world.log().lines().size(), 1u);
  EXPECT_NE(world.log().lines()[0].find("127.0.0.1:1"), std::string::npos) << world.log().lines()[0];
}

TEST_F(DocumentRemoteConfigTest, ADocumentFileIsReadOnAWorkerThread) {
  const auto path = std::filesystem::temp_directory_path() / ("fizz_remote_" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << kDocument;
  DocumentRemoteConfig remote(world, &http, path.string());
  ASSERT_TRUE(fetch(remote));
  EXPECT_EQ(remote.value("Game_Speed_Brimwick3D"), "6");
  std::filesystem::remove(path);
  DocumentRemoteConfig gone(world, &http, path.string());
  EXPECT_FALSE(fetch(gone));
  EXPECT_NE(world.log().lines().back().find("cannot be read"), std::string::npos);
}

// The whole road, as the game takes it: the fetch is answered on a worker
// thread and the values change on the frame thread.
TEST_F(DocumentRemoteConfigTest, TheGameTakesServedValuesOnTheFrameThread) {
  game::registerGameComponents();
  game::Player::runSpeed = 4.5f;
  server.answer("/config.json", {200, kDocument});
  DocumentRemoteConfig remote(world, &http, server.url("/config.json"));
  world.services().set<engine::RemoteConfigService>(&remote);
  auto* reader = world.create("RemoteConfig")->add<game::RemoteConfig>();
  remote.waitIdle();
  EXPECT_EQ(game::Player::runSpeed, 4.5f);  // not yet: the answer waits for a frame
  world.frame(0.02);
  EXPECT_EQ(reader->VALUE_Show_Interstitial_On_FirstLevels, 1);
  EXPECT_EQ(game::Player::runSpeed, 6.0f);
  game::Player::runSpeed = 4.5f;
}

}  // namespace
}  // namespace services_test
