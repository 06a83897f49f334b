#include "platform/web/web_vibrator.h"

#include <emscripten/emscripten.h>

namespace platform {

namespace {

// clang-format off
EM_JS(void, pulse, (int ms), {
  if (typeof navigator.vibrate === 'function') navigator.vibrate(ms);
});
// clang-format on

}  // namespace

void WebVibrator::vibrate(int milliseconds) {
  if (milliseconds > 0) pulse(milliseconds);
}

}  // namespace platform
