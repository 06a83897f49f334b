/*
 * Brings the result of a remote configuration fetch back to the frame thread, and converts between
 * configuration text and numbers. The parsers accept a text only as a whole and otherwise return
 * nothing, which lets callers keep their earlier values.
 */
#include "game/services/remote_fetch.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/services/frame_queue.h"
#include "engine/services/remote_config.h"

namespace game {

void startRemoteFetch(engine::Component& owner, std::function<void(engine::RemoteConfigService&)> complete) {
  engine::World& world = owner.world();
  engine::RemoteConfigService* service = world.services().get<engine::RemoteConfigService>();
  if (!service) return;
  // The queue and the reference are taken before the fetch, so its completion need not touch the
  // world or the owner.
  engine::FrameQueue* queue = &world.system<engine::FrameQueue>();
  engine::Ref<engine::Component> self(&owner);
  service->fetch(0, [service, queue, self, complete = std::move(complete)] {
    // Off the frame thread: only the service is touched here.
    if (!service->lastFetchSucceeded()) return;
    // Activation comes before the post, so complete already reads the new values.
    service->activate();
    queue->post([service, self, complete] {
      // Tested when the task runs, because the owner may disappear between the post and that
      // frame.
      if (self) complete(*service);
    });
  });
}

namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text must end here, since substr throws when its start lies past the end.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<int> parseWhole(const std::string& text) {
  const std::string t = trimmed(text);
  // std::from_chars takes no leading plus, so it is skipped by hand: "+7" gives 7.
  const char* begin = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  int value = 0;
  const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
  // Parsing must reach the end of the text: "12abc" and "1.5" stop early and give nothing.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::optional<float> parseDecimal(const std::string& text) {
  const std::string t = trimmed(text);
  // Decimal digits, point, sign and exponent only: no hexadecimal, infinities or "nan".
  if (t.empty() || t.find_first_not_of("+-0123456789.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it, so an old error would reject a good
  // number.
  errno = 0;
  const float value = std::strtof(t.c_str(), &end);
  if (errno || end != t.c_str() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Tries growing precision until the text reads back equal: 4.5 fails with one digit and stops at
// two. Nine significant digits are enough for any finite float.
std::string floatText(float value) {
  char buffer[32];
  for (int digits = 1; digits <= 9; ++digits) {  // the fewest digits that read back as the same float
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace game
