#pragma once
#include <string>

#include "engine/core/asset.h"
#include "engine/core/reflect.h"

namespace engine {

// A sound by name; the audio backend finds its samples. Headless needs only
// its length to know when it has finished.
class SoundClip : public Asset {
 public:
  static constexpr const char* kAssetType = "SoundClip";
  const char* assetType() const override { return kAssetType; }

  std::string file;     // asset file the backend plays; empty for a silent clip
  float length = 1.0f;  // seconds
  static void reflect(Reflect<SoundClip>& r) { r.FIZZ_FIELD(SoundClip::file).FIZZ_FIELD(SoundClip::length); }
};

}  // namespace engine
