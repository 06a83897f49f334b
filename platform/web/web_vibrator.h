#pragma once
#include "engine/services/vibrator.h"

namespace platform {

// navigator.vibrate where the browser has it; elsewhere (iOS) a pulse is
// quietly skipped.
class WebVibrator : public engine::Vibrator {
 public:
  void vibrate(int milliseconds) override;
};

}  // namespace platform
