/*
 * Carries a run from the menu to the level's win. Play sets isPlaying; from then on onFrame turns
 * the pointer into Jump and StopJump, and onPhysicsStep moves the runner and spends the collected
 * jet time in pushJet. The soda is the scale of Back above originScale: takeSoda raises it,
 * LoseLiquid lowers it and setSodaAmount measures it. Past endDetector input no longer counts; the
 * finish trigger sets wasFinished, the next contact starts endAnimation, and the landing after it
 * winAnimation. A contact with an Enemy leads through GameOverTransition to a continue or a reset.
 */
#include "game/runner/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/common/events.h"
#include "game/common/tags.h"
#include "game/economy/PowerUpEffect.h"
#include "game/economy/Vibration.h"
#include "game/input/TouchHandler.h"
#include "game/level/GenerateScoreRoad.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/BounceSet.h"
#include "game/runner/CameraFollow.h"
#include "game/runner/ForceMeasurer.h"

namespace game {

namespace {

// A value for the debug log, as short as it reads exactly (0.11, 0.5, 1).
std::string decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The soda amount as a whole number, rounded half away from zero.
std::string wholeNumber(float value) { return std::to_string(std::lround(value)); }

// Both forms of show accept null, so a scene may leave out a panel or label without a test at each
// call.
void show(engine::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

template <class C>
void show(const engine::Ref<C>& c, bool on) {
  if (c) c->object().setActive(on);
}

}  // namespace

void Player::reflect(engine::Reflect<Player>& r) {
  r.oneOfAKind();
  r.FIZZ_FIELD(Player::levelGenerator)
      .FIZZ_FIELD(Player::goalPlataform)
      .FIZZ_FIELD(Player::barProgress)
      .FIZZ_FIELD(Player::gameOverPanel)
      .FIZZ_FIELD(Player::gamePanel)
      .FIZZ_FIELD(Player::menuPanel)
      .FIZZ_FIELD(Player::levelCompletedPanel)
      .FIZZ_FIELD(Player::decressValue)
      .FIZZ_FIELD(Player::animationScaleValue)
      .FIZZ_FIELD(Player::Back)
      .FIZZ_FIELD(Player::waterJet)
      .FIZZ_FIELD(Player::timeToLoseLiquid)
      .FIZZ_FIELD(Player::jumpForce)
      .FIZZ_FIELD(Player::endAnimationForceForward)
      .FIZZ_FIELD(Player::endAnimationForceVertical)
      .FIZZ_FIELD(Player::rotationCamSpeed)
      .FIZZ_FIELD(Player::moveTime)
      .FIZZ_FIELD(Player::cameraFollow)
      .FIZZ_FIELD(Player::sodaText)
      .FIZZ_FIELD(Player::counterToContinueTxt)
      .FIZZ_FIELD(Player::fillCoke)
      .FIZZ_FIELD(Player::fillCokeParent)
      .FIZZ_FIELD(Player::bounceParticle)
      .FIZZ_FIELD(Player::COLORS)
      .FIZZ_FIELD(Player::HATS)
      .FIZZ_FIELD(Player::sodaAmount)
      .FIZZ_FIELD(Player::nextScale)
      .FIZZ_FIELD(Player::touchHandler)
      .FIZZ_FIELD(Player::isJumping)
      .FIZZ_FIELD(Player::wasFinished)
      .FIZZ_FIELD(Player::animationWasDone)
      .FIZZ_FIELD(Player::onAir)
      .FIZZ_FIELD(Player::isPlaying)
      .FIZZ_FIELD(Player::endDetected)
      .FIZZ_FIELD(Player::finish)
      .FIZZ_FIELD(Player::onGround)
      .FIZZ_FIELD(Player::doAnim)
      .FIZZ_FIELD(Player::m_rigidbody)
      .FIZZ_FIELD(Player::m_animator)
      .FIZZ_FIELD(Player::endCamPosition)
      .FIZZ_FIELD(Player::originScale)
      .FIZZ_FIELD(Player::distanceOfLevel)
      .FIZZ_FIELD(Player::playerStartPosition)
      .FIZZ_FIELD(Player::misionPassedMusic)
      .FIZZ_FIELD(Player::sodaSplashClip)
      .FIZZ_FIELD(Player::bounceSound)
      .FIZZ_FIELD(Player::joy)
      .FIZZ_FIELD(Player::winning)
      .FIZZ_FIELD(Player::deathPain)
      .FIZZ_FIELD(Player::Audio)
      .FIZZ_FIELD(Player::onJumpGravity)
      .FIZZ_FIELD(Player::onFallgravity)
      .FIZZ_FIELD(Player::cokeMultiply)
      .FIZZ_FIELD(Player::endDetector)
      .FIZZ_FIELD(Player::crashBurst)
      .FIZZ_FIELD(Player::crashShake)
      .FIZZ_FIELD(Player::pressFastPanel)
      .FIZZ_FIELD(Player::pickupUpgrade)
      .FIZZ_FIELD(Player::startUpgrade);
  r.op("Play", &Player::Play)
      .op("setSodaAmount", &Player::setSodaAmount)
      .op("RestoreCharacter", &Player::RestoreCharacter)
      .op("FindCamera", &Player::FindCamera)
      .op("Jump", &Player::Jump)
      .op("StopJump", &Player::StopJump)
      .op("ContinueWithVideo", &Player::ContinueWithVideo)
      .op("OnReward", &Player::OnReward)
      .op("ResetPlayer", &Player::ResetPlayer)
      .op("resetplayerToNextLevel", &Player::resetplayerToNextLevel);
  r.FIZZ_STATIC(Player::runSpeed)
      .FIZZ_STATIC(Player::forceMultiplierOfFingerPress)
      .FIZZ_STATIC(Player::M_HAT)
      .FIZZ_STATIC(Player::M_COLOR)
      .FIZZ_STATIC(Player::sodaColor);
}

// ---- Creation, first frame, frame and physics step --------------------------

void Player::onCreated() {
  Audio = object().get<engine::SoundSource>();
  isPlaying = false;
  show(sodaText, false);
  playerStartPosition = object().position();
  m_rigidbody = object().get<engine::Rigidbody>();
  m_animator = object().get<engine::Animator>();
  // The scale found here stands for an empty bottle. Every later soda amount is measured from it,
  // so it must be taken before anything resizes Back.
  if (Back) originScale = nextScale = Back->localScale();
  show(gamePanel.get(), true);
  show(menuPanel.get(), true);
  showSodaLabel(wholeNumber(sodaAmount));
}

void Player::onFirstFrame() {
  show(barProgress, false);
  RestoreCharacter();
  setMeterFill(0);
  show(fillCokeParent, false);
}

void Player::onFrame() {
  const float dt = world().time().deltaTime;
  // The camera rig hangs under endCamPosition by then, so turning this pivot carries the camera in
  // a circle around the runner.
  if (doAnim && endCamPosition)
    endCamPosition->setLocalRotation(endCamPosition->localRotation() *
                                     engine::Quat::axisAngle(engine::Vec3::up(), -(rotationCamSpeed * dt)));

  const engine::Input& input = world().input();
  if (input.pointerDown()) Jump();
  // On the frame of the press both calls may run; Jump counts the frame's time once by comparing
  // jetFrame_.
  if (input.pointerHeld()) Jump();
  if (input.pointerUp()) StopJump();
  if (!isPlaying) return;

  const float progress = BarProgressValue();  // also keeps distanceOfLevel current without a bar
  if (barProgress) barProgress->setValue(progress);
  setSodaAmount();

  // Runs once per run, since it clears isPlaying and the return above then ends the method early.
  // From here pointer input has no effect, but endDetected keeps onPhysicsStep moving the runner
  // on to the finish trigger.
  if (endDetector && object().position().z > endDetector->position().z) {
    isPlaying = false;
    endDetected = true;
    show(sodaText, false);
    // The jet is shut down by hand here because StopJump returns at once when isPlaying is false.
    stopSequence("LoseLiquid");
    if (waterJet) waterJet->stop();
    isJumping = false;
    setAnim("jump", false);
    setAnim("run", true);
    show(gamePanel.get(), false);
    if (engine::Camera* camera = engine::Camera::main(world()))
      world().system<engine::Tweens>().fieldOfView(*camera, 120, 1);
    // The meter stops game time while it measures and leaves its reading for endAnimation.
    if (pressFastPanel) pressFastPanel->RunAnimation();
  }
}

void Player::onPhysicsStep() {
  // The runner moves by translation, not by velocity, so clearing the body's velocity in Jump or
  // pushJet does not halt the run.
  if ((isPlaying || endDetected) && !finish)
    object().translate(object().forward() * (runSpeed * world().time().deltaTime));
  if (jetTime_ > 0 && m_rigidbody) pushJet();
}

// ---- Run start, soda amount, look ---------------------------------------------

void Player::Play() {
  if (levelGenerator) levelGenerator->Play();
  if (levelGenerator) show(levelGenerator->menuLeveltxt, false);
  show(barProgress, true);
  show(fillCokeParent, true);
  showSodaLabel("0");
  if (levelGenerator) show(levelGenerator->moneyBoard.get(), false);
  setAnim("menu", false);
  isPlaying = true;
  show(menuPanel.get(), false);
  show(gamePanel.get(), true);
  setAnim("start", true);
  // Looked up at each start, since BarProgressValue measures against the end of the road that is
  // present now.
  goalPlataform = world().findFirst<GenerateScoreRoad>();
  show(sodaText, true);
  if (startUpgrade && Back && startUpgrade->amount() > 0) {  // after the reset that emptied the bottle
    const float a = startUpgrade->amount();
    // The upgrade is added to the empty scale: an amount of 0.1 starts the run with 10 units of
    // soda.
    nextScale = originScale + engine::Vec3(a, a, a);
    Back->setLocalScale(nextScale);
    // Measures the new scale first, because the label and the meter below read sodaAmount.
    setSodaAmount();
    showSodaLabel(wholeNumber(sodaAmount));
    setMeterFill(sodaAmount * cokeMultiply);
  }
}

float Player::BarProgressValue() {
  if (!goalPlataform || !goalPlataform->levelEndPos) return 0;
  distanceOfLevel = engine::distance(playerStartPosition, goalPlataform->levelEndPos->position());
  if (distanceOfLevel <= 0) return 0;  // a road ending at the start: no progress to show
  // Straight-line distances from the start: 30 units away on a 120 unit course gives 0.25.
  // Sideways and upward movement count too.
  return engine::distance(playerStartPosition, object().position()) / distanceOfLevel;
}

void Player::setSodaAmount() {
  if (!Back) return;
  // One hundredth of scale is one unit of soda: an empty scale of 0.5 and a present one of 0.62
  // give 12. Below the empty scale the amount is held at 0.
  const float amount = (Back->localScale().x - originScale.x) * 100.0f;
  sodaAmount = amount > 0 ? amount : 0;
}

void Player::RestoreCharacter() {
  engine::Prefs& prefs = world().prefs();
  // For an empty list this gives 0 and not -1; the size checks below then write to the log instead
  // of indexing.
  const auto lastIndex = [](size_t size) { return std::max(0, static_cast<int>(size) - 1); };
  M_HAT = prefs.getInt("playerhat", {0, lastIndex(HATS.size())});
  M_COLOR = prefs.getInt("playercolor", {0, lastIndex(COLORS.size())});
  // Hides all hats before showing the chosen one, so a repeated call after a change leaves a
  // single hat on.
  for (const auto& hat : HATS) show(hat.get(), false);
  if (M_COLOR >= 0 && static_cast<size_t>(M_COLOR) < COLORS.size()) {
    if (auto* mesh = object().getInChild<engine::SkinnedMeshRenderer>(1)) mesh->material = COLORS[M_COLOR];
  } else {
    world().log().write("Player: colour " + std::to_string(M_COLOR) + " is not in COLORS");
  }
  if (M_HAT >= 0 && static_cast<size_t>(M_HAT) < HATS.size()) show(HATS[M_HAT].get(), true);
  else world().log().write("Player: hat " + std::to_string(M_HAT) + " is not in HATS");
}

// Changes the shared number and the stored preference. The model itself follows when
// RestoreCharacter runs next; SetColorNumber works the same way.
void Player::SetHatNumber(engine::Prefs& prefs, int number) {
  M_HAT = number;
  prefs.setInt("playerhat", M_HAT);
}

void Player::SetColorNumber(engine::Prefs& prefs, int number) {
  M_COLOR = number;
  prefs.setInt("playercolor", M_COLOR);
}

void Player::PlaySound(engine::SoundClip* clip) {
  if (!Audio) return;
  // The voice and effect clips played through here share one source, so a new clip takes the place
  // of the last.
  Audio->clip = clip;
  Audio->play();
}

void Player::FindCamera() { cameraFollow = world().findFirst<CameraFollow>(); }

// ---- Jet, gravity and soda ------------------------------------------------------

void Player::Jump() {
  if (!isPlaying) return;
  // Comes before the soda check, so holding the finger changes the gravity even when the bottle is
  // empty.
  setGravity(onJumpGravity);
  if (!Back || Back->localScale().x <= originScale.x) return;
  if (!m_rigidbody) return;
  // Cancels a fall so that the jet lifts from rest instead of first having to use up the downward
  // speed.
  if (m_rigidbody->velocity().y < 0) m_rigidbody->setVelocity(engine::Vec3::zero());
  // isJumping is still false on the first call of a press, so the draining starts once and not on
  // every held frame.
  if (!isJumping) startSequence("LoseLiquid", LoseLiquid());
  isJumping = true;
  if (waterJet) waterJet->play();
  const uint64_t frame = world().time().frameCount;
  if (jetFrame_ != frame) jetTime_ += world().time().deltaTime;  // once per frame, also on the down frame
  jetFrame_ = frame;
}

// The jet pushes at the physics steps for as long as the finger was held in the
// frames before them, each step at most its own duration, and caps the climb at
// the push of a whole step. Pushed from the frame with the frame's duration as the
// cap, the climb depended on the screen: the cap halves on a 120 Hz screen, and
// at 30 fps one step of two got the whole push.
void Player::pushJet() {
  const float step = world().time().fixedDeltaTime;
  // With steps of 0.02 seconds, 0.03 seconds of held time gives one push of 0.02 and one of 0.01.
  // Time left over when the finger lifts is still spent by the following steps.
  const float held = std::min(jetTime_, step);
  jetTime_ -= held;
  const float climb = m_rigidbody->velocity().y;
  m_rigidbody->addForce({0, jumpForce * held, 0});
  // The climb was read before this step's push. With a jumpForce of 100 and a step of 0.02, a
  // climb above 2 is set back to 2.
  if (climb > jumpForce * step) m_rigidbody->setVelocity({0, jumpForce * step, 0});
}

void Player::StopJump() {
  // Callers that end a run must call this before they clear isPlaying; afterwards it would leave
  // the jet, the draining and the gravity as they were.
  if (!isPlaying) return;
  setGravity(onFallgravity);
  pulse(100);
  stopSequence("LoseLiquid");
  isJumping = false;
  if (waterJet) waterJet->stop();
}

engine::Sequence Player::LoseLiquid() {
  for (;;) {
    if (Back && Back->localScale().x > originScale.x) {
      // Each round takes decressValue off all three axes: 0.01 costs one unit of soda.
      Back->setLocalScale(Back->localScale() - engine::Vec3(decressValue, decressValue, decressValue));
      pulse(1);
      // sodaAmount is not measured here; it holds what setSodaAmount last found, normally in
      // onFrame.
      showSodaLabel(wholeNumber(sodaAmount));
      setMeterFill(sodaAmount * cokeMultiply);
    } else {
      // The bottle is empty: this ends the jet, brings back the falling gravity and stops this
      // very sequence by its name.
      StopJump();
      showSodaLabel("0");
    }
    // Sets the pace of the draining: a shorter wait empties the bottle faster for the same
    // decressValue.
    co_await engine::wait(timeToLoseLiquid);
  }
}

engine::Sequence Player::emptyCokeUi() {
  if (fillCokeParent) world().system<engine::Tweens>().scale(fillCokeParent->object(), {0.7f, 0.7f, 0.7f}, 0.5f);
  while (fillCoke && fillCoke->fillAmount() > 0) {
    // A full meter of 1 needs 72 rounds of 0.04 seconds, a little under three seconds.
    fillCoke->setFillAmount(fillCoke->fillAmount() - 0.014f);
    co_await engine::wait(0.04);
  }
}

void Player::takeSoda(engine::SceneObject& pickup) {
  if (sodaSplashClip) sodaSplashClip->play();
  // The pickup is hidden and its box switched off, not destroyed, so the splash on its child 0 can
  // still play and the soda is not taken twice.
  if (auto* mesh = pickup.get<engine::MeshRenderer>()) mesh->setEnabled(false);
  if (auto* mesh = pickup.getInChild<engine::MeshRenderer>(1)) mesh->setEnabled(false);
  if (auto* box = pickup.get<engine::BoxCollider>()) box->setEnabled(false);
  if (auto* splash = pickup.getInChild<engine::ParticleEmitter>(0)) splash->play();
  if (Back) {
    // A base of 0.05 with an upgrade of 0.02 adds 0.07 of scale, which is 7 units.
    const float sip = animationScaleValue + (pickupUpgrade ? pickupUpgrade->amount() : 0.0f);
    const engine::Vec3 grown = Back->localScale() + engine::Vec3(sip, sip, sip);
    // The bottle grows over a tenth of a second, and onFrame measures the soda as it does. The
    // label and meter set below therefore start from the amount before this sip.
    world().system<engine::Tweens>().scale(*Back, grown, 0.1f);
    nextScale = grown;
  }
  showSodaLabel(wholeNumber(sodaAmount));
  setMeterFill(sodaAmount * cokeMultiply);
}

void Player::bounce(engine::SceneObject& pad) {
  PlaySound(bounceSound);
  if (bounceParticle) bounceParticle->play();
  // The throw works against the falling gravity, even if the finger was holding the jet when the
  // pad was hit.
  setGravity(onFallgravity);
  const BounceSet* set = pad.get<BounceSet>();
  if (!set) world().log().write("Player: bounce pad " + pad.path() + " has no BounceSet; no throw");
  // A Jump of 3 with physics steps of 0.02 seconds gives an upward force of 6. The result scales
  // with the step length, so changing that retunes every pad.
  if (m_rigidbody && set) m_rigidbody->addForce({0, set->Jump * 100.0f * world().time().fixedDeltaTime, 0});
  pulse(200);
}

// ---- Contacts -------------------------------------------------------------------

void Player::onCollisionBegin(const engine::Collision& c) {
  if (c.otherTag == tags::Ground) {
    onGround = true;
    setAnim("jump", false);
    setAnim("run", true);
    launchIfFinished();
    // endAnimation sets onAir after a wait, so the contact that triggers the launch does not
    // itself count as the landing.
    if (onAir) startSequence("winAnimation", winAnimation());
  }
  // Once isPlaying is false, after a crash or past the end detector, further Enemy contacts have
  // no effect.
  if (c.otherTag == tags::Enemy && isPlaying) startSequence("GameOverTransition", GameOverTransition());
  if (c.otherTag == tags::Bounce && c.other) bounce(*c.other);
}

// Covers a runner already resting on something when the finish trigger fires: no new contact
// begins then, so the launch has to come from a lasting one.
void Player::onCollisionPersist(const engine::Collision& c) {
  if (c.otherTag == tags::Ground) {
    onGround = true;
    setAnim("jump", false);
    setAnim("run", true);
  }
  launchIfFinished();  // whatever the runner rests on
}

void Player::onCollisionEnd(const engine::Collision& c) {
  if (c.otherTag != tags::Ground) return;
  onGround = false;
  setAnim("jump", true);
  setAnim("run", false);
}

void Player::onTriggerEntered(const engine::Collision& c) {
  if (c.otherTag == tags::finish) {
    // finish stops the forward movement in onPhysicsStep, while wasFinished lets the next contact
    // launch the runner.
    finish = true;
    show(sodaText, false);
    stopSequence("LoseLiquid");
    if (waterJet) waterJet->stop();
    isJumping = false;
    wasFinished = true;
    setAnim("jump", false);
    setAnim("run", true);
    show(gamePanel.get(), false);
  }
  if (c.otherTag == tags::soda && c.other) takeSoda(*c.other);
}

// ---- Failure and continue ---------------------------------------------------------

engine::Sequence Player::GameOverTransition() {
  PlaySound(deathPain);
  if (crashBurst) crashBurst->play();
  shakeCamera();
  // Must come before isPlaying is cleared, since StopJump does nothing afterwards.
  StopJump();
  isPlaying = false;
  setAnim("Playing", false);
  setAnim("dead", true);
  setAnim("start", false);
  show(gamePanel.get(), false);
  // The panel appears after two seconds, and ContinueWithVideo accepts a continue only while it is
  // showing, if there is one.
  co_await engine::wait(2);
  show(gameOverPanel.get(), true);
}

void Player::ContinueWithVideo() {
  // A continue pays a failed run only: its reward comes half a second after the
  // video, and by then the player may have pressed retry instead.
  if (isPlaying || (gameOverPanel && !gameOverPanel->activeInHierarchy())) {
    world().log().write("Player: a continue came after the failed run was left; not paid");
    return;
  }
  isPlaying = true;
  setAnim("Playing", true);
  setAnim("dead", false);
  setAnim("start", true);
  show(gamePanel.get(), true);
  show(gameOverPanel.get(), false);
  logEvent(world(), "AdRewardedContinueGame", "Watched");
  // Lifts the runner 10 units, so that play resumes from above the place of the crash.
  object().translate({0, 10, 0});
  startSequence("CounterToContinueWithVideo", CounterToContinueWithVideo());
}

engine::Sequence Player::CounterToContinueWithVideo() {
  co_await engine::waitRealtime(0.1);
  // Adding 1 to each axis is worth 100 units of soda. A bottle already at scale 1 or more gets
  // nothing.
  if (Back && Back->localScale().x < 1.0f) Back->setLocalScale(Back->localScale() + engine::Vec3::one());
  setSodaAmount();
  showSodaLabel(wholeNumber(sodaAmount));
  // The rig jumps to the lifted runner before time stops, because its usual height following
  // advances by deltaTime.
  if (cameraFollow) cameraFollow->SetCamFast();
  show(counterToContinueTxt, true);
  world().setTimeScale(0);
  int counter = 3;
  do {
    if (counterToContinueTxt) counterToContinueTxt->text = std::to_string(counter);
    // Shows 3, 2 and 1 for a real second each; a wait in game time would not end while the time
    // scale is 0.
    co_await engine::waitRealtime(1);
    --counter;
  } while (counter > 0);
  show(counterToContinueTxt, false);
  world().setTimeScale(1);
}

void Player::OnReward() {}

// A short sideways shake of the camera under its rig, which keeps following.
void Player::shakeCamera() {
  engine::Camera* camera = engine::Camera::main(world());
  if (!camera || crashShake <= 0) return;
  engine::SceneObject& o = camera->object();
  engine::TweenDef shake;
  shake.property = engine::TweenProperty::LocalPosition;
  shake.axis = engine::Axis::X;
  // The target is crashShake to the side of the present local position. Eight legs of 0.04 seconds
  // last 0.32 seconds in all, and a crashShake of 0 or less turns the effect off.
  shake.to = o.localPosition() + engine::Vec3(crashShake, 0, 0);
  shake.duration = 0.04f;
  shake.loops = 8;  // an even count ends where it began
  shake.loopType = engine::LoopType::Yoyo;
  world().system<engine::Tweens>().start(o, shake);
}

// ---- Resets --------------------------------------------------------------------

void Player::ResetPlayer() {
  if (levelGenerator) show(levelGenerator->menuLeveltxt, true);
  show(barProgress, false);
  object().setRotation(engine::Quat::identity());
  endDetected = false;
  finish = false;
  if (barProgress) barProgress->setValue(0);
  // These flags steer the physics step, the contacts and the level end together; one left over
  // from the last run would let a plain landing start the launch or the win.
  isPlaying = isJumping = wasFinished = animationWasDone = onAir = false;
  onGround = true;
  doAnim = false;
  setAnim("dead", false);
  setAnim("Playing", true);
  // Empties the bottle itself; setting sodaAmount alone would not last, as setSodaAmount measures
  // the scale again.
  if (Back) Back->setLocalScale(originScale);
  sodaAmount = 0;
  show(sodaText, false);
  if (waterJet) waterJet->stop();
  show(fillCokeParent, false);
  setMeterFill(0);
  // Undoes the growth to 0.7 that emptyCokeUi gives the meter at the level end.
  if (fillCokeParent) fillCokeParent->object().setLocalScale({0.33f, 0.33f, 0.33f});
  stopSequence("emptyCokeUi");
}

void Player::resetplayerToNextLevel() {
  if (levelGenerator) show(levelGenerator->menuLeveltxt, true);
  show(barProgress, false);
  object().setRotation(engine::Quat::identity());
  finish = isPlaying = endDetected = false;
  // Clears the listed animation parameters before menu is set below, so none of them competes with
  // the menu pose. Unlike ResetPlayer, this method leaves the bottle's scale and the launch flags
  // alone.
  for (const char* p : {"Playing", "dead", "start", "jump", "shake", "end", "stop"}) setAnim(p, false);
  if (barProgress) barProgress->setValue(0);
  show(gamePanel.get(), true);
  show(gameOverPanel.get(), false);
  setAnim("menu", true);
  show(sodaText, false);
  sodaAmount = 0;
  show(fillCokeParent, false);
  if (fillCokeParent) fillCokeParent->object().setLocalScale({0.33f, 0.33f, 0.33f});
  setMeterFill(0);
  stopSequence("emptyCokeUi");
}

// ---- Level end ------------------------------------------------------------------

void Player::launchIfFinished() {
  // Called from both contact handlers, so animationWasDone is what keeps the launch to one.
  if (wasFinished && !animationWasDone) startSequence("endAnimation", endAnimation());
}

engine::Sequence Player::endAnimation() {
  setGravity(onJumpGravity);
  animationWasDone = true;  // this step runs inside the contact handler: no second launch
  co_await engine::wait(0);
  PlaySound(joy);
  setAnim("shake", true);
  if (m_rigidbody) {  // the constraints are replaced as a whole: free in y and z only
    m_rigidbody->freezePositionX = true;
    m_rigidbody->freezePositionY = m_rigidbody->freezePositionZ = false;
    m_rigidbody->freezeRotationX = m_rigidbody->freezeRotationY = m_rigidbody->freezeRotationZ = true;
  }
  // The press-fast meter's reading adds its share to the launch.
  const float k = std::max(fillCoke ? fillCoke->fillAmount() : 0.0f, 0.11f) * (1 + forceMultiplierOfFingerPress);
  // A fill of 0.5 and a reading of 0.4 give k = 0.5 * 1.4 = 0.7. An empty meter counts as 0.11, so
  // even a runner without soda is thrown a little.
  if (m_rigidbody) m_rigidbody->addForce({0, endAnimationForceVertical * k, endAnimationForceForward * k});
  // Started after k was worked out, because this sequence drains the fill that k is read from.
  startSequence("emptyCokeUi", emptyCokeUi());
  world().log().write(decimal(k));
  onAir = true;
  if (cameraFollow) cameraFollow->onAir = true;
  if (waterJet) waterJet->play();
}

engine::Sequence Player::winAnimation() {
  show(fillCokeParent, false);
  onAir = false;  // at once: a second landing does not start this again
  setAnim("end", true);
  co_await engine::wait(0);
  while (m_rigidbody && (m_rigidbody->velocity().z > 0 || m_rigidbody->velocity().y > 0)) co_await engine::wait(0);
  setAnim("stop", true);
  if (cameraFollow) cameraFollow->onAir = false;
  // A pivot at the runner's landing place. The rig becomes its child, so that onFrame can swing
  // the camera by turning the pivot.
  engine::SceneObject* point = world().create("EndCamPosition");
  point->setPosition(object().position());
  endCamPosition = point;
  if (cameraFollow) {
    cameraFollow->object().setParent(point);
    // Following has to stop before setCamPosition, or the physics step would pull the rig back
    // from the close-up.
    cameraFollow->isPlaying = false;
  }
  if (waterJet) waterJet->stop();
  world().system<engine::Tweens>().rotate(object(), {0, -180, 0}, 1, engine::RotateMode::Fast);
  if (cameraFollow) cameraFollow->setCamPosition();
  if (levelGenerator && levelGenerator->levelsParent) point->setParent(levelGenerator->levelsParent.get());
  // Waits out the close-up glide, so the circling that doAnim starts does not mix with it.
  co_await engine::wait(cameraFollow ? cameraFollow->moveTime : 0);
  if (misionPassedMusic) misionPassedMusic->play();
  PlaySound(winning);
  doAnim = true;
  co_await engine::wait(1.5);
  show(levelCompletedPanel.get(), true);
  // The level generator is told of the win last, after the music, a moment of circling and the
  // panel.
  if (levelGenerator) levelGenerator->win();
}

// ---- Helpers ----------------------------------------------------------------------

void Player::showSodaLabel(const std::string& text) {
  if (sodaText) sodaText->text = text;
}

void Player::setMeterFill(float fill) {
  if (fillCoke) fillCoke->setFillAmount(fill);
}

void Player::pulse(int milliseconds) { Vibration::Vibrate(world(), milliseconds); }

// Sets the gravity of the whole physics world, so other bodies that fall feel the jet's changes
// too.
void Player::setGravity(float y) { world().system<engine::PhysicsWorld>().setGravity({0, y, 0}); }

// Without an animator the calls do nothing, and the rest of the run goes on as usual.
void Player::setAnim(const char* parameter, bool value) {
  if (m_animator) m_animator->setBool(parameter, value);
}

}  // namespace game
