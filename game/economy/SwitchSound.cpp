/*
 * Applies the saved mute choice to the process-wide master volume on creation, and changes volume
 * and save together when either action runs. Start-up only reads the save, while apply writes it.
 */
#include "game/economy/SwitchSound.h"

#include "engine/core/world.h"
#include "engine/media/sound_source.h"
#include "game/economy/TogglePro.h"

namespace game {

namespace {
constexpr const char* kSoundOffKey = "soundOff";
}

void SwitchSound::reflect(engine::Reflect<SwitchSound>& r) {
  r.FIZZ_FIELD(SwitchSound::toggle);
  r.op("EnableSound", &SwitchSound::EnableSound).op("DisableSound", &SwitchSound::DisableSound);
}

void SwitchSound::onCreated() {
  const int saved = world().prefs().getInt(kSoundOffKey);
  if (saved != 0 && saved != 1)
    world().log().write("SwitchSound: saved " + std::string(kSoundOffKey) + " " + std::to_string(saved) +
                        " is neither 0 nor 1; sound stays on");
  // Only 1 mutes, so an unexpected value such as 5 is logged above and leaves the sound on.
  const bool on = saved != 1;
  engine::SoundSource::masterVolume = on ? 1.0f : 0.0f;
  if (toggle) toggle->showState(on);
}

void SwitchSound::EnableSound() { apply(true); }
void SwitchSound::DisableSound() { apply(false); }

void SwitchSound::apply(bool on) {
  engine::SoundSource::masterVolume = on ? 1.0f : 0.0f;
  // The key records "off", so the flag is inverted: sound on saves 0, sound off saves 1.
  world().prefs().setInt(kSoundOffKey, on ? 0 : 1);
}

}  // namespace game
