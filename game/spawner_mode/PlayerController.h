#pragma once
// The mode's runner: walks straight ahead while the blackboard says so,
// turns when the direction changes, publishes its position for the
// platforms and declares the game lost when its deaths reach its lives.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game::spawner {

class PlayerController : public engine::Component {
  FIZZ_COMPONENT(PlayerController)
  static void reflect(engine::Reflect<PlayerController>& r);

  bool isStarted = false;  // walking
  float speed = 0;         // units per second, from "Speed"
  engine::Ref<engine::Animator> anim;
  int direction = 0;                      // the direction last applied: 0 along +z, other along -x
  engine::Ref<engine::SceneObject> play;  // shown while walking and while the build hint is up
  int deads = 0;                          // from "Deads"
  engine::Ref<engine::Rigidbody> rb;
  int maxLives = 1;  // deaths that end the game

  void Anim_Idle() { playClip("Idle"); }
  void Anim_Run() { playClip("Run"); }
  void Anim_Dizzy() { playClip("Dizzy"); }
  void Anim_Fall() { playClip("Fall"); }

  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  void applyDirection();
  void playClip(const char* clip);

  bool lost_ = false;  // the death rule has ended this game
};

}  // namespace game::spawner
