/*
 * Compares the shared Player::sodaColor with the colour last applied on every frame and restyles
 * the pickup when they differ. Gates therefore need no list of pickups, and a pickup that appears
 * after a change catches up on its first frame.
 */
#include "game/runner/ChangeColorSoda.h"

#include "engine/core/world.h"
#include "engine/media/material.h"
#include "engine/media/mesh.h"
#include "engine/media/mesh_holder.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_emitter.h"
#include "game/runner/ChangeColorItem.h"
#include "game/runner/Player.h"

namespace game {

void ChangeColorSoda::reflect(engine::Reflect<ChangeColorSoda>& r) {
  r.FIZZ_FIELD(ChangeColorSoda::tagColors)
      .FIZZ_FIELD(ChangeColorSoda::sodaColors)
      .FIZZ_FIELD(ChangeColorSoda::colors)
      .FIZZ_FIELD(ChangeColorSoda::tag_MeshRender)
      .FIZZ_FIELD(ChangeColorSoda::soda_MeshRender)
      .FIZZ_FIELD(ChangeColorSoda::splashParticles)
      .FIZZ_FIELD(ChangeColorSoda::currentColor);
  r.op("ChangeColor", &ChangeColorSoda::ChangeColor);
}

void ChangeColorSoda::validate(std::vector<std::string>& errors) const {
  constexpr size_t n = ChangeColorItem::kColors;
  auto check = [&](const char* field, size_t size) {
    // Longer lists pass, since the extra entries are not drawn by the gates; a list of three would
    // leave colour 3 without a look.
    if (size < n)
      errors.push_back(std::string(field) + ": " + std::to_string(size) + " entries, one for each of the " +
                       std::to_string(n) + " soda colours needed");
  };
  check("tagColors", tagColors.size());
  check("sodaColors", sodaColors.size());
  check("colors", colors.size());
}

void ChangeColorSoda::onFrame() {
  if (currentColor != Player::sodaColor) ChangeColor();
}

void ChangeColorSoda::ChangeColor() {
  const int c = Player::sodaColor;
  // Recorded before the range check, so a colour without a look is logged once and not again on
  // each frame.
  currentColor = c;
  const auto i = static_cast<size_t>(c);
  // The sign is tested on the int because -1 turns into a huge size_t. One index serves all three
  // lists, so the shortest decides.
  if (c < 0 || i >= tagColors.size() || i >= sodaColors.size() || i >= colors.size()) {
    world().log().write(object().path() + ": ChangeColorSoda has no look for soda colour " + std::to_string(c));
    return;
  }
  tag_MeshRender = object().get<engine::MeshHolder>();
  soda_MeshRender = object().getInChild<engine::MeshRenderer>(1);
  if (tag_MeshRender) tag_MeshRender->mesh = tagColors[i];
  if (soda_MeshRender) soda_MeshRender->material = sodaColors[i];
  splashParticles = object().getInChild<engine::ParticleEmitter>(0);
  // Sets the colour for the splash that Player::takeSoda plays later.
  if (splashParticles) splashParticles->startColor = colors[i];
}

}  // namespace game
