#include "game/level/GetScorePlataform.h"

#include <string>

#include "engine/core/world.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/sound_source.h"
#include "engine/ui/text.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/Player.h"

namespace game {

void GetScorePlataform::reflect(engine::Reflect<GetScorePlataform>& r) {
  using G = GetScorePlataform;
  r.FIZZ_FIELD(G::start)
      .FIZZ_FIELD(G::text)
      .FIZZ_FIELD(G::player)
      .FIZZ_FIELD(G::color2)
      .FIZZ_FIELD(G::m_Score)
      .FIZZ_FIELD(G::levelGenerator)
      .FIZZ_FIELD(G::Audio)
      .FIZZ_FIELD(G::changed);
}

// GCC 12 at -O3 warns that the copy inside "X" + number may overlap (-Wrestrict):
// a known false positive of its string inlining, since the two never share memory.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)  // clang has no such warning
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
void GetScorePlataform::setScore(int score) {
  m_Score = score;
  if (text) text->text = "X" + std::to_string(score);
}
#pragma GCC diagnostic pop

void GetScorePlataform::onFirstFrame() {
  player = world().findFirst<Player>();
  levelGenerator = world().findFirst<LevelGenerator>();
  Audio = object().get<engine::SoundSource>();
}

void GetScorePlataform::onFrame() {
  if (changed) return;
  const engine::SceneObject* line = start.get();
  const Player* runner = player.get();
  if (line && runner && line->position().z < runner->object().position().z) pass();
}

void GetScorePlataform::pass() {
  changed = true;
  if (Audio) Audio->play();
  if (auto* renderer = object().getInChild<engine::MeshRenderer>(0)) renderer->material = color2;
  if (levelGenerator) levelGenerator->lastAmount = m_Score;
}

}  // namespace game
