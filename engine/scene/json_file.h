#pragma once
// Reading JSON data files without trusting them (engine/core/json.h has the
// limits), every failure a message instead of an exception.
#include <string>

#include "engine/core/json.h"

namespace engine {

// Reads and parses a file; error names no file (the caller adds it).
bool readJsonFile(const std::string& path, Json& out, std::string& error);

// "an integer 3", "a string \"fast\"": what a value is, for messages.
std::string describeJson(const Json& j);

}  // namespace engine
