/*
 * Checks how texts fetched from a remote configuration service reach the game's components, and
 * what a cross-promotion panel does with the image and link it gets that way. A test fills
 * remote.values, then wakes a component, which starts its fetch; settleRemote() joins the
 * answering threads and runs a frame in which the component takes the values. Results are read
 * from component fields, the static Player::runSpeed and the world's log. The promotion tests add
 * a scripted HTTP answer, an image decoder and an opener that records links. The parsers and the
 * link check are called directly, without a world.
 */
#include <gtest/gtest.h>

#include "engine/media/texture.h"
#include "engine/services/http.h"
#include "engine/services/stb_image_decoder.h"
#include "engine/services/url_opener.h"
#include "engine/ui/raw_image.h"
#include "game/services/InstallAdApp.h"
#include "game/services/Interstitial.h"
#include "game/services/LocalAdConfig.h"
#include "game/services/RemoteAdConfiguration.h"
#include "game/services/RemoteConfig.h"
#include "game/services/remote_fetch.h"
#include "tests/game/services/services_fixture.h"

namespace services_test {
namespace {

using game::RemoteConfig;

TEST_F(ServicesTest, RemoteSpeedAndFirstLevelsSwitchAreReadAndLogged) {
  remote.values = {{"Show_Interstitial_On_FirstLevel", "1"}, {"Game_Speed_Brimwick3D", "6"}};
  RemoteConfig* rc = place<RemoteConfig>("RemoteConfig");
  // Waking the component is enough to start the fetch: the count is one before a frame has run.
  EXPECT_EQ(remote.fetches, 1);
  EXPECT_EQ(rc->VALUE_Game_Speed, 4.5f);  // nothing changes before the frame thread takes the answer
  settleRemote();
  EXPECT_EQ(rc->VALUE_Show_Interstitial_On_FirstLevels, 1);
  EXPECT_EQ(rc->VALUE_Game_Speed, 6.0f);
  EXPECT_EQ(game::Player::runSpeed, 6.0f);
  // The whole log is compared, so order counts too: the switch is read before the speed, and the
  // finish line comes last. The key ends in FirstLevel, while the field it fills ends in
  // FirstLevels.
  EXPECT_EQ(world.log().lines(), (std::vector<std::string>{"Show_Interstitial_On_FirstLevel =====> 1",
                                                           "Game_Speed_Brimwick3D =====> 6", "RemoteConfig FINISH"}));
}

// The switch is read before the speed, and the first text that fails to parse stops the reading.
// So "30.5" with "6" leaves the speed at 4.5 though "6" is a good number, while "1" with "fast"
// keeps the 1 already stored. Only the last row, whose blanks around the 2 are accepted, gets to
// the finish line.
TEST_F(ServicesTest, AValueThatDoesNotParseEndsTheReadingAtItsKey) {
  struct Case {
    const char* firstLevels;
    const char* speed;
    int wantFirstLevels;
    float wantSpeed;
    bool finished;
  };
  const Case cases[] = {
      {nullptr, "6", 0, 4.5f, false},  // missing first value: the speed is never read
      {"30.5", "6", 0, 4.5f, false},   // a fraction is no whole number
      {"1", "fast", 1, 4.5f, false},   // read up to the broken key
      {"1", "", 1, 4.5f, false},      {" 2 ", "4.75", 2, 4.75f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstLevels ? c.firstLevels : "(none)") + " / " + c.speed);
    // runSpeed is static and a row that succeeds changes it, so each row starts from the default
    // again.
    game::Player::runSpeed = 4.5f;
    world.log().clear();
    remote.values.clear();
    // A null entry leaves the key out of the service altogether; a std::string must not be
    // assigned from null.
    if (c.firstLevels) remote.values["Show_Interstitial_On_FirstLevel"] = c.firstLevels;
    remote.values["Game_Speed_Brimwick3D"] = c.speed;
    RemoteConfig* rc = place<RemoteConfig>("RemoteConfig");
    settleRemote();
    EXPECT_EQ(rc->VALUE_Show_Interstitial_On_FirstLevels, c.wantFirstLevels);
    EXPECT_EQ(rc->VALUE_Game_Speed, c.wantSpeed);
    EXPECT_EQ(game::Player::runSpeed, c.wantSpeed);
    EXPECT_EQ(logged("RemoteConfig FINISH"), c.finished);
  }
}

TEST_F(ServicesTest, NoNetworkKeepsEveryDefault) {
  // The service holds good values here but reports the fetch as failed, so the defaults must
  // survive because of that outcome and not for want of anything to read.
  remote.succeed = false;
  remote.values = {{"Show_Interstitial_On_FirstLevel", "1"},
                   {"Game_Speed_Brimwick3D", "6"},
                   {"MORVANE_ADS_IMAGE", "http://x/a.png"},
                   {"MORVANE_ADS_GAME_ANDROID", "https://x/game"}};
  RemoteConfig* rc = place<RemoteConfig>("RemoteConfig");
  auto* ad = place<game::RemoteAdConfiguration>("Promo");
  settleRemote();
  // Sixty more frames give a retry time to show up in the fetch count below.
  seconds(1);
  EXPECT_EQ(rc->VALUE_Show_Interstitial_On_FirstLevels, 0);
  EXPECT_EQ(game::Player::runSpeed, 4.5f);
  EXPECT_EQ(ad->VALUE_ID_GAMEURL, "");
  EXPECT_TRUE(world.log().lines().empty());
  EXPECT_EQ(remote.fetches, 2);  // one each, and no retry
}

// The interval starts at 30, so only a change to 45 shows that the remote value was taken. "45.5"
// is fetched but refused; with firebase off, even the good "45" is not asked for.
TEST_F(ServicesTest, ThePacingIntervalTakesOnlyAWholeNumber) {
  struct Case {
    const char* value;
    bool firebase;
    float want;
  };
  for (const Case& c : {Case{"45", true, 45}, Case{"45.5", true, 30}, Case{"45", false, 30}}) {
    SCOPED_TRACE(std::string(c.value) + (c.firebase ? "" : " without firebase"));
    world.log().clear();
    remote.values = {{"SecondsToShowAds_Brimwick", c.value}};
    // The count runs on over the rows, so each row checks the difference.
    const int fetchesBefore = remote.fetches;
    auto* inter = place<game::Interstitial>("Inter", [](game::Interstitial& i) { i.secondsToShow = 30; });
    place<game::AdmobManager>("Manager", [&](game::AdmobManager& m) {
      m.firebase = c.firebase;
      m.InterstitialAd = inter;
    });
    settleRemote();
    EXPECT_EQ(inter->secondsToShow, c.want);
    EXPECT_EQ(remote.fetches - fetchesBefore, c.firebase ? 1 : 0);
    const bool read = c.want == 45;
    // A refused value leaves no line at all, not even the one that reports the start.
    const std::vector<std::string> lines =
        read ? std::vector<std::string>{"RemoteConfig Successfully Started", "45"} : std::vector<std::string>{};
    EXPECT_EQ(world.log().lines(), lines);
    world.destroy(&inter->object());
    frames(1);
  }
}

// ---- Cross-promotion -------------------------------------------------------

// Answers from the frame thread with a scripted response, or never.
class ScriptedHttp : public engine::Http {
 public:
  // done runs inside get, so the caller has its answer before get returns. The URL is recorded
  // first, which keeps the list in order if done asks for something else.
  void get(const engine::HttpRequest& request, std::function<void(engine::HttpResponse)> done) override {
    asked.push_back(request.url);
    done(response);
  }
  engine::HttpResponse response;
  std::vector<std::string> asked;
};

// A 2 x 1 PNG: a red pixel, then a blue one.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                              0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                              0x9c, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07, 0x00, 0x01, 0xff, 0xe2, 0x23,
                              0x9e, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Adds the promotion's services and objects to the service world. The object pointers are valid
// only from make() until a test destroys the objects, so a test that loops over cases calls make()
// again in each round.
struct CrossPromotionTest : ServicesTest {
  ScriptedHttp http;
  engine::StbImageDecoder decoder;
  engine::RecordingUrlOpener opener;
  engine::SceneObject* panel = nullptr;
  engine::RawImage* picture = nullptr;
  game::InstallAdApp* install = nullptr;
  game::LocalAdConfig* local = nullptr;

