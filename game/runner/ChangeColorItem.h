#pragma once
// A colour gate on the course: when the runner passes through its trigger it
// draws a soda colour other than the current one, plays its burst and sound,
// and goes half a second later.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class ParticleEmitter;
class SoundSource;
}  // namespace engine

namespace game {

class ChangeColorItem : public engine::Component {
  FIZZ_COMPONENT(ChangeColorItem)
  static void reflect(engine::Reflect<ChangeColorItem>& r);

  int colorNumber = 0;                             // the colour drawn when the gate was taken
  engine::Ref<engine::ParticleEmitter> particles;  // the burst played when taken
  bool touched = false;
  engine::Ref<engine::SoundSource> audio;  // the gate's own, found on the first frame

  static constexpr int kColors = 4;              // soda colours 0 to 3
  static constexpr double kLingerSeconds = 0.5;  // from being taken to going

  void onFirstFrame() override;
  void onTriggerEntered(const engine::Collision& c) override;

 private:
  engine::Sequence action();
};

}  // namespace game
