#pragma once
// What the three remote configuration readers share: the fetch, and the
// number forms they read and write.
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Component;
class RemoteConfigService;
}  // namespace engine

namespace game {

// Asks the world's remote configuration for a fresh fetch (cache expiration
// 0). The fetch's completion runs off the frame thread; when the fetch
// succeeded it activates the values and hands `complete` to the frame thread,
// which runs it there, once, if the owner still exists. Nothing happens when
// the fetch fails or the world has no remote configuration.
void startRemoteFetch(engine::Component& owner, std::function<void(engine::RemoteConfigService&)> complete);

// Decimal parses of a whole value text (blanks around it allowed); nothing
// for empty or malformed text, a fraction where a whole number is wanted,
// or a number out of range.
std::optional<int> parseWhole(const std::string& text);
std::optional<float> parseDecimal(const std::string& text);

// A float in its shortest form: 6, 4.5, 10.00002.
std::string floatText(float value);

}  // namespace game