  void SetUp() override {
    ServicesTest::SetUp();
    world.services().set<engine::Http>(&http);
    world.services().set<engine::ImageDecoder>(&decoder);
    world.services().set<engine::UrlOpener>(&opener);
    http.response.status = 200;
    // The length is given because the image holds zero bytes: the ninth byte is one, and a plain C
    // string would end there.
    http.response.body.assign(reinterpret_cast<const char*>(kPng), sizeof kPng);
  }
  void make() {
    panel = world.create("Panel");
    picture = world.create("Picture", panel)->add<engine::RawImage>();
    install = world.create("Install", panel)->add<game::InstallAdApp>();
    engine::SceneObject* o = world.create("Promo");
    // Inactive until the references are set, so both components wake with panel, picture and
    // button in place. Activating the object starts the fetch, so remote.values must be filled
    // before make().
    o->setActive(false);
    o->add<game::RemoteAdConfiguration>();
    local = o->add<game::LocalAdConfig>();
    local->content = panel;
    local->ad_video = picture;
    local->ad_button = install;
    o->setActive(true);
  }
};

TEST_F(CrossPromotionTest, ThePanelOpensOnlyWithBothValues) {
  struct Case {
    const char* image;
    const char* link;
    bool opens;
  };
  for (const Case& c : {Case{"http://promo/a.png", "https://store/game", true}, Case{"", "https://store/game", false},
                        Case{"http://promo/a.png", "", false}}) {
    SCOPED_TRACE(std::string(c.image) + " | " + c.link);
    world.log().clear();
    remote.values = {{"MORVANE_ADS_IMAGE", c.image}, {"MORVANE_ADS_GAME_ANDROID", c.link}};
    make();
    // Closed before any answer is taken, so a panel found open below was opened by the fetched
    // values.
    EXPECT_FALSE(panel->activeSelf());
    settleRemote();
    frames(2);
    EXPECT_EQ(panel->activeSelf(), c.opens);
    EXPECT_EQ(std::count(world.log().lines().begin(), world.log().lines().end(), "Loading Image..."), c.opens ? 1 : 0);
    EXPECT_TRUE(logged("MORVANE_ADS_IMAGEMORVANE_ADS =====> " + std::string(c.image)));
    // The picture and the button are children of the panel; the promo object is a root of its own
    // and is destroyed separately.
    world.destroy(panel);
    world.destroy(&local->object());
    frames(1);
  }
}

TEST_F(CrossPromotionTest, TheDownloadedImageIsShownAndTheControlOpensTheLink) {
  remote.values = {{"MORVANE_ADS_IMAGE", "http://promo/a.png"}, {"MORVANE_ADS_GAME_ANDROID", "https://store/game"}};
  make();
  settleRemote();
  frames(3);
  EXPECT_EQ(http.asked, (std::vector<std::string>{"http://promo/a.png"}));
  ASSERT_TRUE(picture->texture);
  EXPECT_EQ(picture->texture->width, 2);
  EXPECT_EQ(picture->texture->height, 1);
  EXPECT_EQ(picture->texture->pixels[0], 255);  // red first
  // Four bytes make a pixel: the second one starts at 4, and its blue is at 4 + 2 = 6.
  EXPECT_EQ(picture->texture->pixels[6], 255);  // then blue
  install->OpenURL();
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://store/game"}));
}

TEST_F(CrossPromotionTest, AFailedDownloadIsLoggedAndTheLinkStillOpens) {
  struct Case {
    engine::HttpResponse response;
    std::string logLine;
  };
  // Three ways to fail: no connection, where the error text is logged as it came; a 404, where the
  // line is built from the address and the status; and a 200 whose body is no picture.
  const Case cases[] = {
      {{true, 0, "", "http://promo/a.png: connection refused"}, "http://promo/a.png: connection refused"},
      {{false, 404, "missing", ""}, "http://promo/a.png answered HTTP 404"},
      {{false, 200, "<html>no picture</html>", ""}, ""},  // decoded: not an image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine);
    world.log().clear();
    http.response = c.response;
    remote.values = {{"MORVANE_ADS_IMAGE", "http://promo/a.png"}, {"MORVANE_ADS_GAME_ANDROID", "https://store/game"}};
    make();
    settleRemote();
    frames(3);
    // The two values alone open the panel; a failed download only leaves the picture without a
    // texture.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(picture->texture);
    const std::string last = world.log().lines().back();
    // The failure must be the last thing logged. For the undecodable body, rfind from position 0
    // matches only at the start, which makes it a prefix test and leaves the rest of the line
    // open.
    if (!c.logLine.empty()) EXPECT_EQ(last, c.logLine);
    else EXPECT_EQ(last.rfind("http://promo/a.png: not an image", 0), 0u) << last;
    install->OpenURL();
    // The opener keeps its list over the rows, so the newest entry is the one to check.
    EXPECT_EQ(opener.opened().back(), "https://store/game");
    world.destroy(panel);
    world.destroy(&local->object());
    frames(1);
  }
}

TEST(LinkCheck, OnlyWebAndStoreLinksAreOpened) {
  for (const char* url :
       {"https://store.example/game?id=1", "http://x.org", "market://details?id=a.b", "itms-apps://a/b"})
    EXPECT_TRUE(engine::isOpenableLink(url)) << url;
  for (const char* url : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "--help", "https://a b",
                          "https://a\n-x", "http://x/\"$(rm)\"", "ftp://x"})
    EXPECT_FALSE(engine::isOpenableLink(url)) << url;
}

