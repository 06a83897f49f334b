/*
 * Checks that a failed FIZZ_ASSERT reaches whichever handler is installed. The fixture swaps in a
 * handler that throws, so a test can catch the failure and go on, and puts the earlier one back
 * afterwards. The last test goes without the fixture because it needs the default handler, which
 * ends the process.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/world.h"

using namespace engine;

namespace {

struct AssertFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns a failed assert into an exception for the length of a test.
struct AssertTest : ::testing::Test {
  static void toException(const char* condition, const char* message, const char*, int) {
    throw AssertFailure(std::string(condition) + ": " + message);
  }
  // setAssertHandler returns the handler it replaces. TearDown needs that value, or later tests in
  // the same process would throw as well.
  void SetUp() override { previous = setAssertHandler(toException); }
  void TearDown() override { setAssertHandler(previous); }
  AssertHandler previous = nullptr;
};

// Runs a frame of its own world from inside a frame.
class Reenter : public Component {
  FIZZ_COMPONENT(Reenter)
 public:
  static void reflect(Reflect<Reenter>&) {}
  void onFrame() override { world().frame(0.02); }
};

TEST_F(AssertTest, TheHookReceivesTheConditionAndTheMessage) {
  EXPECT_NO_THROW(FIZZ_ASSERT(1 + 1 == 2, "arithmetic"));
  try {
    FIZZ_ASSERT(1 + 1 == 3, "arithmetic");
    FAIL() << "no assert";
  } catch (const AssertFailure& e) { EXPECT_STREQ(e.what(), "1 + 1 == 3: arithmetic"); }
}

TEST_F(AssertTest, AFrameInsideAFrameIsAProgrammingError) {
  Registry::instance().add<Reenter>();
  World world;
  world.create("loop")->add<Reenter>();
  EXPECT_THROW(world.frame(0.02), AssertFailure);
}

TEST(AssertDeathTest, TheDefaultHandlerNamesThePlaceAndAborts) {
  EXPECT_DEATH(FIZZ_ASSERT(false, "never"), "assert_test.cpp:[0-9]+: assertion failed: false \\(never\\)");
}

}  // namespace
