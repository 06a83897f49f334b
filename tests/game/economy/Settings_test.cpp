// The settings toggles of the main menu, and the toggle component on its own.
#include "engine/media/picture.h"
#include "engine/ui/image.h"
#include "game/economy/TogglePro.h"
#include "tests/game/economy/main_scene_fixture.h"

using game::TogglePro;

namespace {

// The paths locate the two toggles in the main scene. A toggle's state is read from the name of
// its picture, and vibration from the lengths of the recorded pulses.
struct SettingsTest : economy_test::MainSceneWorld {
  const char* vibration = "UI/MenuPanel/Settings/VibrationToggle";
  const char* sound = "UI/MenuPanel/Settings/SoundToggle";
  std::string picture(const char* path) { return at<engine::Image>(path)->picture->name; }
  std::vector<int> pulses() const {
    std::vector<int> ms;
    for (const auto& p : vibrator->pulses()) ms.push_back(p.milliseconds);
    return ms;
  }
};

// Turning vibration off gives no pulse and turning it on gives one of 100 ms, so the list holds a
// single entry after two taps.
TEST_F(SettingsTest, TheVibrationToggleStartsOnAndEachTapFlipsThePictureAndTheSwitch) {
  start();
  EXPECT_EQ(picture(vibration), "ToggleOn");
  EXPECT_TRUE(pulses().empty()) << "no event at start";
  tap(vibration);
  EXPECT_EQ(picture(vibration), "ToggleOff");
  EXPECT_FALSE(game::Vibration::doVibration) << "the first tap raises the off event";
  EXPECT_TRUE(pulses().empty());
  tap(vibration);
  EXPECT_EQ(picture(vibration), "ToggleOn");
  EXPECT_TRUE(game::Vibration::doVibration);
  EXPECT_EQ(pulses(), std::vector<int>{100}) << "the confirmation pulse";
  tap(vibration);
  start();                              // a restart: the switch is kept nowhere, and the toggle starts on
  // The third tap left the switch off. It is static and belongs to the process, not to the scene,
  // so the test sets the value a new process would have.
  game::Vibration::doVibration = true;  // as the process starts it
  EXPECT_EQ(picture(vibration), "ToggleOn");
}

// The saved key is inverted: soundOff 1 goes with volume 0, and 0 with volume 1. The second
// start() must bring back both the picture and the volume from it.
TEST_F(SettingsTest, TheSoundChoiceIsSavedAndShownAtTheNextStart) {
  start();
  EXPECT_EQ(picture(sound), "ToggleOn");
  EXPECT_EQ(engine::SoundSource::masterVolume, 1);
  tap(sound);
  EXPECT_EQ(engine::SoundSource::masterVolume, 0);
  EXPECT_EQ(prefs.getInt("soundOff"), 1);
  start();
  EXPECT_EQ(picture(sound), "ToggleOff");
  EXPECT_EQ(engine::SoundSource::masterVolume, 0);
  tap(sound);
  EXPECT_EQ(picture(sound), "ToggleOn");
  EXPECT_EQ(engine::SoundSource::masterVolume, 1);
  EXPECT_EQ(prefs.getInt("soundOff"), 0);
}

// A value other than 0 or 1 counts as sound on, and the log must say so exactly once.
TEST_F(SettingsTest, ADamagedSoundSettingLeavesTheSoundOnAndSaysSo) {
  prefs.setInt("soundOff", 9);
  start();
  EXPECT_EQ(picture(sound), "ToggleOn");
  EXPECT_EQ(engine::SoundSource::masterVolume, 1);
  EXPECT_EQ(count("SwitchSound: saved soundOff 9 is neither 0 nor 1; sound stays on"), 1);
}

}  // namespace
