#include "engine/core/json.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

// Builds the document in one pass while checking what the parser itself lets
// through: nesting depth, and duplicate keys, which it would silently collapse
// to the last one. Stops at the first problem. An object's members wait in a
// list of their own and move into it whole when it closes: the library keeps
// an object's members with constant keys, so each time one grew it copied every
// member and all beneath it. (The parser's own filtering callback cannot check
// either: it rescans an array after every element, which makes large arrays
// quadratic.)
class Reader : public nlohmann::json_sax<Json> {
 public:
  explicit Reader(Json& out) : root_(out) {}
  std::string problem;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t& v) override { return put(Json(std::move(v))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override {
    Level& level = levels_[--depth_];
    auto& members = level.value->get_ref<Json::object_t&>();
    members.reserve(level.members.size());
    for (auto& [key, value] : level.members) members.emplace_back(std::move(key), std::move(value));
    level.members.clear();
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& k) override {
    auto& members = levels_[depth_ - 1].members;
    for (const auto& m : members)
      if (m.first == k) {
        problem = "key \"" + k + "\" appears twice in one object";
        return false;
      }
    members.emplace_back(std::move(k), nullptr);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    const std::string what = e.what();
    const size_t end = what.find("] ");
    problem = end == std::string::npos ? what : what.substr(end + 2);
    return false;
  }

 private:
  // An open array or object; the lists of closed ones stay for reuse.
  struct Level {
    Json* value = nullptr;
    std::vector<std::pair<std::string, Json>> members;  // an object's, until it closes
  };

  // Where the next value goes: the document, the end of the open array, or
  // the member whose key came last.
  Json& slot() {
    if (depth_ == 0) return root_;
    Level& level = levels_[depth_ - 1];
    if (level.value->is_array()) return level.value->emplace_back();
    return level.members.back().second;
  }
  bool put(Json&& v) {
    slot() = std::move(v);
    return true;
  }
  bool open(Json&& empty) {
    if (depth_ == static_cast<size_t>(kMaxJsonDepth)) {
      problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    Json& value = slot();
    value = std::move(empty);
    if (levels_.size() == depth_) levels_.emplace_back();
    levels_[depth_++].value = &value;
    return true;
  }

  Json& root_;
  std::vector<Level> levels_;
  size_t depth_ = 0;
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

}  // namespace engine
