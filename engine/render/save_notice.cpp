/*
 * Waits for a write failure, then adds up frame time and queues a bar followed by its text until
 * the sum passes kShownFor. The sum never goes back below zero, so the notice runs once.
 */
#include "engine/render/save_notice.h"

#include "engine/core/world.h"

namespace engine {

void SaveNotice::add(const World& world, DrawList& list) {
  if (shown_ < 0) {
    if (world.prefs().writeFailure().empty()) return;
    shown_ = 0;
  } else {
    shown_ += world.time().unscaledDeltaTime;
  }
  if (shown_ > kShownFor) return;
  const Vec2 screen = world.input().screenSize();
  const float height = screen.y * 0.06f;
  UiItem bar;
  bar.min = {0, screen.y - height};
  bar.max = screen;
  bar.color = {0.7f, 0.12f, 0.12f, 0.92f};
  UiItem text = bar;
  text.kind = UiItem::Kind::Text;
  text.color = {1, 1, 1, 1};
  text.text = kText;
  text.fontSize = height * 0.45f;
  list.ui.push_back(bar);
  list.ui.push_back(text);
}

}  // namespace engine
