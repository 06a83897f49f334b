#pragma once
#include "engine/render/device/runtime.h"

namespace platform {

// Makes a WebGL2 context on the page's #canvas current. False (after logging)
// when the browser has no WebGL2.
bool openWebCanvas();

// Hands the runtime to the browser's frame callback and returns to the
// browser; the runtime must live as long as the page.
void runWebLoop(engine::Runtime& runtime);

}  // namespace platform
