#pragma once
// Four floats, or four masks, worked on at a time, and the few operations that
// have one instruction of their own on the targets we build for (SSE natively,
// SIMD128 on the web); the rest is written with the compiler's vector types.
#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace engine::physics::lanes {

using F4 = float __attribute__((vector_size(16)));
using M4 = int32_t __attribute__((vector_size(16)));

// Per lane, hi < v ? hi : v and lo > v ? lo : v, picking exactly so (NaN and zeros alike).
inline F4 atMost(F4 v, F4 hi) {
#if defined(__SSE__)
  return _mm_min_ps(hi, v);
#elif defined(__wasm_simd128__)
  return wasm_f32x4_pmin(v, hi);
#else
  return hi < v ? hi : v;
#endif
}
inline F4 atLeast(F4 v, F4 lo) {
#if defined(__SSE__)
  return _mm_max_ps(lo, v);
#elif defined(__wasm_simd128__)
  return wasm_f32x4_pmax(v, lo);
#else
  return lo > v ? lo : v;
#endif
}

// Per lane, the square root, rounded as the scalar one is.
inline F4 root(F4 v) {
#if defined(__SSE__)
  return _mm_sqrt_ps(v);
#elif defined(__wasm_simd128__)
  return wasm_f32x4_sqrt(v);
#else
  return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Bit l set for each lane l of m that is set (all ones).
inline int bits(M4 m) {
#if defined(__SSE__)
  return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#elif defined(__wasm_simd128__)
  return static_cast<int>(wasm_i32x4_bitmask(m));
#else
  return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}

}  // namespace engine::physics::lanes
