#pragma once
// Programming errors stop the program through one hook: a broken invariant or
// a call against a function's contract is a bug to fix, never a state to play
// on. (Bad scene data, a damaged prefs file or a failed service are not
// programming errors: they are logged and the game carries on.)

namespace engine {

// Receives a failed FIZZ_ASSERT. The default prints the place and the message
// to stderr and aborts; tests may set one that throws. When a handler returns,
// the program aborts all the same.
using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);

// Sets the handler (null restores the default) and returns the previous one.
AssertHandler setAssertHandler(AssertHandler handler);

[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

// Checked in every build, since the cost is one branch.
#define FIZZ_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::assertFailed(#condition, message, __FILE__, __LINE__))
