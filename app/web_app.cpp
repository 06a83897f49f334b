#include "app/web_app.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "app/services_setup.h"
#include "app/spawner_autoplay.h"
#include "app/window_setup.h"
#include "app/world_setup.h"
#include "engine/core/json.h"
#include "engine/media/animator.h"
#include "engine/media/texture.h"
#include "engine/render/device/audio_device.h"
#include "engine/render/device/renderer.h"
#include "engine/render/runtime.h"
#include "engine/services/simulated_ads.h"
#include "engine/ui/button.h"
#include "engine/ui/interface.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/economy/Store.h"
#include "game/economy/StoreButton.h"
#include "game/input/TouchDebugView.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/Player.h"
#include "game/services/LocalAdConfig.h"
#include "game/spawner_mode/Menu.h"
#include "game/spawner_mode/PlayerController.h"
#include "platform/web/web_analytics.h"
#include "platform/web/web_loop.h"
#include "platform/web/web_prefs.h"
#include "platform/web/web_vibrator.h"

namespace app {

namespace {

bool shown(const engine::Ref<engine::SceneObject>& panel) { return panel && panel->activeInHierarchy(); }

// The state its animator is in ("" without one).
std::string animationOf(const engine::SceneObject& o) {
  const auto* anim = o.get<engine::Animator>();
  return anim ? anim->currentState() : "";
}

// The runner's flags and place, and which of its panels show.
engine::Json runnerJson(const game::Player& p) {
  const engine::Vec3 at = p.object().position();
  return {{"isPlaying", p.isPlaying},
          {"isJumping", p.isJumping},
          {"onGround", p.onGround},
          {"endDetected", p.endDetected},
          {"finish", p.finish},
          {"sodaAmount", p.sodaAmount},
          {"position", {at.x, at.y, at.z}},
          {"animation", animationOf(p.object())}};
}

// "?mode=spawner" opens the bridge-building mode.
bool spawnerMode() {
  return EM_ASM_INT({ return new URLSearchParams(location.search).get('mode') == 'spawner' ? 1 : 0; });
}

// The bridge-building mode's screens and the keys a test watches.
engine::Json spawnerJson(const game::spawner::Menu& menu) {
  return {{"StartMenu", shown(menu.StartMenu)},
          {"InGame", shown(menu.InGame)},
          {"LevelComplete", shown(menu.LevelComplete)},
          {"GameOver", shown(menu.GameOver)},
          {"helper", shown(menu.helper)},
          {"xscore", menu.xscore ? menu.xscore->text : ""}};
}

// Every shown button that a tap at its centre reaches, by its object's name.
engine::Json buttonsJson(engine::World& world) {
  engine::Json buttons = engine::Json::object();
  auto& ui = world.system<engine::Interface>();
  world.forEachObject([&](engine::SceneObject& o) {
    const auto* button = o.get<engine::Button>();
    const auto* rect = o.get<engine::RectTransform>();
    if (!button || !rect || !o.activeInHierarchy()) return;
    const engine::Vec2 c = rect->screenRect().center();
    if (ui.buttonAt(c) == button) buttons[o.name] = {c.x, c.y};
  });
  return buttons;
}

// The store's items by their saved key: owned or not, whether the lock shows,
// and where to tap them while the store shows (null otherwise).
engine::Json storeItemsJson(engine::World& world) {
  engine::Json items = engine::Json::object();
  world.forEachObject([&](engine::SceneObject& o) {
    const auto* item = o.get<game::StoreButton>();
    if (!item || o.childCount() < 3) return;
    const engine::SceneObject& tap = *o.children()[1];
    const auto* rect = tap.get<engine::RectTransform>();
    engine::Json at = nullptr;
    if (rect && tap.activeInHierarchy()) at = {rect->screenRect().center().x, rect->screenRect().center().y};
    items[item->keyWord] = {{"purchased", item->purchased}, {"locked", o.children()[2]->activeSelf()}, {"at", at}};
  });
  return items;
}

// The test hook's view of the game: chosen fields, read only.
std::string stateJson(engine::World& world) {
  engine::Json prefs = engine::Json::object();
  for (const auto& [key, value] : world.prefs().values()) std::visit([&, k = key](auto v) { prefs[k] = v; }, value);
  const engine::Input& in = world.input();
  engine::Json state = {
      {"frame", world.time().frameCount},
      {"time", world.time().time},
      {"pointer", {{"held", in.pointerHeld()}, {"x", in.pointerPosition().x}, {"y", in.pointerPosition().y}}},
      {"touches", in.touches().size()},
      {"scene", world.activeScene()},
      {"objects", world.objectCount()},
      {"prefs", prefs},
      {"controls", engine::Json::object()}};
  for (const auto& [op, at] : controlPoints(world)) state["controls"][op] = {at.x, at.y};
  state["buttons"] = buttonsJson(world);
  state["items"] = storeItemsJson(world);
  engine::Json panels = engine::Json::object();
  if (const auto* player = world.findFirst<game::Player>()) {
    state["runner"] = runnerJson(*player);
    panels["menuPanel"] = shown(player->menuPanel);
    panels["gamePanel"] = shown(player->gamePanel);
    panels["gameOverPanel"] = shown(player->gameOverPanel);
    panels["levelCompletedPanel"] = shown(player->levelCompletedPanel);
  }
  if (const auto* level = world.findFirst<game::LevelGenerator>()) {
    state["CurrentLevel"] = level->CurrentLevel;
    state["lastAmount"] = level->lastAmount;
    state["menuLeveltxt"] = level->menuLeveltxt ? level->menuLeveltxt->text : "";
    panels["chestRewardPanel"] = shown(level->chestRewardPanel);
  }
  state["panels"] = panels;
  if (const auto* menu = world.findFirst<game::spawner::Menu>()) state["spawner"] = spawnerJson(*menu);
  if (const auto* runner = world.findFirst<game::spawner::PlayerController>()) {
    const engine::Vec3 at = runner->object().position();
    state["walker"] = {{"position", {at.x, at.y, at.z}},
                       {"direction", runner->direction},
                       {"animation", animationOf(runner->object())}};
  }
  if (const auto* ads = world.findSystem<engine::SimulatedAds>())
    state["ads"] = {{"banner", ads->bannerUp()},
                    {"fullScreen", ads->fullScreenUp()},
                    {"rewarded", ads->rewardedUp()},
                    {"closable", ads->closable()}};
  // The downloaded cross-promotion picture: its size and its bottom-left pixel.
  if (const auto* promo = world.findFirst<game::LocalAdConfig>();
      promo && promo->ad_video && promo->ad_video->texture) {
    const engine::Texture& t = *promo->ad_video->texture;
    engine::Json corner = engine::Json::array();
    for (size_t i = 0; i < 4 && i < t.pixels.size(); ++i) corner.push_back(t.pixels.at(i));
    state["promoPicture"] = {{"width", t.width}, {"height", t.height}, {"bottomLeft", corner}};
  }
  if (const auto* touches = world.findFirst<game::TouchDebugView>())
    state["touchDebug"] = {
        {"fingersDown", touches->fingersDown}, {"mostFingers", touches->mostFingers}, {"events", touches->events}};
  state["balance"] = game::Store::m_diamondsAmount;
  return state.dump();
}

// "?touches" on the page's address switches the scene's touch debug view on.
void showTouchesWhenAsked(engine::World& world) {
  if (!EM_ASM_INT({ return new URLSearchParams(location.search).has('touches') ? 1 : 0; })) return;
  std::vector<engine::SceneObject*> views;
  world.forEachObject([&](engine::SceneObject& o) {
    if (o.get<game::TouchDebugView>()) views.push_back(&o);
  });
  for (engine::SceneObject* o : views) o->setActive(true);
}

// "?autoplay" on the page's address lets the bot play, "&levels=N" levels
// (one when absent), leaving the last continue control to the person
// watching. Returns the number of levels, 0 without autoplay.
int autoplayLevels() {
  // clang-format off
  return EM_ASM_INT({
    const q = new URLSearchParams(location.search);
    if (!q.has('autoplay')) return 0;
    const n = parseInt(q.get('levels'), 10);
    return n > 0 ? n : 1;
  });
  // clang-format on
}

// The page's engine: it lives as long as the page, whose browser calls its
// frames after main returns.
engine::Runtime& pageRuntime() {
  static engine::Renderer renderer;
  static engine::AudioDevice audio;
  static engine::Runtime runtime(renderer, audio);
  return runtime;
}

// The full address of a file served beside the page, copied into out when it
// fits; returns its length.
// clang-format off
EM_JS(int, addressBesidePage, (const char* file, char* out, int capacity), {
  var address = new URL(UTF8ToString(file), location.href).href;
  stringToUTF8(address, out, capacity);
  return lengthBytesUTF8(address);
});
// clang-format on

// The remote configuration is the document served beside the page, fetched
// by its full address (the preloaded files leave it out).
std::string remoteConfigAddress() {
  std::string address(256, '\0');
  int length = addressBesidePage("remote_config.json", address.data(), int(address.size()));
  if (length >= int(address.size())) {
    address.resize(size_t(length) + 1);
    length = addressBesidePage("remote_config.json", address.data(), int(address.size()));
  }
  address.resize(size_t(length));
  return address;
}

// "?ads=fail" on the page's address makes the ads network fail every load and show.
bool adsFail() {
  // clang-format off
  return EM_ASM_INT({ return new URLSearchParams(location.search).get('ads') === 'fail' ? 1 : 0; });
  // clang-format on
}

}  // namespace

engine::World& webWorld() { return pageRuntime().world(); }

int runWebApp(const Options& options) {
  if (!platform::openWebCanvas()) return 1;
  // These live as long as the page: the browser calls its frames after main returns.
  static platform::WebVibrator vibrator;
  static WorldSetup setup;
  setup.prefs = [](engine::Log& log, std::string&) -> std::unique_ptr<engine::Prefs> {
    return std::make_unique<platform::WebPrefs>(log);
  };
  setup.vibrator = &vibrator;
  setup.seed = options.seed;
  setup.echoLog = true;
  setup.platform =
      platform::hasTouchScreen() ? engine::RuntimePlatform::WebMobile : engine::RuntimePlatform::WebDesktop;
  engine::Runtime& runtime = pageRuntime();
  static platform::WebAnalytics analytics;
  setup.analyticsSink = &analytics;
  if (!setup.apply(runtime.world())) return 2;
  static GameServices services(runtime.world(), {adsFail(), remoteConfigAddress()});
  runtime.init([](engine::World& world) {
    startGameAt(world, spawnerMode() ? kSpawnerModeScene : "");
    showTouchesWhenAsked(world);
  });
  if (const int levels = autoplayLevels()) {
    if (spawnerMode())
      runtime.setInputScript(
          spawnerWindowFinger(std::make_shared<SpawnerFinger>(levels, true, options.seed ? *options.seed : 1)));
    else runtime.setInputScript(windowFinger(levels, true));
  }
  platform::setStateProbe([] { return stateJson(webWorld()); });
  platform::runWebLoop(runtime);
  return 0;
}

}  // namespace app
