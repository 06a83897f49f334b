#include "engine/core/json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>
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

// The common document read directly, with a third fewer instructions than
// through the library's parser and Reader: well-formed, within the limits, its
// strings plain ASCII with the short escapes, its numbers in range. Anything
// else (an error above all) makes read() false, and the document is read again
// through Reader, which accepts the rest and words every error as the library.
class DirectReader {
 public:
  explicit DirectReader(const std::string& text)
      : p_(text.data()), end_(text.data() + text.size()), members_(kMaxJsonDepth + 1) {}
  bool read(Json& out) {
    if (!value(out, 0)) return false;
    space();
    return p_ == end_;
  }

 private:
  void space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // Whether c comes next, after any space; take() steps over it.
  bool at(char c) {
    space();
    return p_ != end_ && *p_ == c;
  }
  bool take(char c) {
    if (!at(c)) return false;
    ++p_;
    return true;
  }
  bool value(Json& out, int depth) {
    space();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return word("true", out, true);
      case 'f': return word("false", out, false);
      case 'n': return word("null", out, nullptr);
      default: return number(out);
    }
  }
  bool word(std::string_view w, Json& out, Json v) {
    if (size_t(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    out = std::move(v);
    return true;
  }
  bool object(Json& out, int depth) {
    if (depth > kMaxJsonDepth) return false;
    ++p_;
    auto& members = members_[size_t(depth)];
    members.clear();
    if (!take('}')) {
      do {
        std::string key;
        if (!at('"') || !string(key)) return false;
        for (const auto& m : members)
          if (m.first == key) return false;
        if (!take(':')) return false;
        members.emplace_back(std::move(key), nullptr);
        if (!value(members.back().second, depth)) return false;
      } while (take(','));
      if (!take('}')) return false;
    }
    out = Json::object();
    auto& into = out.get_ref<Json::object_t&>();
    into.reserve(members.size());
    for (auto& [key, v] : members) into.emplace_back(std::move(key), std::move(v));
    return true;
  }
  bool array(Json& out, int depth) {
    if (depth > kMaxJsonDepth) return false;
    ++p_;
    out = Json::array();
    if (take(']')) return true;
    auto& items = out.get_ref<Json::array_t&>();
    do {
      if (!value(items.emplace_back(), depth)) return false;
    } while (take(','));
    return take(']');
  }
  // From the opening quote on.
  bool string(std::string& s) {
    const char* run = ++p_;
    for (; p_ != end_; ++p_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        s.append(run, p_++);
        return true;
      }
      if (c < 0x20 || c >= 0x80) return false;
      if (c != '\\') continue;
      s.append(run, p_);
      if (++p_ == end_) return false;
      static constexpr std::string_view kEscaped = "\"\\/bfnrt", kMeant = "\"\\/\b\f\n\r\t";
      const size_t at = kEscaped.find(*p_);
      if (at == std::string_view::npos) return false;
      s += kMeant[at];
      run = p_ + 1;
    }
    return false;
  }
  bool digits() {
    const char* from = p_;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != from;
  }
  bool number(Json& out) {
    const char* from = p_;
    if (*p_ == '-') ++p_;
    if (p_ != end_ && *p_ == '0') ++p_;
    else if (p_ == end_ || *p_ < '1' || *p_ > '9' || !digits()) return false;
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return false;
      whole = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
      whole = false;
    }
    // The library's own conversions, so each number reads as it would there;
    // one out of range is left to it (it reads a whole one as a float).
    const std::string token(from, p_);
    char* stop = nullptr;
    errno = 0;
    if (whole && *from == '-') out = std::strtoll(token.c_str(), &stop, 10);
    else if (whole) out = std::strtoull(token.c_str(), &stop, 10);
    else out = std::strtod(token.c_str(), &stop);
    return errno == 0 && stop == token.c_str() + token.size() && (whole || std::isfinite(out.get<double>()));
  }

  const char* p_;
  const char* end_;
  // An open object's members by its depth, as in Reader; kept for the next.
  std::vector<std::vector<std::pair<std::string, Json>>> members_;
};

}  // namespace

bool parseJson(const std::string& text, Json& out, std::string& error) {
  if (text.size() > kMaxJsonBytes) {
    error = "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB";
    return false;
  }
  Json built;
  if (DirectReader(text).read(built)) {
    out = std::move(built);
    return true;
  }
  built = Json();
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
