/*
 * Joins the size-limited file reader to the JSON parser, and words a JSON value as a short phrase
 * for error messages.
 */
#include "engine/scene/json_file.h"

#include "engine/core/file_bytes.h"

namespace engine {

bool readJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  switch (readFileBytes(path, kMaxJsonBytes, text)) {
    case FileRead::Read: return parseJson(text, out, error);
    // Shifting by 20 divides by 1048576, turning bytes into whole MiB.
    case FileRead::TooLarge: error = "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB"; return false;
    case FileRead::Unreadable: error = "cannot be read"; return false;
  }
  return false;
}

std::string describeJson(const Json& j) {
  std::string shown;
  // Lists and objects are not dumped, so describing a huge one costs nothing.
  if (j.is_primitive()) {
    // With replace, invalid UTF-8 in a string is substituted; the default handler would throw.
    shown = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    // 37 bytes and three dots make 40.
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
