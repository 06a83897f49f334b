#pragma once
// The runner: the soda bottle the player steers with one pointer. It runs
// forward on its own, flies up on a jet of soda while the pointer is held, and
// learns about the course only through its contacts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {
class Prefs;
class Slider;
class Text;
class Image;
class ParticleEmitter;
class SoundSource;
class SoundClip;
class Material;
class Rigidbody;
class Animator;
}  // namespace engine

namespace game {

class LevelGenerator;
class GenerateScoreRoad;
class CameraFollow;
class ForceMeasurer;
class PowerUpEffect;
class TouchHandler;

class Player : public engine::Component {
  FIZZ_COMPONENT(Player)
  static void reflect(engine::Reflect<Player>& r);

  // ---- Process-wide values shared with other components.
  static inline float runSpeed = 4.5f;                   // forward speed, units per second
  static inline float forceMultiplierOfFingerPress = 0;  // written by the press-fast meter
  static inline int M_COLOR = 0;                         // worn bottle colour, index into COLORS
  static inline int M_HAT = 0;                           // worn hat, index into HATS
  static inline int sodaColor = 1;                       // current soda colour of the pickups, 0 to 3

  // ---- Fields, in declaration order. Scene-set unless noted.
  engine::Ref<game::LevelGenerator> levelGenerator;
  engine::Ref<game::GenerateScoreRoad> goalPlataform;  // found when a run starts (field spelled so)
  engine::Ref<engine::Slider> barProgress;
  engine::Ref<engine::SceneObject> gameOverPanel;
  engine::Ref<engine::SceneObject> gamePanel;
  engine::Ref<engine::SceneObject> menuPanel;
  engine::Ref<engine::SceneObject> levelCompletedPanel;
  float decressValue = 0;                 // scale taken off Back per drain tick (field spelled so)
  float animationScaleValue = 0;          // scale added to Back per pickup
  engine::Ref<engine::SceneObject> Back;  // the soda body; its x scale is the soda amount
  engine::Ref<engine::ParticleEmitter> waterJet;
  float timeToLoseLiquid = 0;  // seconds between drain ticks
  float jumpForce = 0;
  float endAnimationForceForward = 0;
  float endAnimationForceVertical = 0;
  float rotationCamSpeed = 0;  // degrees per second of the end camera point
  float moveTime = 0;
  engine::Ref<game::CameraFollow> cameraFollow;  // set by FindCamera
  engine::Ref<engine::Text> sodaText;            // 3D label at the bottle
  engine::Ref<engine::Text> counterToContinueTxt;
  engine::Ref<engine::Image> fillCoke;        // the soda meter (fill fraction)
  engine::Ref<engine::Image> fillCokeParent;  // the meter's frame
  engine::Ref<engine::ParticleEmitter> bounceParticle;
  std::vector<engine::Material*> COLORS;
  std::vector<engine::Ref<engine::SceneObject>> HATS;
  float sodaAmount = 0;
  engine::Vec3 nextScale;
  engine::Ref<game::TouchHandler> touchHandler;  // a dispatcher the scene may name; the runner reads the pointer itself
  bool isJumping = false;
  bool wasFinished = false;
  bool animationWasDone = false;
  bool onAir = false;
  bool isPlaying = false;
  bool endDetected = false;
  bool finish = false;
  bool onGround = true;
  bool doAnim = false;
  engine::Ref<engine::Rigidbody> m_rigidbody;  // found at creation
  engine::Ref<engine::Animator> m_animator;    // found at creation
  engine::Ref<engine::SceneObject> endCamPosition;
  engine::Vec3 originScale;  // Back's scale at creation: the empty bottle
  float distanceOfLevel = 0;
  engine::Vec3 playerStartPosition;
  engine::Ref<engine::SoundSource> misionPassedMusic;  // field spelled so
  engine::Ref<engine::SoundSource> sodaSplashClip;
  engine::SoundClip* bounceSound = nullptr;
  engine::SoundClip* joy = nullptr;
  engine::SoundClip* winning = nullptr;
  engine::SoundClip* deathPain = nullptr;
  engine::Ref<engine::SoundSource> Audio;           // found at creation
  float onJumpGravity = 0;                          // world gravity y while the pointer is held
  float onFallgravity = 0;                          // world gravity y after a release or a bounce
  float cokeMultiply = 0;                           // soda amount to meter fill
  engine::Ref<engine::SceneObject> endDetector;     // set by the course's end detector
  engine::Ref<engine::ParticleEmitter> crashBurst;  // a burst where the bottle hits something
  float crashShake = 0;                             // how far the camera shakes on a crash, in units
  engine::Ref<game::ForceMeasurer> pressFastPanel;  // run when the end is detected; strengthens the end launch
  engine::Ref<game::PowerUpEffect> pickupUpgrade;   // soda scale added to every pickup
  engine::Ref<game::PowerUpEffect> startUpgrade;    // soda scale the bottle starts a run with

  // ---- Operations
  void Play();
  float BarProgressValue();
  void setSodaAmount();
  void RestoreCharacter();
  static void SetHatNumber(engine::Prefs& prefs, int number);
  static void SetColorNumber(engine::Prefs& prefs, int number);
  void PlaySound(engine::SoundClip* clip);
  void FindCamera();
  void Jump();
  void StopJump();
  void ContinueWithVideo();
  void OnReward();
  void ResetPlayer();
  void resetplayerToNextLevel();

  // ---- Engine callbacks
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onPhysicsStep() override;
  void onCollisionBegin(const engine::Collision& c) override;
  void onCollisionPersist(const engine::Collision& c) override;
  void onCollisionEnd(const engine::Collision& c) override;
  void onTriggerEntered(const engine::Collision& c) override;

 private:
  float jetTime_ = 0;      // seconds of holding not yet handed to the physics steps
  uint64_t jetFrame_ = 0;  // the frame whose holding jetTime_ last counted

  engine::Sequence LoseLiquid();
  engine::Sequence emptyCokeUi();
  engine::Sequence GameOverTransition();
  engine::Sequence CounterToContinueWithVideo();
  engine::Sequence endAnimation();  // the end launch onto the score road
  engine::Sequence winAnimation();  // from the landing to the level-complete panel
  void pushJet();
  void shakeCamera();
  void launchIfFinished();
  void takeSoda(engine::SceneObject& pickup);
  void bounce(engine::SceneObject& pad);
  void showSodaLabel(const std::string& text);
  void setMeterFill(float fill);
  void pulse(int milliseconds);
  void setAnim(const char* parameter, bool value);
  void setGravity(float y);
};

}  // namespace game
