#include "engine/scene/json_file.h"

#include <memory>
#include <set>
#include <vector>

#include "engine/core/file_bytes.h"

namespace engine {

namespace {

// Builds the document in one pass while checking what the parser itself lets
// through: nesting depth, and duplicate keys, which it would silently collapse
// to the last one. One set of keys per open object; stops at the first problem.
// (The parser's own filtering callback cannot do this: it rescans an array
// after every element, which makes large arrays quadratic.)
class Reader : public nlohmann::json_sax<Json> {
 public:
  explicit Reader(Json& out) : dom_(out, false) {}
  std::string problem;

  bool null() override { return dom_.null(); }
  bool boolean(bool v) override { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) override { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) override { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) override { return dom_.number_float(v, s); }
  bool string(string_t& v) override { return dom_.string(v); }
  bool binary(binary_t& v) override { return dom_.binary(v); }
  bool start_object(std::size_t n) override { return open(true) && dom_.start_object(n); }
  bool start_array(std::size_t n) override { return open(false) && dom_.start_array(n); }
  bool end_object() override { return close() && dom_.end_object(); }
  bool end_array() override { return close() && dom_.end_array(); }
  bool key(string_t& k) override {
    if (!open_.empty() && open_.back() && !open_.back()->insert(k).second)
      problem = "key \"" + k + "\" appears twice in one object";
    return problem.empty() && dom_.key(k);
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    const std::string what = e.what();
    const size_t end = what.find("] ");
    problem = end == std::string::npos ? what : what.substr(end + 2);
    return false;
  }

 private:
  bool open(bool object) {
    open_.push_back(object ? std::make_unique<std::set<std::string>>() : nullptr);
    if (open_.size() > static_cast<size_t>(kMaxJsonDepth))
      problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return problem.empty();
  }
  bool close() {
    if (!open_.empty()) open_.pop_back();
    return true;
  }
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::vector<std::unique_ptr<std::set<std::string>>> open_;  // null for arrays
};

}  // namespace

bool parseJson(const std::string& text, Json& out, std::string& error) {
  if (text.size() > kMaxJsonBytes) {
    error = "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB";
    return false;
  }
  Json built;
  Reader reader(built);
  if (!Json::sax_parse(text, &reader, Json::input_format_t::json, true, false)) {
    error = reader.problem.empty() ? "is not valid JSON" : reader.problem;
    out = Json();
    return false;
  }
  out = std::move(built);
  return true;
}

bool readJsonFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  switch (readFileBytes(path, kMaxJsonBytes, text)) {
    case FileRead::Read: return parseJson(text, out, error);
    case FileRead::TooLarge: error = "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB"; return false;
    case FileRead::Unreadable: error = "cannot be read"; return false;
  }
  return false;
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
