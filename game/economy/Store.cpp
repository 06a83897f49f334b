/*
 * Loads the saved balance on creation, and passes later changes through setMoney, which updates
 * the shared static, saves it and redraws the labels. Other classes read the static directly to
 * check a price but pay through setMoney, so that the save and the labels stay in step.
 */
#include "game/economy/Store.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

namespace {
constexpr const char* kMoneyKey = "GAMEMONEY";
}

void Store::reflect(engine::Reflect<Store>& r) {
  r.oneOfAKind();
  r.FIZZ_FIELD(Store::text).FIZZ_FIELD(Store::text2).FIZZ_FIELD(Store::colorModalPanel);
  r.op("setMoney", &Store::setMoney);
  r.FIZZ_STATIC(Store::m_diamondsAmount);
}

void Store::onCreated() {
  m_diamondsAmount = world().prefs().getInt(kMoneyKey);
  showBalance();
  startSequence("delay", delay());
}

void Store::setMoney(int amount) {
  // Wrapping would turn a huge balance negative (or a debt into riches); hold it at the ends instead.
  const int64_t sum = static_cast<int64_t>(m_diamondsAmount) + amount;
  // The sum is made in 64 bits first: 2147483600 plus 100 gives 2147483700, which is stored as
  // 2147483647.
  m_diamondsAmount = static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  world().prefs().setInt(kMoneyKey, m_diamondsAmount);
  showBalance();
}

engine::Sequence Store::delay() {
  co_await engine::wait(0.1);
  if (colorModalPanel) colorModalPanel->setActive(false);
}

void Store::showBalance() {
  const std::string shown = std::to_string(m_diamondsAmount);
  // Either label may be unset; the other is still updated.
  if (text) text->text = shown;
  if (text2) text2->text = shown;
}

}  // namespace game