TEST_F(CrossPromotionTest, AnUnsafeLinkIsRefusedAndReported) {
  make();
  // Set by hand, and no frame runs afterwards, so the answer to the fetch that make() started does
  // not replace it. TearDown() joins that thread.
  install->gameURL = "file:///etc/passwd";
  install->OpenURL();
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_TRUE(logged("InstallAdApp: 'file:///etc/passwd' is not an http(s) or store link; not opened"));
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

// A refused text gives a result that tests false, not a zero. Range counts as well as form:
// "99999999999" does not fit a 32-bit int, and "1e99" is beyond a float's largest value, about
// 3.4e38.
TEST(RemoteNumbers, WholeAndDecimalTextsParseStrictlyAndPrintShortest) {
  EXPECT_EQ(game::parseWhole("45"), 45);
  EXPECT_EQ(game::parseWhole(" -3 "), -3);
  for (const char* bad : {"", "45.5", "4e1", "0x10", "12abc", "99999999999"})
    EXPECT_FALSE(game::parseWhole(bad)) << bad;
  EXPECT_EQ(game::parseDecimal("4.5"), 4.5f);
  EXPECT_EQ(game::parseDecimal("6"), 6.0f);
  for (const char* bad : {"", "fast", "inf", "nan", "0x1p3", "1e99", "4,5"})
    EXPECT_FALSE(game::parseDecimal(bad)) << bad;
  EXPECT_EQ(game::floatText(6), "6");
  EXPECT_EQ(game::floatText(4.5f), "4.5");
  // Six significant digits would print this as 10; the text must keep the digits that tell the
  // value from its neighbours.
  EXPECT_EQ(game::floatText(10.00002f), "10.00002");
}

}  // namespace
}  // namespace services_test
