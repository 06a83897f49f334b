#pragma once
// The main scene with the simulated ads network, and the ways a player reaches
// its panels: a crash, a won level, the chest room with its keys spent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/services/simulated_ads.h"
#include "game/economy/ChestRewardController.h"
#include "game/level/LevelGenerator.h"
#include "tests/game/economy/main_scene_fixture.h"

namespace services_test {

struct MainSceneWithAds : economy_test::MainSceneWorld {
  engine::SimulatedAds* ads = nullptr;
  bool failFromStart = false;  // the network fails from the first load on

  void addServices(engine::World& w) override {
    ads = &w.system<engine::SimulatedAds>();
    ads->setFailing(failFromStart);
    w.services().set<engine::AdsService>(ads);
  }
  game::Player& player() { return *world->findFirst<game::Player>(); }
  game::LevelGenerator& level() { return *world->findFirst<game::LevelGenerator>(); }
  game::ChestRewardController& room() { return *at<game::ChestRewardController>("UI/ChestRoomPanel"); }

  // Runs frames until the check holds; false when it did not within the time.
  bool until(const std::function<bool()>& check, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (check()) return true;
      frames(1);
    }
    return check();
  }

  // A start on a screen of that size, once the ads have loaded: the menu.
  void menu() {
    start();
    world->input().setScreenSize(screen);
    frames(60);
  }
  // The untouched runner crashes and the game-over panel shows.
  void crash() {
    menu();
    tap("UI/MenuPanel/PlayButton");
    ASSERT_TRUE(until([&] { return !player().isPlaying; }, 60)) << "the untouched runner crashes";
    ASSERT_TRUE(until([&] { return shown("UI/GameOverPanel/ContinueButton"); }, 3));
  }
  // An endless jet clears the course.
  void clearTheCourse() {
    tap("UI/MenuPanel/PlayButton");
    player().decressValue = 0;
    world->input().setPointer({true, {540, 960}});
    ASSERT_TRUE(until([&] { return player().endDetected; }, 120));
    world->input().setPointer({false, {540, 960}});
  }
  // The level is won, up to the level-complete panel's controls.
  void win() {
    menu();
    clearTheCourse();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(until([&] { return shown("UI/LevelCompletePanel/ContinueButton"); }, 60));
  }
  // The win after a full slot bar opens the chest room; its three keys are spent.
  void spendTheKeys() {
    prefs.setInt("SLOTS", 3);
    menu();
    clearTheCourse();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(until([&] { return shown("UI/ChestRoomPanel"); }, 60));
    frames(30);
    for (int i = 1; i <= 3; ++i) tap(room().grid->path() + "/Chest" + std::to_string(i));
    ASSERT_TRUE(shown("UI/ChestRoomPanel/MoreKeysButton"));
  }

  engine::Vec2 screen{1080, 1920};
};

}  // namespace services_test
