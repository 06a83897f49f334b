#include "engine/scene/json_file.h"

#include <gtest/gtest.h>

namespace {

// Keys are compared within one object only: the same key in sibling or nested
// objects is fine, a repeat after any number of other keys and objects is not.
TEST(JsonFile, DuplicateKeysAreFoundPerObject) {
  const struct Case {
    const char* text;
    const char* error;  // empty: accepted
  } cases[] = {
      {R"([{"a": 1}, {"a": 2}])", ""},
      {R"({"x": {"a": 1}, "a": 2})", ""},
      {R"({"x": [{"a": 1}, {"a": 1}], "y": {"x": 0}})", ""},
      {R"({"a": 1, "x": {"b": [{"a": 0}]}, "a": 2})", "key \"a\" appears twice in one object"},
      {R"([{"a": 1}, {"b": 1, "c": {}, "b": 2}])", "key \"b\" appears twice in one object"},
      {R"({"a": 1,})",
       "parse error at line 1, column 9: syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Json out;
    std::string error;
    EXPECT_EQ(engine::parseJson(c.text, out, error), *c.error == 0);
    EXPECT_EQ(error, c.error);
    if (*c.error == 0) EXPECT_EQ(out, engine::Json::parse(c.text));
    else EXPECT_TRUE(out.is_null());
  }
}

}  // namespace
