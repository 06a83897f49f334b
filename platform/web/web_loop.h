#pragma once
#include <functional>
#include <string>

#include "engine/render/runtime.h"

namespace platform {

// Makes a WebGL2 context on the page's #canvas current. False (after logging)
// when the browser has no WebGL2.
bool openWebCanvas();

// Hands the runtime to the browser: its frame callback, touch and mouse,
// page visibility and WebGL context loss. Returns to the browser at once; the
// runtime must live as long as the page.
void runWebLoop(engine::Runtime& runtime);

// Whether the page runs on a touch screen (a phone or tablet browser).
bool hasTouchScreen();

// What the page's test hook window.fizzjet.state() returns: a JSON text.
void setStateProbe(std::function<std::string()> probe);

}  // namespace platform
