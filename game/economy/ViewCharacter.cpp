/*
 * Dresses the preview from the runner's static hat and colour numbers each time Change is called.
 * wornIndex first turns each number into a valid index, so a bad one cannot read outside the
 * preview's lists.
 */
#include "game/economy/ViewCharacter.h"

#include <string>

#include "engine/core/world.h"
#include "engine/media/material.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "game/runner/Player.h"

namespace game {

namespace {

// number when it indexes a list of that size, else 0 (logged the first time).
size_t wornIndex(engine::World& world, int number, size_t size, const char* what, bool& logged) {
  // The sign is tested before the cast, which would turn -1 into a huge number. In a list of 5, 4
  // is kept, while 5 and -1 fall back to 0.
  if (number >= 0 && static_cast<size_t>(number) < size) return static_cast<size_t>(number);
  if (!logged)
    world.log().write(std::string("ViewCharacter: ") + what + " " + std::to_string(number) + " is not in the list of " +
                      std::to_string(size) + "; showing " + what + " 0");
  logged = true;
  // Index 0 is valid only in a list with entries, so callers test for an empty list first.
  return 0;
}

}  // namespace

void ViewCharacter::reflect(engine::Reflect<ViewCharacter>& r) {
  r.FIZZ_FIELD(ViewCharacter::color).FIZZ_FIELD(ViewCharacter::COLORS).FIZZ_FIELD(ViewCharacter::HATS);
  r.op("Change", &ViewCharacter::Change);
}

void ViewCharacter::onFirstFrame() { Change(); }

void ViewCharacter::validate(std::vector<std::string>& errors) const {
  const Player* runner = world().findFirst<Player>();
  // Without a runner in the scene there are no lists to compare with.
  if (!runner) return;
  auto check = [&](const char* list, size_t mine, size_t runners) {
    if (mine < runners)
      errors.push_back(std::string(list) + " has " + std::to_string(mine) + " entries, fewer than the runner's " +
                       std::to_string(runners) + "; a store item beyond them would not show");
  };
  check("HATS", HATS.size(), runner->HATS.size());
  check("COLORS", COLORS.size(), runner->COLORS.size());
}

void ViewCharacter::Change() {
  // The hat shown before is not remembered, so all are hidden before one is switched on.
  for (const auto& hat : HATS)
    if (hat) hat->setActive(false);
  if (!COLORS.empty()) {
    const size_t c = wornIndex(world(), Player::M_COLOR, COLORS.size(), "colour", colorLogged_);
    if (color) color->material = COLORS[c];
  }
  if (!HATS.empty()) {
    const size_t h = wornIndex(world(), Player::M_HAT, HATS.size(), "hat", hatLogged_);
    // An unset entry leaves the preview bareheaded.
    if (HATS[h]) HATS[h]->setActive(true);
  }
}

}  // namespace game
