// The soda in the bottle keeps the glass's width and rises with the amount,
// however far pickups and continues grow the soda body.
#include "game/runner/SodaGlass.h"

#include "tests/game/runner/runner_fixture.h"

namespace {

using runner_test::RunnerTest;

TEST_F(RunnerTest, SodaStaysInsideTheGlassAndRisesWithTheAmount) {
  load();
  engine::SceneObject* soda = player->Back->findChild("Fill");
  ASSERT_TRUE(soda);
  const auto* glass = soda->get<game::SodaGlass>();
  ASSERT_TRUE(glass);
  // extra scale on the body -> how full the glass shows
  for (const auto& [extra, level] : {std::pair{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {-0.2f, 0.0f}}) {
    SCOPED_TRACE(extra);
    fill(extra);
    frames(1);
    // The glass rides on the bottle's posed joints, so it is measured as it stands this frame.
    const engine::Vec3 holder = player->Back->parent()->lossyScale();
    const float width = glass->width * holder.x;
    const float height = (glass->emptyHeight + (glass->fullHeight - glass->emptyHeight) * level) * holder.y;
    const engine::Vec3 shown = soda->lossyScale();
    EXPECT_NEAR(shown.x, width, 1e-4);
    EXPECT_NEAR(shown.z, width, 1e-4);
    EXPECT_NEAR(shown.y, height, 1e-4);
    // It stands on the bottle's base.
    EXPECT_NEAR(soda->position().y - shown.y * 0.5f, player->Back->position().y, 1e-4);
  }
}

}  // namespace
