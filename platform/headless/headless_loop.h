#pragma once
#include "engine/render/runtime.h"

namespace platform {

// The headless screen: a portrait phone's 1080 x 1920 pixels.
constexpr int kHeadlessWidth = 1080, kHeadlessHeight = 1920;

// Drives the runtime for a number of frames at a fixed frame time, as a window
// would but with no clock: the same frames and seed give the same run.
void runHeadlessLoop(engine::Runtime& runtime, int frames, double dt);

}  // namespace platform
