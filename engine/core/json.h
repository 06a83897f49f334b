#pragma once
// The one JSON value type of the program (one copy of the library's code in
// the page). Keys keep their order, so reports and error lists follow the files.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

using Json = nlohmann::ordered_json;

constexpr size_t kMaxJsonBytes = 16u << 20;
constexpr int kMaxJsonDepth = 96;

// Parses text without trusting it: size and nesting limits, duplicate keys
// refused. On failure returns false and sets error to one line (with the line
// and column of a syntax error).
bool parseJson(const std::string& text, Json& out, std::string& error);

}  // namespace engine
