#pragma once
// The one JSON value type of the program (one copy of the library's code in
// the page). Keys keep their order, so reports and error lists follow the files.
#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

}  // namespace engine
