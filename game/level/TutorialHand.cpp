/*
 * Works out the finger's pose and the caption afresh each frame from the time since the panel was
 * enabled, so apart from the resting place and the start time nothing carries over between frames.
 */
#include "game/level/TutorialHand.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

void TutorialHand::reflect(engine::Reflect<TutorialHand>& r) {
  r.FIZZ_FIELD(TutorialHand::hand)
      .FIZZ_FIELD(TutorialHand::caption)
      .FIZZ_FIELD(TutorialHand::holdCaption)
      .FIZZ_FIELD(TutorialHand::releaseCaption)
      .FIZZ_FIELD(TutorialHand::pressDepth)
      .FIZZ_FIELD(TutorialHand::holdSeconds)
      .FIZZ_FIELD(TutorialHand::releaseSeconds);
}

void TutorialHand::onCreated() {
  if (hand) up_ = hand->localPosition();
}

// Each showing begins with a full press, whatever phase the last one ended in.
void TutorialHand::onEnabled() { start_ = world().time().time; }

void TutorialHand::onFrame() {
  if (!hand) return;
  constexpr double kMove = 0.15;  // seconds the finger takes to go down or up
  // The floor of 0.1 keeps fmod from dividing by zero when both durations are 0.
  const double cycle = std::max(0.1, double(holdSeconds) + double(releaseSeconds));
  const double phase = std::fmod(world().time().time - start_, cycle);
  const bool pressed = phase < holdSeconds;
  // With a hold of 1.2, phase 0.075 gives 0.5 on the way down, and phase 1.275 gives 0.5 on the
  // way up.
  const double down = pressed ? std::min(phase / kMove, 1.0) : 1.0 - std::min((phase - holdSeconds) / kMove, 1.0);
  const float d = static_cast<float>(down);
  hand->setLocalPosition(up_ - engine::Vec3(0, pressDepth * d, 0));
  const float s = 1.0f - 0.1f * d;
  hand->setLocalScale({s, s, s});
  if (caption) caption->text = pressed ? holdCaption : releaseCaption;
}

}  // namespace game
