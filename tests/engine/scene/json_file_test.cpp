#include "engine/scene/json_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// The same tree as the library's parser builds, down to each number's type,
// for documents of every shape: the common ones read directly, the rare ones
// (escapes of code points, text past ASCII, a byte-order mark, whole numbers
// out of range) through the library.
TEST(JsonFile, ReadsEveryDocumentAsTheLibraryDoes) {
  std::string deep;
  for (int i = 0; i < engine::kMaxJsonDepth; ++i) deep = "[" + deep + "]";
  const std::string texts[] = {
      "0",
      "-0",
      "7",
      "-7",
      "0.5",
      "-1.25e-3",
      "1E+5",
      "2e0",
      "18446744073709551615",
      "18446744073709551616",
      "-9223372036854775808",
      "-9223372036854775809",
      "1e-400",
      R"("")",
      R"("plain")",
      R"("\" \\ \/ \b \f \n \r \t")",
      R"("\u00e9 \ud83d\ude00")",
      "\"caf\xc3\xa9\"",
      "\xef\xbb\xbf{\"a\": 1}",
      " \t\r\n[ true , false , null ] \n",
      "[]",
      "{}",
      R"({"b": {"a": [1, {"c": []}]}, "a": {}})",
      deep,
  };
  // The direct reader and the library take different paths for these, and
  // their types differ where their values compare equal (7 and 7.0).
  const std::function<void(const engine::Json&, const engine::Json&)> same = [&](const auto& a, const auto& b) {
    ASSERT_EQ(a.type(), b.type()) << a.dump() << " vs " << b.dump();
    ASSERT_EQ(a, b);
    if (a.is_structured())
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) same(*i, *j);
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    engine::Json out;
    std::string error;
    ASSERT_TRUE(engine::parseJson(text, out, error)) << error;
    same(out, engine::Json::parse(text));
  }
}

// What the library refuses is refused, with the library's words and place.
TEST(JsonFile, RefusesWhatTheLibraryRefusesInItsWords) {
  const char* texts[] = {"",      "01",    "-",        "1.",        "1e",       ".5",         "+1",
                         "tru",   "nul",   "[1,]",     "[,1]",      "{,}",      R"({"a" 1})", R"({"a": 1 "b": 2})",
                         "[1 2]", "[1] x", R"("a\x")", "\"a\x01\"", "\"\xff\"", "1e400",      R"("open)"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string expected;
    try {
      ADD_FAILURE() << "the library reads it as " << engine::Json::parse(text).dump();
    } catch (const engine::Json::exception& e) {
      expected = e.what();
      expected = expected.substr(expected.find("] ") + 2);
    }
    engine::Json out;
    std::string error;
    EXPECT_FALSE(engine::parseJson(text, out, error));
    EXPECT_EQ(error, expected);
  }
}

}  // namespace
