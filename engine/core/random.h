#pragma once
#include <cstdint>

namespace engine {

// Seedable random draws, identical on every platform (PCG32).
class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
  }
  uint32_t next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
  // Integer from [a, b): includes a, excludes b. Returns a when the range is empty.
  int range(int a, int b) {
    if (b <= a) return a;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(bounded(span)));
  }
  // Real from [a, b]: includes both ends.
  float range(float a, float b) {
    const double t = next() / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
  }

 private:
  uint32_t bounded(uint32_t span) {
    // Rejection sampling keeps the draw uniform.
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    for (;;) {
      const uint32_t r = next();
      if (r >= threshold) return r % span;
    }
  }
  uint64_t state_ = 0;
};

}  // namespace engine
