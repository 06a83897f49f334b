#include "engine/scene/json_file.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace engine {

bool parseJson(const std::string& text, Json& out, std::string& error) {
  if (text.size() > kMaxJsonBytes) {
    error = "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB";
    return false;
  }
  // One set of keys per open object (null for arrays), to find duplicate keys,
  // which the parser would otherwise silently collapse to the last one.
  std::vector<std::unique_ptr<std::set<std::string>>> open;
  std::string problem;
  auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        open.push_back(event == Json::parse_event_t::object_start ? std::make_unique<std::set<std::string>>()
                                                                  : nullptr);
        if (open.size() > static_cast<size_t>(kMaxJsonDepth) && problem.empty())
          problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return problem.empty();
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!open.empty()) open.pop_back();
        return problem.empty();
      case Json::parse_event_t::key:
        if (!open.empty() && open.back() && parsed.is_string() &&
            !open.back()->insert(parsed.get<std::string>()).second && problem.empty())
          problem = "key \"" + parsed.get<std::string>() + "\" appears twice in one object";
        return problem.empty();
      case Json::parse_event_t::value: return problem.empty();
    }
    return true;
  };
  try {
    out = Json::parse(text, watch, true, false);
  } catch (const Json::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    std::string what = e.what();
    const size_t close = what.find("] ");
    error = close == std::string::npos ? what : what.substr(close + 2);
    return false;
  }
  if (!problem.empty()) {
    error = problem;
    out = Json();
    return false;
  }
  return true;
}

bool readJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot be read";
    return false;
  }
  if (static_cast<unsigned long long>(size) > kMaxJsonBytes) {
    error = "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB";
    return false;
  }
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) {
    error = "cannot be read";
    return false;
  }
  return parseJson(text, out, error);
}

std::string describeJson(const Json& j) {
  std::string shown;
  if (j.is_primitive()) {
    shown = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  }
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean " + shown;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer " + shown;
    case Json::value_t::number_float: return "a number " + shown;
    case Json::value_t::string: return "a string " + shown;
    case Json::value_t::array: return "a list of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    default: return "an unusable value";
  }
}

}  // namespace engine
