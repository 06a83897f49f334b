/*
 * Builds the road by cloning the template once per plate. lastPos carries the position from one
 * plate to the next, and each clone gets its number, material and size before it is switched on.
 */
#include "game/level/GenerateScoreRoad.h"

#include "engine/core/world.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "game/level/GetScorePlataform.h"

namespace game {

void GenerateScoreRoad::reflect(engine::Reflect<GenerateScoreRoad>& r) {
  r.oneOfAKind();
  using G = GenerateScoreRoad;
  r.FIZZ_FIELD(G::levelEndPos)
      .FIZZ_FIELD(G::plateTemplate)
      .FIZZ_FIELD(G::origin)
      .FIZZ_FIELD(G::horizontalDistance)
      .FIZZ_FIELD(G::verticalDistance)
      .FIZZ_FIELD(G::amount)
      .FIZZ_FIELD(G::color1)
      .FIZZ_FIELD(G::lastPos);
  r.op("generate", &G::generate);
}

void GenerateScoreRoad::validate(std::vector<std::string>& problems) const {
  // This only reports the problem: generate does not clamp the amount, and a negative one simply
  // places no plates.
  if (amount < 0 || amount > kMaxPlates)
    problems.push_back("amount is " + std::to_string(amount) + "; a road has 0 to " + std::to_string(kMaxPlates) +
                       " plates");
}

void GenerateScoreRoad::onFirstFrame() { generate(); }

void GenerateScoreRoad::generate() {
  if (!plateTemplate || !origin) {
    // A road of no plates needs neither template nor origin, so nothing is logged for it.
    if (amount >= 1) world().log().write("GenerateScoreRoad on " + object().path() + ": no plate template or origin");
    return;
  }
  const engine::SceneObject& plate = *plateTemplate.get();
  // Counting starts at 1 because k is also the plate's score. With the origin at (0, 0, 100), a
  // vertical step of 2 and a horizontal step of 5, plate 1 stands at (0, 2, 105) and plate 2 at
  // (0, 4, 110).
  for (int k = 1; k <= amount; ++k) {
    const engine::Vec3 base = k == 1 ? origin->position() : lastPos;
    engine::SceneObject* clone =
        world().clone(plate, base + engine::Vec3(0, verticalDistance, horizontalDistance), plate.rotation());
    if (auto* score = clone->get<GetScorePlataform>()) score->setScore(k);
    if (auto* renderer = clone->getInChild<engine::MeshRenderer>(0)) renderer->material = color1;
    clone->setLocalScale(engine::Vec3(7.549157f, 1.8f, 2.928667f));  // the plate's size, whatever the template's
    // Read before the clone gets its parent, so the next step starts from the point where this
    // plate was placed.
    lastPos = clone->position();
    clone->setParent(&object());
    clone->setActive(true);
  }
}

}  // namespace game
