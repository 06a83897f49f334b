#pragma once
// Reading JSON data files without trusting them: size and nesting limits,
// duplicate keys refused, every failure a message instead of an exception.
#include <string>

#include "engine/core/json.h"

namespace engine {

constexpr size_t kMaxJsonBytes = 16u << 20;
constexpr int kMaxJsonDepth = 96;

// Parses text; on failure returns false and sets error to one line (with the
// line and column of a syntax error).
bool parseJson(const std::string& text, Json& out, std::string& error);
// Reads and parses a file; error names no file (the caller adds it).
bool readJsonFile(const std::string& path, Json& out, std::string& error);

// "an integer 3", "a string \"fast\"": what a value is, for messages.
std::string describeJson(const Json& j);

}  // namespace engine
