#pragma once
// Opening a link with the system: the browser, or the store application for
// a store link.
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

// Links worth handing to the system: http(s) pages and the two stores'
// own schemes. Anything else (file:, javascript:, a bare word, text with
// spaces or control characters) is refused.
bool isOpenableLink(const std::string& url);

// Keeps every link it was asked to open.
class RecordingUrlOpener : public UrlOpener {
 public:
  void open(const std::string& url) override { opened_.push_back(url); }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace engine
