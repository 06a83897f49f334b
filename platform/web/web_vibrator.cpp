#include "platform/web/web_vibrator.h"

#include <emscripten/emscripten.h>

namespace platform {

namespace {

EM_JS(void, pulse, (int ms), {
  if (typeof navigator.vibrate === 'function') navigator.vibrate(ms);
});

}  // namespace

void WebVibrator::vibrate(int milliseconds) {
  if (milliseconds > 0) pulse(milliseconds);
}

}  // namespace platform
