#pragma once
// The tags by which the runner and the course pieces recognise each other,
// compared exactly.
namespace game::tags {

inline constexpr const char* Ground = "Ground";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Bounce = "Bounce";
inline constexpr const char* finish = "finish";
inline constexpr const char* soda = "soda";
inline constexpr const char* Player = "Player";

}  // namespace game::tags
