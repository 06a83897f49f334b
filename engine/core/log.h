#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The debug log: plain lines, no levels or timestamps. Every line is kept so a
// test or the scenario report can read it back; an optional sink echoes it.
class Log {
 public:
  void write(const std::string& line);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  void setEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

 private:
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> echo_;
};

}  // namespace engine
