/*
 * Routes failed assertions through one replaceable handler, held in an atomic so that it can be
 * swapped while other threads read it.
 */
#include "engine/core/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

void printAndAbort(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
  std::abort();
}

std::atomic<AssertHandler> handler_ = printAndAbort;

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) { return handler_.exchange(handler ? handler : printAndAbort); }

void assertFailed(const char* condition, const char* message, const char* file, int line) {
  handler_.load()(condition, message, file, line);
  // Reached when the handler returns, which keeps the [[noreturn]] promise; a throwing handler
  // leaves before it.
  std::abort();
}

}  // namespace engine
